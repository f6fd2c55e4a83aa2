// Utils: the phone's device and application values, as the services layer reads them once at
// start (kerapo::SysConfig keeps them).
//
// Method names are those of the phone's class. IMEI, IMSI, lsn, MAC address and mobile number
// are device identifiers: whoever holds them never writes them to a log or an analytics event.
#pragma once

#include <string>

namespace platform {

class Utils {
public:
    virtual ~Utils() = default;

    // ---- Network ----
    // The network state: 0 none, 1 mobile, 2 wifi (the services layer only logs it).
    virtual int get_net_state() = 0;

    // ---- Folders ----
    virtual std::string get_ext_path() = 0;
    virtual std::string get_wrt_path() = 0;

    // ---- Device identifiers (secrets in logs) ----
    virtual std::string get_imsi() = 0;
    virtual std::string get_imei() = 0;
    // The device serial the servers know the device by.
    virtual std::string get_lsn() = 0;
    virtual std::string macaddress() = 0;
    virtual std::string get_mobile() = 0;

    // ---- Application ----
    virtual std::string get_appid() = 0;
    virtual std::string get_prjid() = 0;
    // The distribution channel's id.
    virtual std::string get_mmid() = 0;
    virtual std::string get_package_name() = 0;
    virtual std::string getAppName() = 0;
    virtual std::string get_app_ver() = 0;
    virtual std::string getCountry() = 0;
    // True when the application with package name `packageName` is installed.
    virtual bool checkAppInstall(const std::string& packageName) = 0;

    // ---- System properties ----
    // The system property `name` ("ro.product.model", "ro.build.version.sdk"); empty when it
    // cannot be read.
    virtual std::string getSystemProperty(const std::string& name) = 0;
};

}  // namespace platform
