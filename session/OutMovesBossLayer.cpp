/*
 * Builds the out-of-moves panel for boss levels on top of _OutMoves. init loads the layout, offers
 * the free relive if a video is ready, finds the blood label, then starts the countdown and opens
 * a banner that lasts until onExit.
 */
#include "session/OutMovesBossLayer.h"

#include <cstdio>

#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "player/ConfigManage.h"
#include "session/SessionServices.h"

using namespace engine;

namespace {

// Differs from the normal level's layout by BitmapLabel_blood, which init looks up by name.
constexpr const char* kFallback = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136], "touchable": true,
  "children": [
    {"type": "TextBMFont", "name": "BitmapLabel_countdown", "fnt": "GUI/fonts/fontScore.fnt", "text": "8", "position": [320, 760]},
    {"type": "TextBMFont", "name": "BitmapLabel_blood", "fnt": "GUI/fonts/fontScore.fnt", "text": "", "position": [320, 860]},
    {"type": "Button", "name": "Button_buy", "normal": "common/button.png", "title": "+5 moves: 38", "size": [300, 90],
     "scale9": true, "position": [320, 560]},
    {"type": "Button", "name": "Button_relive", "normal": "common/button.png", "title": "Watch a video", "size": [300, 90],
     "scale9": true, "position": [320, 450]},
    {"type": "Button", "name": "Button_close", "normal": "common/button.png", "title": "X", "position": [560, 900]}]}})";

}  // namespace

OutMovesBossLayer* OutMovesBossLayer::create(GameMain* game, int level) {
    auto* panel = new OutMovesBossLayer();
    // initPanel reads the game during init, so it has to be set first.
    panel->game = game;
    if (!panel->init(level)) {
        delete panel;
        return nullptr;
    }
    return static_cast<OutMovesBossLayer*>(panel->autorelease());
}

bool OutMovesBossLayer::init(int lever) {
    setName("outmoves_boss");
    char file[64];
    std::snprintf(file, sizeof file, "GUI/SugarBee_OutMovesBoss_Ad_%d.json", ConfigManage::getLanguageIndex());
    if (!initPanel(game, lever, file, kFallback)) return false;
    // Asked once, as the panel opens; a video that becomes ready later does not bring the button
    // up. OutMovesLayer polls instead.
    if (reliveButton && SessionServices::get()->isReady("level_fail_mfzs")) {
        reliveButton->setVisible(true);
        reliveButton->setEnabled(true);
    }
    // Null when the layout has no such label, so code that writes to it must check.
    bloodLabel = ui::Helper::seekWidgetByName<ui::TextBMFont>(layoutRoot, "BitmapLabel_blood");
    startCountdown();
    // Opened after the last step that can fail, so a rejected panel leaves no banner behind.
    SessionServices::get()->open("mfzs_fh_banner");
    return true;
}

void OutMovesBossLayer::onExit() {
    SessionServices::get()->close("mfzs_fh_banner");
    _OutMoves::onExit();
}
