/*
 * Holds the installed services behind one shared pointer and builds event texts that go through
 * the virtual event(), so the installed object receives them.
 */
#include "session/SessionServices.h"

#include <cstdio>

#include "engine/Director.h"

namespace {

std::shared_ptr<SessionServices>& current() {
    // Built on first use, so get() has a default object before set() is ever called.
    static std::shared_ptr<SessionServices> services = std::make_shared<SessionServices>();
    return services;
}

}  // namespace

SessionServices* SessionServices::get() { return current().get(); }

void SessionServices::set(std::shared_ptr<SessionServices> services) {
    current() = services ? std::move(services) : std::make_shared<SessionServices>();
}

void SessionServices::clickButton(int code) { event("click_btn", std::to_string(code)); }

// Level 7 with tool 2 sends "007_2".
void SessionServices::useTool(int level, int tool) { event("use_tool", paddedLevel(level) + "_" + std::to_string(tool)); }

std::string SessionServices::paddedLevel(int level) {
    char text[32];
    std::snprintf(text, sizeof text, "%03d", level);
    return text;
}

void SessionServices::openVideo(const std::string&, std::function<void(int)> done) {
    // Hands the result to the main thread's queue; 1 means not watched to the end.
    engine::Director::getInstance()->runOnMainThread([done = std::move(done)] {
        if (done) done(1);
    });
}

bool SessionServices::canOfferVideo(const std::string& placement) {
    if (!isReady(placement)) return false;
    const int limit = videoLimit();
    // -1 means no limit, so 0 is the value that stops offers.
    return limit == -1 || limit > 0;
}
