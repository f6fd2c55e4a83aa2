#include "common/ScreenRoutes.h"

#include "common/MainLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

struct Builders {
    ScreenRoutes::MapBuilder levelMap;
    ScreenRoutes::MapBuilder challengeMap;
    ScreenRoutes::HomeBuilder home;
};

Builders& builders() {
    static Builders instance;
    return instance;
}

bool show(MainLayer* screen, const char* what) {
    if (screen == nullptr) {
        engine::logError("ScreenRoutes", "the %s could not be built; the current screen stays", what);
        return false;
    }
    engine::Director::getInstance()->replaceScene(MainLayer::createScene(screen));
    return true;
}

bool goToMap(const ScreenRoutes::MapBuilder& builder, const MapRoute& route, const char* what) {
    if (!builder) {
        engine::logError("ScreenRoutes", "no %s is registered; the current screen stays", what);
        return false;
    }
    return show(builder(route), what);
}

}  // namespace

void ScreenRoutes::setLevelMap(MapBuilder builder) { builders().levelMap = std::move(builder); }
void ScreenRoutes::setChallengeMap(MapBuilder builder) { builders().challengeMap = std::move(builder); }
void ScreenRoutes::setHome(HomeBuilder builder) { builders().home = std::move(builder); }

bool ScreenRoutes::goToLevelMap(const MapRoute& route) { return goToMap(builders().levelMap, route, "level map"); }

bool ScreenRoutes::goToChallengeMap(const MapRoute& route) {
    return goToMap(builders().challengeMap, route, "challenge map");
}

bool ScreenRoutes::goHome(bool fromLevelMap) {
    if (!builders().home) {
        engine::logError("ScreenRoutes", "no home screen is registered; the current screen stays");
        return false;
    }
    return show(builders().home(fromLevelMap), "home screen");
}

void ScreenRoutes::resetForTests() { builders() = Builders{}; }
