/*
 * Carries a JSON document to the settings store and back as scrambled text. Writing serialises it,
 * scrambles it with the record key and sets it in the store; stage stops there, while write also
 * flushes. read takes the reverse path and hands out a document only when it parses and has the
 * expected kind. Otherwise it first copies the stored bytes to a file, so a caller that goes on to
 * save a new record under the key does not destroy the old one.
 */
#include "player/ScrambledRecord.h"

#include <exception>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "kerapo/UserDefault.h"
#include "kerapo/XORCrypto.h"
#include "player/ScrambleKeys.h"

namespace ScrambledRecord {

std::string toCompactText(const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

// Failure can come as a false return or as an exception; both end at the bottom, where a partly
// filled `out` is reset to null and `error` is given a text if it has none.
bool parseJson(const std::string& text, Json::Value& out, std::string& error) {
    out = Json::Value();
    error.clear();
    try {
        Json::CharReaderBuilder builder;
        builder["stackLimit"] = kMaxDepth;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (reader->parse(text.data(), text.data() + text.size(), &out, &error)) return true;
    } catch (const std::exception& e) {  // the reader throws past its depth limit
        error = e.what();
    } catch (...) {
        error = "the JSON reader failed";
    }
    out = Json::Value();
    if (error.empty()) error = "not JSON";
    return false;
}

void stage(const std::string& key, const Json::Value& document) {
    const std::string scrambled = XORCrypto::instance()->encodeText(toCompactText(document), XOR_KEY(), XOR_KEY_LENGTH);
    kerapo::UserDefault::getInstance()->setStringForKey(key, scrambled);
}

bool write(const std::string& key, const Json::Value& document) {
    stage(key, document);
    kerapo::UserDefault* store = kerapo::UserDefault::getInstance();
    // After a failed flush the document stays set in the store; nothing here takes it back.
    if (!store->flush()) {
        engine::logError("player", "record %s could not be written to the disk", key.c_str());
        return false;
    }
    return true;
}

ReadResult read(const std::string& key, Json::Value& out, Json::ValueType expected, const char* logFormat,
                const char* logArgument) {
    out = Json::Value();
    const std::string stored = kerapo::UserDefault::getInstance()->getStringForKey(key, "");
    engine::logDebug("player", logFormat, logArgument != nullptr ? logArgument : key.c_str());
    if (stored.empty()) {
        return ReadResult::Absent;
    }
    const std::string text = XORCrypto::instance()->decodeText(stored, XOR_KEY(), XOR_KEY_LENGTH);
    if (text.empty()) {
        return ReadResult::Absent;
    }
    // Parsing into a local keeps `out` null until the kind is checked as well: an array found
    // where an object is expected parses, yet returns Broken.
    Json::Value document;
    std::string errors;
    const bool parsed = parseJson(text, document, errors);
    if (!parsed || document.type() != expected) {
        // The copy is made from `stored`, still scrambled, not from the decoded text, so it can be
        // decoded again even if the key in use was the wrong one.
        const std::string aside = keepBrokenAside(key, stored);
        engine::logError("player", "record %s does not read (%s); its bytes are kept in %s", key.c_str(),
                         parsed ? "unexpected JSON kind" : "not JSON",
                         aside.empty() ? "(nowhere: the copy failed)" : aside.c_str());
        return ReadResult::Broken;
    }
    out = std::move(document);
    return ReadResult::Parsed;
}

// The key becomes part of a file name here, so record keys must be usable as one.
std::string keepBrokenAside(const std::string& key, const std::string& storedText) {
    const std::string path = engine::nextBrokenCopyPath(engine::FileUtils::getInstance()->getWritablePath() + key);
    if (!engine::writeFileAtomically(path, storedText.data(), storedText.size())) {
        return {};
    }
    return path;
}

}  // namespace ScrambledRecord
