/*
 * Asks a web service about one time segment and turns its tagged reply into a FreeGetData.
 * useFreeget joins configuration values with the segment, encodes them into the URL, waits for the
 * reply and hands its body to parseFreeget. A field that cannot be read keeps its default, so an
 * empty or damaged body still yields an answer.
 */
#include "common/CallHelper.h"

#include "engine/Log.h"
#include "kerapo/Log.h"
#include "kerapo/Thread.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/SysConfig.h"
#include "kerapo/base64.h"
#include "kerapo/http.h"
#include "kerapo/utils.h"

namespace common {

namespace {
void readField(const std::string& body, const std::string& tag, std::string& field) {
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const size_t start = body.find(open);
    const size_t end = body.find(close);
    // The order test keeps the unsigned length from wrapping. For a state of 1, the opening tag is
    // at 0 with 7 characters and the closing tag is at 8, so 8 - 0 - 7 = 1 character is copied.
    if (start != std::string::npos && end != std::string::npos && start < end) {
        field = body.substr(start + open.size(), end - start - open.size());
    }
}
}  // namespace

FreeGetData CallHelper::parseFreeget(const std::string& body) {
    FreeGetData answer;
    if (body.empty()) return answer;
    readField(body, "segment", answer.segment);
    readField(body, "msg", answer.msg);
    readField(body, "state", answer.state);
    return answer;
}

FreeGetData CallHelper::useFreeget(const std::string& segment) {
    KERAPO_ASSERT(!kerapo::Thread::isAppMainThread(), "useFreeget blocks: call it on a worker, not the main thread");
    const std::string service = kerapo::ServiceAddresses::get(kerapo::ServiceAddresses::FreeGet);
    if (service.empty()) {
        engine::logDebug("kerapo", "useFreeget: no free-energy service set, nothing granted");
        return FreeGetData{};
    }
    kerapo::SysConfig* config = kerapo::SysConfig::getInstance();
    const std::string text = config->getLsn() + "#" + config->getImsi() + "#" + config->getAppid() + "#" +
                             config->getPrjid() + "#" + config->getMmid() + "#" + segment;
    // Base64 text can contain +, / and =, which have their own meaning in a query, so URL encoding
    // must come after the base64 step.
    const std::string url = service + "/redPoint?value=" + kerapo::utils::urlEncode(kerapo::base64_encode(text));
    // Whatever the status, a body is read: the service may explain a refusal in it.
    return parseFreeget(kerapo::http::get(url).body);
}

}  // namespace common
