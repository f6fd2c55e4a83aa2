// MMChnlNet: the channel configuration from the channel service: GET <address>/MmChnl?value=
// followed by the base64 of "pid=..&lsn=..&imsi=..&chlid=..&imei=..&appid=..&mmappid=..
// &cyclepays=..&wx=..", the device and application values (the base64 text is percent-encoded
// in the address). Fetched on a worker: a reply other than 200 is asked again once the retry
// interval (120 s) since the attempt's start has passed, without limit; a 200 ends the attempts,
// accepted or not.
#pragma once

#include <chrono>
#include <string>

#include "kerapo/MMChnl.h"

namespace kerapo {

class Worker;

class MMChnlNet : public MMChnl {
public:
    // Builds the request's address from the device values; empty when no channel service is
    // set (the game runs offline).
    void buildAddress();
    const std::string& getAddress() const { return address_; }

    // One blocking fetch as described above, on the calling thread; true when a reply was
    // accepted. Without a worker it tries once.
    bool genMMChnl() override;
    bool genMMChnl(Worker* worker, std::chrono::milliseconds retryInterval);
    bool isNet() const override { return true; }

private:
    std::string address_;
};

}  // namespace kerapo
