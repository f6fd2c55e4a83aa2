/*
 * Builds the request address from the device values and fetches the configuration, handing the
 * body of a 200 reply to the inherited initParam. buildAddress must run first: with an empty
 * address genMMChnl returns false without a request.
 */
#include "kerapo/MMChnlNet.h"

#include "kerapo/Log.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/SysConfig.h"
#include "kerapo/Worker.h"
#include "kerapo/base64.h"
#include "kerapo/http.h"
#include "kerapo/utils.h"
#include "platform/Platform.h"

namespace kerapo {

namespace {
constexpr const char* kTag = "MMChannelLog";
constexpr int kTimeoutSeconds = 120;
}  // namespace

void MMChnlNet::buildAddress() {
    const std::string service = ServiceAddresses::get(ServiceAddresses::Channel);
    if (service.empty()) {
        address_.clear();
        log2(kTag, "no channel service set (%s); the packaged channel configuration stays in force",
             ServiceAddresses::environmentName(ServiceAddresses::Channel));
        return;
    }
    SysConfig* config = SysConfig::getInstance();
    auto phone = platform::current();
    const std::string query = "pid=" + config->getPrjid() + "&lsn=" + config->getLsn() + "&imsi=" + config->getImsi() +
                              "&chlid=" + config->getMmid() + "&imei=" + config->getImei() +
                              "&appid=" + config->getAppid() + "&mmappid=" + config->getMmAppid() +
                              "&cyclepays=" + std::to_string(phone->mmChnlManager().getPayTimes()) +
                              "&wx=" + (phone->utils().checkAppInstall("com.tencent.mm") ? "1" : "0");
    // Base64 text can hold '+', '/' and '=', which have meanings of their own in an address, hence
    // the percent-encoding.
    address_ = service + "/MmChnl?value=" + utils::urlEncode(base64_encode(query));
    log2(kTag, "%s", redactQuery(query).c_str());
    // The value is left out because base64 is easily decoded and would put the identifiers into
    // the log.
    log2(kTag, "%s", (service + "/MmChnl?value=...").c_str());
}

// With no worker the interval goes unused: a reply other than 200 ends the call.
bool MMChnlNet::genMMChnl() { return genMMChnl(nullptr, std::chrono::seconds(kTimeoutSeconds)); }

bool MMChnlNet::genMMChnl(Worker* worker, std::chrono::milliseconds retryInterval) {
    if (address_.empty()) {
        return false;
    }
    http::options options;
    options.timeout = kTimeoutSeconds;
    options.followRedirects = true;
    options.cacheResolved = false;
    for (;;) {
        const auto attemptStart = std::chrono::steady_clock::now();
        const http::response reply = http::get(address_, options);
        // Checked before the reply is looked at, so one that arrives after the stop is dropped.
        if (worker && worker->stopping()) {
            return false;
        }
        if (reply.status == 200) {
            return initParam(reply.body);
        }
        log2(kTag, "channel service answered %d; asking again later", reply.status);
        if (!worker) {
            return false;
        }
        // The wait counts from the attempt's start: with an interval of 120 s and a reply after 5
        // s, 115 s are left; an attempt of 130 s gives -10 s, which is raised to 0.
        const auto waited = std::chrono::steady_clock::now() - attemptStart;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(retryInterval - waited);
        if (!worker->sleepFor(std::max(left, std::chrono::milliseconds(0)))) {
            return false;
        }
    }
}

}  // namespace kerapo
