// UserEncryptDefault: typed values (bool, integer, float, double, text) in the settings store,
// each scrambled on its own with the value key (ScrambleKeys::valueKey, eight entries).
//
// Every set formats its value as text, scrambles it, stores it and flushes. Every get reads the
// text back and parses it: an absent key gives the caller's default. A double is kept with
// single precision only ("%f" read into a float).
#pragma once

#include <string>

#include "player/ScrambleKeys.h"

class UserEncryptDefault {
public:
    // The one instance of the process, created on first use; `releaseSelf` drops it.
    static UserEncryptDefault* shareUserEncryptDefault();
    static void releaseSelf();
    // The eight entries of the value key.
    static const ValueXorKey& myXorKey() { return ScrambleKeys::valueKey(); }

    // ---- Writing ----
    void setBoolForKey(const std::string& key, bool value);          // "%d" of 0 or 1
    void setIntegerForKey(const std::string& key, int value);        // "%d"
    void setFloatForKey(const std::string& key, float value);        // "%f"
    void setDoubleForKey(const std::string& key, double value);      // "%f"
    void setStringForKey(const std::string& key, const std::string& value);

    // ---- Reading ----
    // True only when the stored text reads as the integer 1; the default when absent.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    // The stored integer; the default when absent, 0 when the text is not a number.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    // Read as a float and widened.
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    // The stored text when not empty, else the default.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    // Scrambles `text` with the value key, stores it under `key` and flushes.
    void xorEncodeSave(const std::string& key, const std::string& text);
    // The unscrambled text under `key`; empty when absent.
    std::string xorDecodeLoad(const std::string& key);

    UserEncryptDefault(const UserEncryptDefault&) = delete;
    UserEncryptDefault& operator=(const UserEncryptDefault&) = delete;

private:
    UserEncryptDefault() = default;
};
