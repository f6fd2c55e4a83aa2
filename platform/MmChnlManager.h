// MmChnlManager: the phone's channel-configuration bridge. The services layer asks it for the
// pay count sent with the channel request; the phone side asks the services layer for values of
// the current channel configuration through the native entry `nativeGetValue`.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

class MmChnlManager {
public:
    // Answers nativeGetValue: the named value of the current channel configuration, or none.
    using ValueHandler = std::function<std::optional<std::string>(const std::string& name)>;

    virtual ~MmChnlManager() = default;

    // ---- Calls of the services layer ----
    // How many payment cycles the device has made; sent as "cyclepays".
    virtual int getPayTimes() = 0;

    // ---- Native entry point (the phone side calls it, any thread) ----
    // The value of element `name` of the current channel configuration; none when `name` is
    // null, the element is missing or no handler is installed.
    static std::optional<std::string> nativeGetValue(const char* name);
    // Installs the handler behind nativeGetValue (the channel manager does; empty removes it).
    static void setValueHandler(ValueHandler handler);
};

}  // namespace platform
