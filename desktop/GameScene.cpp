/*
 * Starts the game's shared data once per process and builds the scene for one level.
 * createGameScene runs startGame itself, so the singletons and routes are in place before a level
 * or the map is made. A level that cannot be created falls back to the level map, and a map that
 * cannot be created to an empty scene.
 */
#include "desktop/GameScene.h"

#include "app/AppDelegate.h"
#include "board/MapsLoader.h"
#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "common/ScreenRoutes.h"
#include "common/Strings.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "meta/LeversMain.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "session/GameMain.h"

namespace desktop {

void startGame() {
    static bool started = false;
    if (started) return;
    // Set before the work, so a call made during the start-up returns at once.
    started = true;
    // Installed ahead of sharedLeversList() below, so the level count can be had should the list
    // ask for it while being built.
    CLeversInfo::setLevelCountProvider([] { return MapsLoader::sharedLoader()->mapCount(); });
    ConfigManage::getInstance();
    MapsLoader::sharedLoader();
    CUserInfo::sharedUserInfo();
    CLeversInfo::sharedLeversList();
    instanllAppMainLoop();
    MainLayer::setTextLookup([](const std::string& key) { return Strings::sharedStrings()->getStringForKey(key); });
    // The way back from a level: the level map, the challenge map and home.
    AppDelegate::registerRoutes();
}

engine::Scene* createGameScene(int level, const GameSceneOptions& options) {
    startGame();
    if (!options.lessons) {
        // This marks the entry in the shared list, not a copy, so the lesson stays off for later
        // scenes too. It has to come before GameMain is created.
        if (LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(level)) entry->overTeach = true;
    }
    if (GameMain* game = GameMain::create(false, level)) {
        game->setLeversMode(LEVERS_MODE_NORMAL);
        return MainLayer::createScene(game);
    }
    engine::logError("desktop", "level %d cannot be opened: showing the level map", level);
    if (MainLayer* map = LeversMain::createForRoute(MapRoute{1, false, false, false})) return MainLayer::createScene(map);
    return engine::Scene::create();
}

}  // namespace desktop
