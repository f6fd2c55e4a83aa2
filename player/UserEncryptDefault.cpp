/*
 * Keeps single typed values as scrambled text in the settings store. Setters format the value and
 * pass it to xorEncodeSave, which scrambles, stores and flushes, so every set costs a flush of its
 * own. Getters unscramble through xorDecodeLoad and parse the text. The type is not stored with
 * the value, so a key should be read with the getter that matches its setter: 2.5 saved as a float
 * is "2.500000", which the integer getter reads as 2.
 */
#include "player/UserEncryptDefault.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "kerapo/UserDefault.h"
#include "kerapo/XORCrypto.h"

namespace {
std::unique_ptr<UserEncryptDefault>& instanceSlot() {
    static std::unique_ptr<UserEncryptDefault> slot;
    return slot;
}
}  // namespace

UserEncryptDefault* UserEncryptDefault::shareUserEncryptDefault() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new UserEncryptDefault());
    }
    return slot.get();
}

// The object has no fields, so dropping it loses no stored value and the next share call makes a
// new one. Pointers handed out earlier dangle after this.
void UserEncryptDefault::releaseSelf() { instanceSlot().reset(); }

void UserEncryptDefault::xorEncodeSave(const std::string& key, const std::string& text) {
    const ValueXorKey& xorKey = myXorKey();
    const std::string scrambled = XORCrypto::instance()->encodeText(text, xorKey.data(), static_cast<int>(xorKey.size()));
    // strlen measures the text up to its first zero byte, so the warning tells of bytes lost to
    // scrambling, not of a zero that was already in the text.
    if (scrambled.size() < std::strlen(text.c_str())) {
        // A control character equal to a key byte scrambles into a zero byte, which ends the text.
        engine::logWarn("player", "value under %s holds a character that scrambles into a zero byte; only its first %zu bytes are kept",
                        key.c_str(), scrambled.size());
    }
    kerapo::UserDefault* store = kerapo::UserDefault::getInstance();
    store->setStringForKey(key, scrambled);
    store->flush();
}

std::string UserEncryptDefault::xorDecodeLoad(const std::string& key) {
    const std::string stored = kerapo::UserDefault::getInstance()->getStringForKey(key, "");
    const ValueXorKey& xorKey = myXorKey();
    return XORCrypto::instance()->decodeText(stored, xorKey.data(), static_cast<int>(xorKey.size()));
}

void UserEncryptDefault::setBoolForKey(const std::string& key, bool value) {
    xorEncodeSave(key, value ? "1" : "0");
}

void UserEncryptDefault::setIntegerForKey(const std::string& key, int value) {
    // The longest int, "-2147483648", takes 11 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    xorEncodeSave(key, text);
}

void UserEncryptDefault::setFloatForKey(const std::string& key, float value) {
    // The largest float has 39 digits before the point; with sign, point, six decimals and
    // terminator that makes 48 bytes. Six decimals also mean that 0.0000001 is saved as "0.000000"
    // and reads back as 0.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    xorEncodeSave(key, text);
}

void UserEncryptDefault::setDoubleForKey(const std::string& key, double value) {
    // "%f" of a huge double is long; a buffer of 512 holds any double's fixed form.
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    xorEncodeSave(key, text);
}

void UserEncryptDefault::setStringForKey(const std::string& key, const std::string& value) {
    xorEncodeSave(key, value);
}

bool UserEncryptDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string text = xorDecodeLoad(key);
    int value = 0;
    // sscanf gives EOF only when the text ends before anything could be converted, as with an
    // absent key. Text such as "abc" gives 0 matches instead, so value stays 0 and the result is
    // false even when the default is true.
    if (std::sscanf(text.c_str(), "%d", &value) == EOF) {
        return defaultValue;
    }
    return value == 1;
}

int UserEncryptDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string text = xorDecodeLoad(key);
    int value = 0;
    // Parsing stops at the first character that does not fit: "12abc" gives 12, "abc" gives 0 and
    // empty text gives the default.
    if (std::sscanf(text.c_str(), "%d", &value) == EOF) {
        return defaultValue;
    }
    return value;
}

float UserEncryptDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const std::string text = xorDecodeLoad(key);
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) == EOF) {
        return defaultValue;
    }
    return value;
}

double UserEncryptDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::string text = xorDecodeLoad(key);
    // Going through a float limits whole numbers to 24 bits of precision: 16777217 is stored in
    // full but comes back as 16777216.
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) == EOF) {
        return defaultValue;
    }
    return static_cast<double>(value);
}

std::string UserEncryptDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string text = xorDecodeLoad(key);
    // A saved empty text looks the same as an absent key, so it too yields the default.
    return text.empty() ? defaultValue : text;
}
