// DesktopSettings: the desktop's device and application values and its service addresses, in
// "device.json" in the user's data folder.
//
// The first run writes the file with its defaults and with stand-ins for the phone's device
// identifiers (random digits, made once, so the servers see one steady device); the player may
// edit it. A file that does not parse is logged and left alone, and the defaults are used for
// that run. The stand-in identifiers are secrets like real ones: never logged.
//
//   {"imei": "86...", "imsi": "46...", "lsn": "...", "mac": "02:..", "mobile": "",
//    "appid": "tivra", "prjid": "1001", "mmid": "desktop", "package": "org.tivra.game",
//    "appName": "Tivra", "version": "0.1", "country": "US", "model": "desktop", "sdk": "",
//    "payTimes": 0, "supportAgents": "Tolv,House", "adLoadSeconds": 1.0, "agreementUrl": "",
//    "services": {"time": "", "channel": "", "adNetwork": "", "freeGet": ""}}
#pragma once

#include <json/value.h>

#include <string>

namespace platform {

class DesktopSettings {
public:
    // Reads (or, when missing, creates) `folder` + "device.json".
    explicit DesktopSettings(const std::string& folder);

    // The text under `key` ("imei", "appid", ...), or under `group`.`key`; empty when missing.
    std::string text(const std::string& key) const;
    std::string text(const std::string& group, const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    const std::string& path() const { return path_; }

    // The values a new file holds (identifiers made up afresh).
    static Json::Value defaults();

private:
    std::string path_;
    Json::Value values_;
};

}  // namespace platform
