/*
 * Keeps the counters, timers and buttons fixed over the level map in step with the player's data.
 * The layout is loaded and its buttons bound once; after that the refresh methods read CUserInfo
 * and ConfigManage afresh and write into widgets found by name, so no player data is stored here.
 * Widget visibility is the shared state: the refreshers set it and restackSideButtons reads it
 * back to close the gaps, so it must run after a side button appears or goes. Taps are handed to
 * MetaScreens or ScreenRoutes, mostly with map_ as the place for the popup.
 */
#include "meta/LeverFloatLayer.h"

#include <cstdio>

#include "common/ComfortSettings.h"
#include "common/ScreenRoutes.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/UIButton.h"
#include "engine/UIHelper.h"
#include "engine/UILayoutReader.h"
#include "engine/UIText.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"
#include "meta/MetaScreens.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"

using namespace engine;

namespace {

constexpr float kStackTop = 990;
constexpr float kStackStep = 105;
constexpr float kTaskTimerDrop = 35;

// Writes `text` into a text widget of any kind.
void setText(ui::Widget* widget, const std::string& text) {
    // A null widget matches none of the casts, so callers may pass the result of widget()
    // unchecked.
    if (auto* bm = dynamic_cast<ui::TextBMFont*>(widget)) {
        bm->setString(text);
    } else if (auto* plain = dynamic_cast<ui::Text*>(widget)) {
        plain->setString(text);
    } else if (auto* atlas = dynamic_cast<ui::TextAtlas*>(widget)) {
        atlas->setString(text);
    }
}

// Touch follows visibility, so a hidden button cannot take a tap. Text widgets stay untouchable
// even when shown, and null is ignored.
void show(ui::Widget* widget, bool on) {
    if (widget != nullptr) {
        widget->setVisible(on);
        widget->setTouchEnabled(on && dynamic_cast<ui::Text*>(widget) == nullptr &&
                                dynamic_cast<ui::TextBMFont*>(widget) == nullptr);
    }
}

Action* wobbleForever() {
    // With reduced motion the button stands still (the action only waits).
    if (ComfortSettings::get().reducedMotion()) return RepeatForever::create(DelayTime::create(1.5f));
    // Half a second of swinging, then 1.5 seconds of rest. The last turn goes back to 0 so that
    // the button rests upright.
    return RepeatForever::create(Sequence::create({RotateTo::create(0.1f, -10), RotateTo::create(0.1f, 10),
                                                   RotateTo::create(0.1f, -10), RotateTo::create(0.1f, 10),
                                                   RotateTo::create(0.1f, 0), DelayTime::create(1.5f)}));
}

}  // namespace

