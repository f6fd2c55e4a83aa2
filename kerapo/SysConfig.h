// SysConfig: the device and application values the services send to their servers, read once
// from the platform (platform::Utils) by `init` and kept for the run. All empty until then.
//
// The market application id comes from "feedata.xml" (<data><appid>..</appid></data>), read
// through FileUtils; "null" when the file or the element is missing. IMSI, IMEI, lsn, MAC
// address and mobile number are device identifiers: never log them.
#pragma once

#include <mutex>
#include <string>

namespace kerapo {

class SysConfig {
public:
    // The one instance, created on first use.
    static SysConfig* getInstance();

    // Reads every value from the platform once more; sets `inited`.
    void init();
    bool isInited() const;
    // Forgets the values (tests).
    void resetForTests();

    // ---- Values (copies) ----
    std::string getExtPath() const;
    std::string getWritablePath() const;
    std::string getImsi() const;
    std::string getImei() const;
    std::string getLsn() const;
    std::string getMacaddress() const;
    std::string getMobile() const;
    std::string getMoilemodel() const;
    std::string getSystemVersion() const;
    std::string getAppid() const;
    std::string getPrjid() const;
    std::string getMmid() const;
    std::string getMmAppid() const;
    std::string getPackage() const;
    std::string getAppName() const;
    std::string getAppVersion() const;
    std::string getCountry() const;

    SysConfig(const SysConfig&) = delete;
    SysConfig& operator=(const SysConfig&) = delete;

private:
    SysConfig() = default;
    std::string get(const std::string SysConfig::*field) const;

    mutable std::mutex mutex_;
    std::string extPath_, writablePath_, imsi_, imei_, lsn_, macaddress_, mobile_, model_, systemVersion_;
    std::string appid_, prjid_, mmid_, mmAppid_, package_, appName_, appVersion_, country_;
    bool inited_ = false;
};

}  // namespace kerapo
