// tivra: the game on a desktop. See FrontEnd.h for the options.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "desktop/DemoPlay.h"
#include "desktop/FrontEnd.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "desktop/GameScene.h"
#include "kerapo/ServiceAddresses.h"
#include "platform/DesktopPlatform.h"
#include "player/ProgressTransfer.h"

namespace {

// The maker's web services the player's device.json names (none by default: the game runs
// offline on its packaged configuration). The environment may set them too.
void useServiceAddresses(platform::DesktopPlatform& phone) {
    const std::pair<kerapo::ServiceAddresses::Service, const char*> services[] = {
        {kerapo::ServiceAddresses::Time, "time"},
        {kerapo::ServiceAddresses::Channel, "channel"},
        {kerapo::ServiceAddresses::AdNetwork, "adNetwork"},
        {kerapo::ServiceAddresses::FreeGet, "freeGet"},
    };
    for (const auto& [service, key] : services) {
        const std::string address = phone.settings().text("services", key);
        if (!address.empty()) kerapo::ServiceAddresses::set(service, address);
    }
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
    // One game per player's folder: a second one says so and does not start.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getLoadState() == engine::UserDefault::LoadState::InUse) {
        std::fprintf(stderr, "tivra: the game is already running (%s)%s\n", store->getSaveProblem().c_str(),
                     options.exportPath.empty() && options.importPath.empty() ? "" : "; close it first");
        return 1;
    }
    // Moving the progress needs no window, no content and no services.
    if (!options.exportPath.empty() || !options.importPath.empty()) {
        engine::setLogLevel(engine::LogPriority::Error);  // the outcome is said below, once
        const ProgressTransfer::Result result = options.exportPath.empty()
                                                    ? ProgressTransfer::importFrom(options.importPath)
                                                    : ProgressTransfer::exportTo(options.exportPath);
        std::fprintf(result.ok ? stdout : stderr, "tivra: %s\n", result.message.c_str());
        return result.ok ? 0 : 1;
    }
    desktop::FrontEnd frontEnd(options);
    // The phone's side of the game, on the desktop: device values, pages, analytics, ads.
    auto phone = std::make_shared<platform::DesktopPlatform>();
    useServiceAddresses(*phone);
    platform::install(phone);
    // The game from its start-up and home screen, unless a level is asked for directly.
    AppDelegate app(options.language);
    if (!options.openLevel) {
        frontEnd.setSceneFactory([&app](const desktop::Options&) { return app.startUp(); });
    } else if (options.boardOnly) {
        // The level's board alone, to measure what the board's own drawing costs.
        frontEnd.setSceneFactory([](const desktop::Options& o) { return desktop::createBoardDemoScene(o.level); });
    } else {
        // The game's start-up, then the game screen of the level (a bot's play skips lessons, as --no-lessons does).
        frontEnd.setSceneFactory([&app](const desktop::Options& o) {
            app.startUpGame();
            return desktop::createGameScene(o.level, desktop::GameSceneOptions{.lessons = o.lessons && !o.autoplay});
        });
    }
    frontEnd.setCloseHandler(AppDelegate::quit);
    const int code = frontEnd.run();
    platform::install(nullptr);  // before the engine goes: the overlays are its nodes
    return code;
}
