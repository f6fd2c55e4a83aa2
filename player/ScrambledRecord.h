// ScrambledRecord: a JSON document kept as one scrambled text value in the settings store.
//
// The profile ("TY_2"), the level list ("TY_1") and the task states ("TY_2TaskNovice") are such
// records. Writing serialises the document compactly (one line, a newline at the end),
// scrambles it with XOR_KEY, stores it and flushes the store, which writes atomically.
// Reading a record that does not parse keeps its stored bytes aside in the writable path
// ("<key>.broken", then "<key>.broken.1", ...) before anything can overwrite them.
#pragma once

#include <functional>
#include <string>

#include <json/json.h>

namespace ScrambledRecord {

// ---- Types ----------------------------------------------------------------------------------

enum class ReadResult {
    Absent,  // nothing (or an empty text) stored under the key
    Parsed,  // `out` holds the document
    Broken,  // stored but not JSON of the expected kind; kept aside, `out` is null
};

// ---- Operations -----------------------------------------------------------------------------

// The compact one-line form with a newline at the end.
std::string toCompactText(const Json::Value& document);

// Stores `document` under `key`, scrambled, and flushes. False when the flush failed.
bool write(const std::string& key, const Json::Value& document);

// Runs `writes` (calls of write, directly or through saveUserInfo, saveLeverList, ...) with
// their flushes held back, then flushes once: the records reach the disk together in one
// atomic write, or none of them does. Nested calls flush at the outermost. False when that
// flush failed.
bool writeTogether(const std::function<void()>& writes);

// Reads the record under `key`, logging `logArgument` (the key when null) with `logFormat`
// (one "%s"). `expected` is the JSON kind the caller needs (object or array); any other kind
// counts as broken.
ReadResult read(const std::string& key, Json::Value& out, Json::ValueType expected,
                const char* logFormat = "use key %s", const char* logArgument = nullptr);

// Writes `storedText` (the bytes as stored) to the first free "<key>.broken[.n]" in the
// writable path. Returns the path written, empty on failure.
std::string keepBrokenAside(const std::string& key, const std::string& storedText);

}  // namespace ScrambledRecord
