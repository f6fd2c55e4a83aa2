// ServiceAddresses: where the maker's web services are. Every address is a setting and none is
// set by default, so the game runs offline on its packaged configuration.
//
// An address set here wins; otherwise the environment variable of the service is used:
//   Time       TIVRA_TIME_HOST     "host:port" of the time endpoint (GET /getTime)
//   Channel    TIVRA_CHANNEL_URL   "http://host:port" of the channel configuration (GET /MmChnl)
//   AdNetwork  TIVRA_ADB_URL       "http://host:port" of the own ad network, given to it as
//                                  ApiUrl (+ "/a/adb.jsp") when the channel names no "api"
//   FreeGet    TIVRA_FREEGET_URL   "http://host:port" of the free-energy service (GET /redPoint)
// The ad configuration service's address comes from the channel configuration ("apiGet").
#pragma once

#include <string>

namespace kerapo {

class ServiceAddresses {
public:
    enum Service { Time, Channel, AdNetwork, FreeGet };

    // The address of `service`; empty when none is set (the service is not asked).
    static std::string get(Service service);
    // Sets it for the run (empty: back to the environment variable or none). Safe from any thread.
    static void set(Service service, const std::string& address);
    // The environment variable read for `service`.
    static const char* environmentName(Service service);
    // Forgets every address set (tests).
    static void resetForTests();
};

}  // namespace kerapo
