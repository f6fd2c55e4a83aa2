/*
 * Shows a scrolling grid of level buttons and starts the game screen for the one tapped.
 * registerRoutes gives ScreenRoutes a factory for each kind of map; init then builds the grid from
 * the level list or the challenge count. A tap and an open route both end in startLevel, which
 * replaces the running scene.
 */
#include "session/MapStandIn.h"

#include <algorithm>

#include "board/MapsLoader.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "engine/UIScrollView.h"
#include "player/CLeversInfo.h"
#include "session/GameMain.h"

using namespace engine;

namespace {

// The centring factor of 1.5 in init belongs to four columns and has to change with this number.
constexpr int kColumns = 4;
constexpr float kCell = 140;

}  // namespace

MapStandIn* MapStandIn::create(const MapRoute& route, bool challenge) {
    auto* map = new MapStandIn();
    if (!map->init(route, challenge)) {
        delete map;
        return nullptr;
    }
    // Autoreleased, so the map lives on only if something retains it, such as a parent node.
    return static_cast<MapStandIn*>(map->autorelease());
}

void MapStandIn::registerRoutes() {
    ScreenRoutes::setLevelMap([](const MapRoute& route) -> MainLayer* { return MapStandIn::create(route, false); });
    ScreenRoutes::setChallengeMap([](const MapRoute& route) -> MainLayer* { return MapStandIn::create(route, true); });
}

bool MapStandIn::init(const MapRoute& route, bool challenge) {
    if (!MainLayer::init()) return false;
    route_ = route;
    challenge_ = challenge;
    const Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create({92, 52, 128, 255}), -1);
    auto* title = Label::createWithSystemFont(challenge ? "Challenge" : "Levels", "arial", 44);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(win.width / 2, win.height - 80);
    addChild(title);

    const int count = challenge ? MapsLoader::sharedLoader()->mapCopyDlicCount() : CLeversInfo::sharedLeversList()->size();
    // Rounds up, so a partly filled last row gets its space: 10 levels give 3 rows.
    const int rows = (count + kColumns - 1) / kColumns;
    auto* view = ui::ScrollView::create();
    view->setContentSize({win.width, win.height - 200});
    view->setPosition({0, 40});
    // Never shorter than the visible area. On a 1136 point high screen that is 936, while 40
    // levels need 10 rows and so 1440.
    view->setInnerContainerSize({win.width, std::max(win.height - 200, kCell * static_cast<float>(rows) + 40)});
    addChild(view);
    // The centre of the first row. Rows count downwards from it because y grows upwards.
    const float top = view->getInnerContainerSize().height - kCell / 2 - 20;
    for (int n = 1; n <= count; ++n) {
        const int row = (n - 1) / kColumns, column = (n - 1) % kColumns;
        auto* button = ui::Button::create("common/button.png");
        button->setScale9Enabled(true);
        button->setContentSize({110, 110});
        button->setTitleText(std::to_string(n));
        button->setTitleFontSize(40);
        button->setName("level_" + std::to_string(n));
        // Columns sit at -210, -70, 70 and 210 from the middle. Level 6 is row 1, column 1: 70
        // left of the middle and 140 below the first row.
        button->setPosition({win.width / 2 + (static_cast<float>(column) - 1.5f) * kCell, top - kCell * static_cast<float>(row)});
        button->addClickEventListener([this, n](Ref*) { startLevel(n); });
        // Challenge levels get no entry here, and the null also skips the star loop.
        const LeverInfo* info = challenge ? nullptr : CLeversInfo::sharedLeversList()->getItemByLever(n);
        for (int s = 0; s < 3 && info; ++s) {
            auto* star = Sprite::create(s < info->star ? "GUI/lever/xx2.png" : "GUI/lever/xx1.png");
            star->setScale(0.4f);
            star->setPosition(25 + 30 * s, 0);
            button->addChild(star, 1);
        }
        view->getInnerContainer()->addChild(button);
    }
    return true;
}

void MapStandIn::onEnter() {
    MainLayer::onEnter();
    // onEnter can run more than once for the same node, so started_ keeps the route from opening
    // its level again.
    if (route_.open && !started_) {
        started_ = true;
        // The level's start popup lives on the real map; here the level starts at once.
        const int level = route_.level;
        // Deferred so that the scene is not replaced while this one is still entering.
        scheduleOnce([this, level](float) { startLevel(level); }, 0.0f, "open");
    }
}

bool MapStandIn::startLevel(int level) {
    GameMain* game = GameMain::create(route_.fromWin, level);
    // On failure the map simply stays on screen.
    if (!game) return false;
    game->setLeversMode(challenge_ ? LEVERS_MODE_CHALLENGE : LEVERS_MODE_NORMAL);
    Director::getInstance()->replaceScene(MainLayer::createScene(game));
    return true;
}
