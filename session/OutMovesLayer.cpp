/*
 * Builds the out-of-moves panel for normal levels on top of _OutMoves. init loads the animations
 * and the layout, decorates the buy button, brings in the cat and starts the countdown. From then
 * on a repeating timer keeps the relive button in step with whether a video can be offered, and
 * the banner opened at the end of init is closed in onExit.
 */
#include "session/OutMovesLayer.h"

#include <cstdio>

#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UILayout.h"
#include "engine/UIWidget.h"
#include "player/ConfigManage.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;

namespace {

// Button_buy, sought by init, and the other widget names here must stay as they are, since widgets
// are found by name.
constexpr const char* kFallback = R"({"root": {"type": "Panel", "name": "Panel_root", "size": [640, 1136], "touchable": true,
  "children": [
    {"type": "TextBMFont", "name": "BitmapLabel_countdown", "fnt": "GUI/fonts/fontScore.fnt", "text": "8", "position": [320, 760]},
    {"type": "Button", "name": "Button_buy", "normal": "common/button.png", "title": "+5 moves: 38", "size": [300, 90],
     "scale9": true, "position": [320, 560]},
    {"type": "Button", "name": "Button_relive", "normal": "common/button.png", "title": "Watch a video", "size": [300, 90],
     "scale9": true, "position": [320, 450]},
    {"type": "Button", "name": "Button_close", "normal": "common/button.png", "title": "X", "position": [560, 900]}]}})";

}  // namespace

OutMovesLayer* OutMovesLayer::create(GameMain* game, int level) {
    auto* panel = new OutMovesLayer();
    panel->game = game;
    if (!panel->init(level)) {
        delete panel;
        return nullptr;
    }
    return static_cast<OutMovesLayer*>(panel->autorelease());
}

bool OutMovesLayer::init(int lever) {
    setName("outmoves");
    // The animation data is registered before Armature::create asks for either armature by name.
    auto* data = ArmatureDataManager::getInstance();
    data->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
    data->addArmatureFileInfo("armature/UI_five_cat/UI_five_cat.ExportJson");
    char file[64];
    std::snprintf(file, sizeof file, "GUI/SugarBee_OutMoves_Ad_%d.json", ConfigManage::getLanguageIndex());
    if (!initPanel(game, lever, file, kFallback)) return false;

    // A layout without the buy button just goes without the glow.
    if (ui::Widget* buy = find("Button_buy")) {
        auto* glow = Armature::create("shousi_UI_tongyong");
        glow->getAnimation()->play("anniu_guang", -1, 1);
        glow->setScale(0.67f, 0.8f);
        // Child positions count from the button's lower left corner, so half its size is the
        // centre.
        glow->setPosition(buy->getContentSize().width / 2, buy->getContentSize().height / 2);
        buy->addChild(glow, 22);
    }
    auto* cat = Armature::create("UI_five_cat");
    cat->setPosition(140, 811);
    cat->setScale(0.5f);
    cat->setVisible(false);
    layoutRoot->addChild(cat, 22);
    // The cat stays hidden for 0.13 seconds, then appears and bounces from 0.5 to 0.55, 0.49 and
    // back to 0.5, settling after 0.66 seconds in all. The action runs on the cat itself, which
    // keeps the captured pointer valid while it plays.
    cat->runAction(Sequence::create({DelayTime::create(0.13f), CallFunc::create([cat] {
                                         cat->setVisible(true);
                                         cat->getAnimation()->play("UI_five_cat", -1, 1);
                                     }),
                                     ScaleTo::create(0.2f, 0.55f), ScaleTo::create(0.17f, 0.49f),
                                     ScaleTo::create(0.16f, 0.5f)}));

    startCountdown();
    // Repeated because a video can become available, or stop being so, while the panel is open.
    schedule([this](float dt) { checkRelive(dt); }, 0.5f, "relive");
    SessionServices::get()->open("mfzs_fh_banner");
    return true;
}

void OutMovesLayer::checkRelive(float) {
    if (!reliveButton) return;
    const bool offer = SessionServices::get()->canOfferVideo("level_fail_mfzs");
    // Visibility and enabling change together, so a hidden button does not take taps.
    reliveButton->setVisible(offer);
    reliveButton->setEnabled(offer);
}

void OutMovesLayer::onExit() {
    SessionServices::get()->close("mfzs_fh_banner");
    _OutMoves::onExit();
}
