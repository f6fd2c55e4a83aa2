// UserDefault: the services layer's thin facade over the engine's settings store, for text
// values. The player's scrambled records go through it.
#pragma once

#include <string>

namespace kerapo {

class UserDefault {
public:
    // The one facade of the process, created on first use.
    static UserDefault* getInstance();

    // The text stored under `key`, or `defaultValue` when the key is absent.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);
    // Stores `value` under `key` (in memory until `flush`).
    void setStringForKey(const std::string& key, const std::string& value);
    // Writes the store through to the disk, atomically. False (logged by the store) on failure.
    bool flush();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    UserDefault() = default;
};

}  // namespace kerapo
