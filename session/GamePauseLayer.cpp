/*
 * Shows the pause panel over a paused game and turns its buttons into calls on the game screen.
 * create stores the game and init loads the layout for the current language, then ties each button
 * to a method through bind. A release is first reported to the services and then acted on. Restart
 * and back remove the panel themselves, while resume leaves that to the game.
 */
#include "session/GamePauseLayer.h"

#include <cstdio>

#include "common/SoundPlayer.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "player/ConfigManage.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

namespace {

constexpr const char* kFallback = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136], "touchable": true,
  "children": [
    {"type": "Button", "name": "Button_resume", "normal": "common/button.png", "title": "Resume", "size": [260, 80],
     "scale9": true, "position": [320, 660]},
    {"type": "Button", "name": "Button_restart", "normal": "common/button.png", "title": "Restart", "size": [260, 80],
     "scale9": true, "position": [320, 560]},
    {"type": "Button", "name": "Button_back", "normal": "common/button.png", "title": "Map", "size": [260, 80],
     "scale9": true, "position": [320, 460]},
    {"type": "Button", "name": "Button_settings", "normal": "common/button.png", "title": "Settings", "size": [260, 80],
     "scale9": true, "position": [320, 360]},
    {"type": "Button", "name": "Button_Close", "normal": "common/button.png", "title": "X", "position": [560, 800]}]}})";

}  // namespace

GamePauseLayer* GamePauseLayer::create(GameMain* game, int level) {
    auto* panel = new GamePauseLayer();
    // Set before init, which reads the game's mode to decide about the restart button.
    panel->game = game;
    if (!panel->init(level)) {
        delete panel;
        return nullptr;
    }
    return static_cast<GamePauseLayer*>(panel->autorelease());
}

bool GamePauseLayer::init(int lever) {
    if (!Layer::init()) return false;
    setName("pause");
    level = lever;
    char file[64];
    std::snprintf(file, sizeof file, "GUI/SugarBee_Pause_Ad_%d.json", ConfigManage::getLanguageIndex());
    layoutRoot = UITips::loadLayout(file, kFallback);
    addChild(layoutRoot);
    bind("Button_restart", "7", 1, &GamePauseLayer::onRestart);
    bind("Button_back", "8", 2, &GamePauseLayer::onBack);
    bind("Button_resume", "9", 3, &GamePauseLayer::onResume);
    // The close button does the same as resume and is reported under the same numbers.
    bind("Button_Close", "9", 3, &GamePauseLayer::onResume);
    // The settings popup opens over the panel; the level stays paused under both.
    if (ui::Widget* settings = Helper::seekWidgetByName(layoutRoot, "Button_settings")) {
        // Without a hook to build the settings popup the button is hidden and disabled, so
        // onSettings can call the hook without testing it.
        if (SessionHooks::get().settingsPanel) {
            settings->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
                if (type == ui::TouchEventType::ENDED) onSettings();
            });
        } else {
            settings->setVisible(false);
            settings->setEnabled(false);
        }
    }
    // Challenge levels offer no restart.
    if (game && game->getLeversMode() == LEVERS_MODE_CHALLENGE) {
        if (ui::Widget* restart = Helper::seekWidgetByName(layoutRoot, "Button_restart")) {
            restart->setVisible(false);
            restart->setEnabled(false);
        }
    }
    SessionServices::get()->open("pause_banner");
    SessionServices::get()->open("pause");
    return true;
}

// The item pointer is kept by the listener, so it must outlive the button, as string literals do.
// The action runs last because it may remove this panel. For level 12 and stop 3 the event is
// "level_12" with "stop_3", or "level_delicious_12" in challenge mode.
void GamePauseLayer::bind(const std::string& name, const char* item, int stop, void (GamePauseLayer::*action)()) {
    ui::Widget* button = Helper::seekWidgetByName(layoutRoot, name);
    if (!button) return;
    button->addTouchEventListener([this, item, stop, action](Ref*, ui::TouchEventType type) {
        if (type != ui::TouchEventType::ENDED) return;
        SessionServices::get()->use(item, 1, 0);
        const bool challenge = game && game->getLeversMode() == LEVERS_MODE_CHALLENGE;
        SessionServices::get()->event((challenge ? "level_delicious_" : "level_") + std::to_string(level), "stop_" + std::to_string(stop));
        (this->*action)();
    });
}

void GamePauseLayer::onRestart() {
    // The game is called before the panel is removed, since removal may destroy this object and
    // its game pointer.
    game->restartGame();
    removeFromParent();
}

void GamePauseLayer::onBack() {
    SessionServices::get()->open("choose_level");
    game->goBackLever(level, false, false);
    removeFromParent();
}

void GamePauseLayer::onSettings() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    // The tag on the game screen allows one settings popup at a time.
    if (!game || game->getChildByTag(kSettingsTag)) return;
    // The popup is a child of the game, one layer above this panel: 3 when the panel sits at 2.
    if (Node* popup = SessionHooks::get().settingsPanel(game)) game->addChild(popup, getLocalZOrder() + 1, kSettingsTag);
}

void GamePauseLayer::onResume() {
    // Resuming removes this panel.
    game->resumeGame();
}

void GamePauseLayer::onExit() {
    // Closes the banner opened in init, whichever button or call removed the panel.
    SessionServices::get()->close("pause_banner");
    Layer::onExit();
}
