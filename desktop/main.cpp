// tivra: the game on a desktop. See FrontEnd.h for the options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/MainLayer.h"
#include "desktop/FrontEnd.h"
#include "engine/Director.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/Services.h"
#include "platform/DesktopPlatform.h"

namespace {

// The desktop's phone side and the services on it: addresses from device.json (or the
// environment), none by default, so the game runs offline.
void startServices(const desktop::Options& options) {
    desktop::setUpSearchPaths(options);  // the services read their packaged configuration
    auto phone = std::make_shared<platform::DesktopPlatform>();
    const std::pair<kerapo::ServiceAddresses::Service, const char*> services[] = {
        {kerapo::ServiceAddresses::Time, "time"},
        {kerapo::ServiceAddresses::Channel, "channel"},
        {kerapo::ServiceAddresses::AdNetwork, "adNetwork"},
        {kerapo::ServiceAddresses::FreeGet, "freeGet"},
    };
    for (const auto& [service, key] : services) {
        const std::string address = phone->settings().text("services", key);
        if (!address.empty()) kerapo::ServiceAddresses::set(service, address);
    }
    platform::install(phone);
    // The phone side's "end the game": saves and quits when a screen is on show.
    platform::OffersCall::setEndGameHandler([] {
        if (MainLayer::getInstance()) MainLayer::endGame();
    });
    kerapo::Services::start();
}

void stopServices() {
    kerapo::Services::stop();
    platform::OffersCall::setEndGameHandler(nullptr);
    platform::install(nullptr);  // before the engine goes: the overlays are its nodes
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(args, options, error)) {
        std::fprintf(stderr, "tivra: %s\n%s", error.c_str(), desktop::usageText().c_str());
        return 64;
    }
    if (options.showHelp) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    startServices(options);
    desktop::FrontEnd frontEnd(options);
    frontEnd.setCloseHandler([] {
        if (MainLayer::getInstance()) {
            platform::OffersCall::nativeEndGame();
        } else {
            engine::Director::getInstance()->end();
        }
    });
    const int status = frontEnd.run();
    stopServices();
    return status;
}
