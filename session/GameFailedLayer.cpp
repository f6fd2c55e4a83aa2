/*
 * Builds the panel shown when a level is lost and handles its two ways out. create stores the
 * game, init hands it to initPanel with the layout file for the current language, and _widgetInit
 * adds the veil, the storm animations and the retry button's behaviour. Trying again reports the
 * restart, asks the game to leave towards the same level and lets the panel close itself; the
 * close button goes straight back to a map. Both exits call the stored game pointer, so the game
 * has to outlive the panel.
 */
#include "session/GameFailedLayer.h"

#include <cstdio>

#include "common/SoundPlayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "player/ConfigManage.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

namespace {

// The name Button_tryagain has to match the one _widgetInit looks up.
constexpr const char* kFallback = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136], "touchable": true,
  "children": [
    {"type": "TextBMFont", "name": "BitmapLabel_lever", "fnt": "GUI/fonts/fontScore.fnt", "text": "1", "position": [320, 900]},
    {"type": "Widget", "name": "Image_bg_collects", "size": [500, 160], "position": [320, 640]},
    {"type": "Button", "name": "Button_tryagain", "normal": "common/button.png", "title": "Try again", "size": [300, 110],
     "scale9": true, "position": [320, 420]},
    {"type": "Button", "name": "Button_close", "normal": "common/button.png", "title": "X", "position": [560, 960]}]}})";

}  // namespace

GameFailedLayer* GameFailedLayer::create(GameMain* game, int level) {
    auto* panel = new GameFailedLayer();
    // Set before init, which passes it on to initPanel. A panel that fails is deleted directly,
    // since it has not been autoreleased yet.
    panel->game = game;
    if (!panel->init(level)) {
        delete panel;
        return nullptr;
    }
    return static_cast<GameFailedLayer*>(panel->autorelease());
}

bool GameFailedLayer::init(int lever) {
    setName("failed");
    char file[64];
    // An int prints as at most 11 characters, so the name needs no more than 40 of the 64 bytes.
    std::snprintf(file, sizeof file, "GUI/SugarBee_Failed_Ad_%d.json", ConfigManage::getLanguageIndex());
    if (!initPanel(game, lever, file, kFallback)) return false;
    SessionServices::get()->open("level_fail");
    return true;
}

void GameFailedLayer::_widgetInit() {
    GameOverLayer::_widgetInit();
    auto* data = ArmatureDataManager::getInstance();
    data->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
    data->addArmatureFileInfo("armature/UI_shengli_shibai/UI_shengli_shibai.ExportJson");
    addChild(LayerColor::create({0, 0, 0, 229}), 0);

    ui::Widget* tryAgain = onRelease("Button_tryagain", [this] { onTryAgain(); });
    // Without the button the glow and the hand are left out, but the storm still plays.
    if (tryAgain) {
        UITips::pulse(tryAgain, 0.55f);
        auto* glow = Armature::create("shousi_UI_tongyong");
        glow->getAnimation()->play("anniu_guang", -1, 1);
        glow->setScale(0.55f);
        glow->setPosition(tryAgain->getContentSize().width / 2, tryAgain->getContentSize().height / 2);
        tryAgain->addChild(glow, 22);
    }

    const float top = Director::getInstance()->getWinSize().height;
    auto* cloud = Armature::create("UI_shengli_shibai");
    cloud->getAnimation()->play("UI_shibai_cat_wuyun", -1, 1);
    cloud->setPosition(307, top + 30);
    // The cloud drops 85 units into view, at a height of 1136 from y 1166 to 1081, while the rain
    // source stays at 1166.
    cloud->runAction(MoveTo::create(0.33f, {307, top - 55}));
    layoutRoot->addChild(cloud, 1);
    auto* rain = ParticleSystemQuad::create("armature/UI_shengli_shibai/yuzhu/yuzhu3.plist");
    rain->setPosition(307, top + 30);
    layoutRoot->addChild(rain, 2);
    auto* cat = Armature::create("UI_shengli_shibai");
    cat->getAnimation()->play("UI_shibai_cat_yu", -1, 1);
    cat->setPosition(307, top - 350);
    layoutRoot->addChild(cat, 2);

    // A pointing hand shows the way after a while.
    if (tryAgain) {
        scheduleOnce([tryAgain](float) {
            auto* hand = Armature::create("shousi_UI_tongyong");
            hand->getAnimation()->play("shouzhi", -1, 1);
            // The hand becomes a sibling of the button, so the button's position can be used for
            // it directly.
            hand->setPosition(tryAgain->getPosition() + Vec2(84, -17));
            if (Node* parent = tryAgain->getParent()) parent->addChild(hand, 22);
        }, 5.0f, "hand");
    }
    SessionServices::get()->open("level_fail_banner");
}

void GameFailedLayer::onTryAgain() {
    SessionServices::get()->event("level_" + std::to_string(level), "restart");
    game->restartGame();
    layoutRoot->runAction(UITips::getCloseAction());
    // Removal waits 0.37 seconds to leave time for the close action on layoutRoot.
    runAction(Sequence::create({DelayTime::create(0.37f), RemoveSelf::create()}));
}

void GameFailedLayer::onClickClose() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    SessionServices::get()->open("level_account");
    game->goBackLeverDirect(level, false, false, false);
}
