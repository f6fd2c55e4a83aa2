// tivra: the game on a desktop. See FrontEnd.h for the options.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "desktop/FrontEnd.h"
#include "desktop/GameScene.h"
#include "platform/DesktopPlatform.h"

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
    desktop::FrontEnd frontEnd(options);
    // The phone's side of the game, on the desktop: device values, pages, analytics, ads.
    platform::install(std::make_shared<platform::DesktopPlatform>());
    // The game from its start-up and home screen, unless a level is asked for directly.
    AppDelegate app(options.language);
    if (!options.openLevel) {
        frontEnd.setSceneFactory([&app](const desktop::Options&) { return app.startUp(); });
    } else {
        // The game's start-up, then the game screen of the level (a bot's play skips lessons).
        frontEnd.setSceneFactory([&app](const desktop::Options& o) {
            app.startUpGame();
            return desktop::createGameScene(o.level, desktop::GameSceneOptions{.lessons = !o.autoplay});
        });
    }
    frontEnd.setCloseHandler(AppDelegate::quit);
    const int code = frontEnd.run();
    platform::install(nullptr);
    return code;
}