LeverFloatLayer* LeverFloatLayer::create(Node* map) {
    auto* layer = new LeverFloatLayer();
    if (!layer->initFloat(map)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Fails only when the base layer fails. Without a layout it still returns true with layout_ null,
// and every later lookup through widget() then finds nothing.
bool LeverFloatLayer::initFloat(Node* map) {
    if (!Layer::init()) {
        return false;
    }
    // A plain pointer that is not retained: the layer relies on the map, its parent, living at
    // least as long as itself.
    map_ = map;
    // No name: it is part of the map, not a popup over it.
    char name[48];
    std::snprintf(name, sizeof name, "GUI/SugarBee_Float_%d.json", ConfigManage::getLanguageIndex());
    layout_ = ui::UILayoutReader::widgetFromJsonFile(name);
    if (layout_ == nullptr) {
        return true;  // the map still scrolls and plays without it
    }
    layout_->setTouchEnabled(false);  // touches between its buttons reach the map
    addChild(layout_);
    bind("Button_energy", &LeverFloatLayer::onEnergy);
    bind("Button_back", &LeverFloatLayer::onBack);
    bind("Button_Login", &LeverFloatLayer::onLogin);
    bind("Button_levers_copy", &LeverFloatLayer::onChallenge);
    bind("Button_TaskNovice", &LeverFloatLayer::onTasks);
    bind("Button_Rotary", &LeverFloatLayer::onRotary);
    bind("Button_FreeGem", &LeverFloatLayer::onFreeGem);
    bind("Button_freeEnergy", &LeverFloatLayer::onFreeEnergy);
    bind("Button_Activity", &LeverFloatLayer::onActivity);
    // Language index 1 has its own picture for the wheel button; the other languages keep the one
    // from their layout.
    if (ConfigManage::getLanguageIndex() == 1) {
        if (auto* rotary = ui::Helper::seekWidgetByName<ui::Button>(layout_, "Button_Rotary")) {
            rotary->loadTextures("GUI/lever/level_rotary_free.png", "GUI/lever/level_rotary_free.png", "");
        }
    }
    if (ui::Widget* freeGem = widget("Button_FreeGem")) {
        freeGem->runAction(wobbleForever());
    }
    show(widget("Button_freeEnergy"), false);
    // Decided once, here: refreshMetaButtons does not touch this button, and restackSideButtons
    // leaves no gap for it while it is hidden.
    if (MetaScreens::channelValue("activity").empty()) {
        show(widget("Button_Activity"), false);
    }
    return true;
}

// Returns null both for a missing layout and for an unknown name, so callers need just one null
// check.
ui::Widget* LeverFloatLayer::widget(const std::string& name) const {
    return layout_ != nullptr ? ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

// Connects a member function to a button if the layout has it. Only the end of a touch runs the
// handler; the other touch phases are ignored. The listener holds a raw `this`, which works
// because the button lives inside layout_, a child of this layer.
void LeverFloatLayer::bind(const char* name, void (LeverFloatLayer::*onTap)()) {
    if (ui::Widget* button = widget(name)) {
        button->addTouchEventListener([this, onTap](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) (this->*onTap)();
        });
    }
}

// ---- Refreshing -----------------------------------------------------------------------------

void LeverFloatLayer::refreshAll() {
    refreshEnergy();
    refreshCoins();
    refreshCountdowns();
    refreshMetaButtons();
}

void LeverFloatLayer::refreshEnergy() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Energy may stand above the maximum, so this compares with >= and not ==: 7 of 5 is as full
    // as 5 of 5.
    const bool full = user->getEnergys() >= user->getMaxEnergys();
    // Full, the button is dimmed but still takes its taps (they say so): a tap that went
    // through would open the level lying under the bar.
    if (ui::Widget* button = widget("Button_energy")) {
        button->setBright(!full);
    }
    ui::Widget* count = widget("EnergyCount");
    setText(count, std::to_string(user->getEnergys()));
    if (count != nullptr) count->setVisible(!full);
    if (ui::Widget* timer = widget("BitmapLabel_timer")) {
        timer->setVisible(!full);
    }
    if (ui::Widget* fullMark = widget("Text_energyFull")) {
        fullMark->setVisible(full);
    }
}

void LeverFloatLayer::refreshCoins() { setText(widget("BitmapLabel_Coin"), std::to_string(CUserInfo::sharedUserInfo()->getCoins())); }

void LeverFloatLayer::refreshCountdowns() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Written even while refreshEnergy keeps the label hidden, so the time is already right when
    // the label appears.
    setText(widget("BitmapLabel_timer"), minutesText(static_cast<int>(user->getEnergySeconds())));
    const bool fullDay = user->getSecondFullEnergyLeft() > 0;
    if (ui::Widget* bg = widget("Bg_FullEnergyTime")) {
        bg->setVisible(fullDay);
    }
    if (fullDay) {
        setText(widget("LabelTimerFullEnergy"), hoursText(user->getSecondFullEnergyLeft()));
    }
    const bool gift = user->getTaskNoviceGift();
    ui::Widget* giftBg = widget("Bg_TaskGiftTime");
    // Must be read before setVisible below overwrites it; the comparison at the end needs the old
    // state.
    const bool wasShown = giftBg != nullptr && giftBg->isVisible();
    if (giftBg != nullptr) {
        giftBg->setVisible(gift);
    }
    if (gift) {
        setText(widget("LabelTimerTask"), hoursText(user->getSecondTaskGift()));
    }
    // The timer under the task button takes room in the stack, so the buttons below move only when
    // it appears or disappears, not on each tick of the countdown.
    if (giftBg != nullptr && wasShown != gift) {
        restackSideButtons();
    }
}

