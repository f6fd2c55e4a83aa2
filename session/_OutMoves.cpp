/*
 * Runs the out-of-moves panel from its layout to one of its exits. The countdown ticks once a
 * second and gives up by itself at zero; the button handlers stop it before doing anything else.
 * Buying and a completed video end in the same gem order, while giving up removes the panel and
 * reports the failure to the game. initPanel has to come before startCountdown, which looks for
 * its circle in the loaded layout.
 */
#include "session/_OutMoves.h"

#include "common/SoundPlayer.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "player/CUserInfo.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

bool _OutMoves::initPanel(GameMain* owner, int lever, const std::string& layoutFile, const char* fallback) {
    if (!Layer::init()) return false;
    game = owner;
    level = lever;
    addChild(LayerColor::create({0, 0, 0, 229}), 0);
    layoutRoot = UITips::loadLayout(layoutFile, fallback);
    addChild(layoutRoot, 1);
    UITips::widgetRunOpenAction(layoutRoot);

    if (ui::Widget* buy = find("Button_buy")) {
        buy->addTouchEventListener([this](Ref*, ui::TouchEventType t) {
            if (t == ui::TouchEventType::ENDED) onBuy();
        });
    }
    reliveButton = find("Button_relive");
    if (reliveButton) {
        // Starts hidden and disabled, so a panel that offers the video has to turn both back on.
        reliveButton->setVisible(false);
        reliveButton->setEnabled(false);
        reliveButton->addTouchEventListener([this](Ref*, ui::TouchEventType t) {
            if (t == ui::TouchEventType::ENDED) onRelive();
        });
    }
    if (ui::Widget* close = find("Button_close")) {
        close->addTouchEventListener([this](Ref*, ui::TouchEventType t) {
            if (t == ui::TouchEventType::ENDED) onGiveUp();
        });
    }
    countdownLabel = Helper::seekWidgetByName<ui::TextBMFont>(layoutRoot, "BitmapLabel_countdown");
    return true;
}

_OutMoves::~_OutMoves() {
    if (counting) AudioEngine::getInstance()->stopEffect(countdownSound);
}

ui::Widget* _OutMoves::find(const std::string& name) const { return Helper::seekWidgetByName(layoutRoot, name); }

// ---- The countdown --------------------------------------------------------------------------

void _OutMoves::startCountdown() {
    secondsLeft = kCountdownSeconds;
    if (countdownLabel) countdownLabel->setString(std::to_string(secondsLeft));
    counting = true;
    schedule([this](float dt) { tick(dt); }, 1.0f, "countdown");
    const int id = GC_PLAY_EFFECT("sounds/SFX/countdown.mp3", true);
    // A negative id is stored as 0, which stopCountdown takes as no sound to stop.
    countdownSound = id < 0 ? 0 : static_cast<unsigned>(id);
    if (ui::Widget* circle = find("CountDownCircle")) circle->runAction(RepeatForever::create(RotateBy::create(1.43f, 360)));
}

void _OutMoves::stopCountdown() {
    // A second call does nothing, which tick relies on: it stops the countdown and then onGiveUp
    // stops it again.
    if (!counting) return;
    counting = false;
    unschedule("countdown");
    if (countdownSound) AudioEngine::getInstance()->stopEffect(countdownSound);
    countdownSound = 0;
}

void _OutMoves::tick(float) {
    if (!counting) return;
    --secondsLeft;
    if (countdownLabel) countdownLabel->setString(std::to_string(secondsLeft));
    // Counting from 8, the eighth tick reaches 0. onGiveUp may destroy the panel, so no member is
    // used after it.
    if (secondsLeft <= 0) {
        stopCountdown();
        onGiveUp();
    }
}

// ---- The buttons ----------------------------------------------------------------------------

void _OutMoves::onBuy() {
    stopCountdown();
    SessionServices::get()->event("level_" + std::to_string(level), "morestep5");
    buyFiveMoves();
    SessionServices::get()->close("mfzs_fh_banner");
}

void _OutMoves::onRelive() {
    stopCountdown();
    SessionServices::get()->event("level_" + std::to_string(level), "free");
    // The callback gets a weak reference, which does not keep the flag alive: once the panel is
    // destroyed it has expired, and the captured panel pointer must not be used.
    std::weak_ptr<bool> still = alive;
    SessionServices::get()->openVideo("level_fail_mfzs", [this, still](int result) {
        // A video that was not watched to the end, or that ends after the panel, grants nothing.
        if (result != 0 || still.expired()) return;
        // The gems are added before the order that spends them.
        CUserInfo::sharedUserInfo()->addCoins(38, false);  // saves
        buyFiveMoves();
    });
}

void _OutMoves::onGiveUp() {
    stopCountdown();
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    // Removing the panel may destroy it, so the game pointer is copied to a local first.
    GameMain* owner = game;
    removeFromParent();
    owner->addGameFailed();
}

void _OutMoves::buyFiveMoves() {
    if (game) game->orderByIndex(kMovesOrder);
}
