#include "player/ScrambledRecord.h"

#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "kerapo/UserDefault.h"
#include "kerapo/XORCrypto.h"
#include "player/ScrambleKeys.h"

namespace ScrambledRecord {

namespace {
// Open writeTogether calls (main thread only, like the store).
int heldFlushes = 0;
}  // namespace

std::string toCompactText(const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

bool write(const std::string& key, const Json::Value& document) {
    const std::string scrambled = XORCrypto::instance()->encodeText(toCompactText(document), XOR_KEY(), XOR_KEY_LENGTH);
    kerapo::UserDefault* store = kerapo::UserDefault::getInstance();
    store->setStringForKey(key, scrambled);
    if (heldFlushes > 0) {
        return true;
    }
    if (!store->flush()) {
        engine::logError("player", "record %s could not be written to the disk", key.c_str());
        return false;
    }
    return true;
}

bool writeTogether(const std::function<void()>& writes) {
    ++heldFlushes;
    writes();
    if (--heldFlushes > 0) {
        return true;
    }
    if (!kerapo::UserDefault::getInstance()->flush()) {
        engine::logError("player", "the player's records could not be written to the disk");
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
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    const bool parsed = reader->parse(text.data(), text.data() + text.size(), &document, &errors);
    if (!parsed || document.type() != expected) {
        const std::string aside = keepBrokenAside(key, stored);
        engine::logError("player", "record %s does not read (%s); its bytes are kept in %s", key.c_str(),
                         parsed ? "unexpected JSON kind" : "not JSON",
                         aside.empty() ? "(nowhere: the copy failed)" : aside.c_str());
        return ReadResult::Broken;
    }
    out = std::move(document);
    return ReadResult::Parsed;
}

std::string keepBrokenAside(const std::string& key, const std::string& storedText) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string base = files->getWritablePath() + key + ".broken";
    std::string path = base;
    for (int n = 1; files->isFileExist(path); ++n) {
        if (n > 999) {
            engine::logError("player", "too many broken copies of %s kept; not keeping another", key.c_str());
            return {};
        }
        path = base + "." + std::to_string(n);
    }
    if (!engine::writeFileAtomically(path, storedText.data(), storedText.size())) {
        return {};
    }
    return path;
}

}  // namespace ScrambledRecord