// Sign-in, challenge and tasks depend on the player's unlock progress, wheel and free gems on a
// loaded video. The stack is rebuilt last because it reads the visibility set here.
void LeverFloatLayer::refreshMetaButtons() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    ConfigManage* config = ConfigManage::getInstance();
    const ConfigLeverUnlock& gates = config->getLeverUnlock();
    const int unlocked = static_cast<int>(user->getUnlocks());
    show(widget("Button_Login"), gates.isUnlockByType(LEVER_UNLOCK_SIGN, unlocked));

    ui::Widget* copy = widget("Button_levers_copy");
    show(copy, gates.isUnlockByType(LEVER_UNLOCK_COPY_DLIC, unlocked));
    if (copy != nullptr) {
        if (Node* hint = copy->getChildByName("img_hint")) {
            // The hint marks something left to do: the challenge is not passed yet and at least
            // one play remains.
            hint->setVisible(!user->getCopyDlicPassed() && user->getCopyDlicPlayCount() > 0);
        }
    }
    ui::Widget* tasks = widget("Button_TaskNovice");
    ConfigTaskNovice& novice = config->getTaskNovice();
    // The task button goes away for good once all its rewards are collected, even though its level
    // gate is still open.
    show(tasks, gates.isUnlockByType(LEVER_UNLOCK_TASK_NOVICE, unlocked) && !novice.isRewardedAll());
    if (tasks != nullptr) {
        if (Node* hint = tasks->getChildByName("img_hint")) {
            hint->setVisible(novice.isRewardAvailable());
        }
    }
    show(widget("Button_Rotary"), MetaScreens::isVideoReady("rotary_mfzs"));
    show(widget("Button_FreeGem"), MetaScreens::isVideoReady("home_mfzs"));
    restackSideButtons();
}

// Walks the buttons from top to bottom and gives a place only to the visible ones. Example:
// activity hidden, tasks shown with its gift timer, wheel and free gems shown. Tasks stand at 990;
// the next place would be 885, but the timer pushes the wheel to 850, and free gems follow at 745.
// Without the timer they would stand at 885 and 780.
void LeverFloatLayer::restackSideButtons() {
    float y = kStackTop;
    bool dropNext = false;
    for (const char* name : {"Button_Activity", "Button_TaskNovice", "Button_Rotary", "Button_FreeGem"}) {
        ui::Widget* button = widget(name);
        if (button == nullptr || !button->isVisible()) {
            continue;
        }
        // The extra drop is applied when the next visible button is placed, so a hidden button in
        // between does not use it up.
        if (dropNext) {
            y -= kTaskTimerDrop;
            dropNext = false;
        }
        button->setPositionY(y);
        y -= kStackStep;
        // Compared as a string, since == on two char pointers would compare addresses and not the
        // text.
        if (std::string(name) == "Button_TaskNovice") {
            ui::Widget* timer = widget("Bg_TaskGiftTime");
            dropNext = timer != nullptr && timer->isVisible();
        }
    }
}

void LeverFloatLayer::hideFreeEnergy() {
    show(widget("Button_freeEnergy"), false);
}

// Minutes are not wrapped into hours: 3725 seconds give "62:05". A negative time shows as "00:00".
std::string LeverFloatLayer::minutesText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// Hours run on past a day: 3725 seconds give "01:02:05" and 90000 give "25:00:00". A negative time
// shows as zero.
std::string LeverFloatLayer::hoursText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// ---- Taps -----------------------------------------------------------------------------------

void LeverFloatLayer::onEnergy() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // The same test as in refreshEnergy, turned round, so the dimmed button gets the message and
    // the bright one the shop.
    if (user->getEnergys() < user->getMaxEnergys()) {
        MetaScreens::openEnergyShop(map_);
    } else {
        MetaScreens::toastText("energy_full");
    }
}

void LeverFloatLayer::onBack() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    ScreenRoutes::goHome(true);
}

void LeverFloatLayer::onLogin() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openSignIn(map_);
}

void LeverFloatLayer::onChallenge() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openChallengeMap(map_);
}

void LeverFloatLayer::onTasks() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openTaskNovice(map_);
}

void LeverFloatLayer::onRotary() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openRotary(map_);  // with its analytics tap and interstitial
}

void LeverFloatLayer::onFreeGem() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openFreeGem(map_, false);
}

void LeverFloatLayer::onFreeEnergy() { MetaScreens::openFreeEnergy(map_); }

void LeverFloatLayer::onActivity() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    MetaScreens::openActivity();
}
