// ScrambledRecord: a JSON document kept as one scrambled text value in the settings store.
//
// The profile ("TY_2"), the level list ("TY_1") and the task states ("TY_2TaskNovice") are such
// records. Writing serialises the document compactly (one line, a newline at the end),
// scrambles it with XOR_KEY, stores it and flushes the store, which writes atomically.
// Reading a record that does not parse (or is nested deeper than any record of the game) keeps
// its stored bytes aside in the writable path ("<key>.broken", then "<key>.broken.N", see
// engine::nextBrokenCopyPath) before anything can overwrite them. No exception of the JSON
// library leaves a reader.
#pragma once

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

// Parses JSON text into `out`; false with `error` set when it is not JSON or nests deeper
// than kMaxDepth. Never throws.
constexpr int kMaxDepth = 64;
bool parseJson(const std::string& text, Json::Value& out, std::string& error);

// Stores `document` under `key`, scrambled, and flushes. False when the flush failed.
bool write(const std::string& key, const Json::Value& document);
// Stores `document` under `key`, scrambled, without flushing: the next flush of the store
// writes it together with everything else set since (one atomic write).
void stage(const std::string& key, const Json::Value& document);

// Reads the record under `key`, logging `logArgument` (the key when null) with `logFormat`
// (one "%s"). `expected` is the JSON kind the caller needs (object or array); any other kind
// counts as broken.
ReadResult read(const std::string& key, Json::Value& out, Json::ValueType expected,
                const char* logFormat = "use key %s", const char* logArgument = nullptr);

// Writes `storedText` (the bytes as stored) to the first free "<key>.broken[.n]" in the
// writable path. Returns the path written, empty on failure.
std::string keepBrokenAside(const std::string& key, const std::string& storedText);

}  // namespace ScrambledRecord
