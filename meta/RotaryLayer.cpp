/*
 * Runs the prize wheel from tap to prize. onClickStart lets LuckyWheel decide the result and keeps
 * it in spin_; the lamp then merely acts it out, stepped by a timer through updateRotary. When the
 * lamp stops, showReward opens the result popup or, on the video cell, a video, and each outcome
 * ends in readyRotary, which frees the wheel for another spin. spinning_ blocks a second start
 * during all this, and countersFrozen_ keeps the prize out of the counters until the lamp has
 * landed.
 */
#include "meta/RotaryLayer.h"

#include <cstdio>

#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "engine/UIWidget.h"
#include "meta/EnergyShopLayer.h"
#include "meta/MetaScreens.h"
#include "meta/MetaServices.h"
#include "meta/RotaryResultLayer.h"
#include "player/CUserInfo.h"
#include "player/GC_Tool.h"

namespace {

constexpr const char* kCatFile = "armature/UI_zhuanpan_cat/UI_zhuanpan_cat.ExportJson";
constexpr const char* kFireworksFile = "armature/UI_zhuanpan_cat_lizi/UI_zhuanpan_cat_lizi.ExportJson";
constexpr const char* kHandFile = "armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson";
constexpr const char* kLampKey = "RotaryLayer.lamp";
constexpr const char* kLightsKey = "RotaryLayer.lights";

// A null widget fails the cast as well, so callers pass widget() results unchecked.
void setLabel(engine::ui::Widget* w, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(w)) label->setString(text);
}

std::string starred(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "*%d", n);
    return text;
}

}  // namespace

RotaryLayer* RotaryLayer::open(engine::Node* parent) {
    // The tag keeps one wheel per parent; a second call returns null before the event and
    // interstitial calls.
    if (parent == nullptr || parent->getChildByTag(kTag) != nullptr) return nullptr;
    MetaServices::event("tap_map", "wheel");
    MetaServices::openInterstitial("rotary");
    RotaryLayer* wheel = create();
    if (wheel != nullptr) parent->addChild(wheel, MetaScreens::kZPopup, kTag);
    return wheel;
}

RotaryLayer* RotaryLayer::create() {
    auto* wheel = new RotaryLayer();
    if (!wheel->init()) {
        delete wheel;
        return nullptr;
    }
    wheel->autorelease();
    return wheel;
}

// The observers capture this, so they must be gone before the object is.
RotaryLayer::~RotaryLayer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

bool RotaryLayer::init() {
    if (!engine::Layer::init()) return false;
    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, MSG_CHANGE_COIN, [this](engine::Ref*) { refreshCounters(); });
    center->addObserver(this, MSG_CHANGE_ENERGY, [this](engine::Ref*) { refreshCounters(); });
    // Loaded ahead of the cell labels and the start button, which both read the table below.
    table_.load();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* backdrop = engine::Sprite::create("GUI/rotary/zp_bj.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop, -2);
    if (!initPopup("rotary", layoutName(kLayout), 0, false)) return false;

    onButton("Button_Chou", [this] { onClickStart(); });
    onButton("Button_Close", [this] { closeWheel(); }, false);
    onButton("Button_back", [this] { closeWheel(); }, false);
    onButton("Button_currentEnergy", [this] {
        CUserInfo* user = CUserInfo::sharedUserInfo();
        if (user->getEnergys() < user->getMaxEnergys()) {
            engine::Node* host = getParent() != nullptr ? getParent() : this;
            if (host->getChildByTag(kEnergyShopTag) == nullptr) openOver(EnergyShopLayer::create(), kEnergyShopTag);
        } else {
            MetaServices::toast(MetaServices::text("energy_full"));
        }
    });
    // The cells' amounts; a cell that hands out nothing shows none.
    for (int cell = 0; cell < LotteryConfig::kCells; ++cell) {
        engine::ui::Widget* label = widget("BitmapLabel_RewardLabel" + std::to_string(cell));
        const int amount = table_.amountOf(cell);
        setLabel(label, starred(amount));
        // Type 6 is a reward that grants nothing, so its cell stays blank even with an amount in
        // the table.
        if (label != nullptr) label->setVisible(amount > 0 && LotteryConfig::rewardTypeOf(cell) != 6);
    }
    // A spin costs no gems, so the wheel shows no price.
    if (engine::ui::Widget* cost = widget("cost_label")) cost->setVisible(false);

    auto* data = engine::ArmatureDataManager::getInstance();
    data->addArmatureFileInfo(kCatFile);
    data->addArmatureFileInfo(kFireworksFile);
    data->addArmatureFileInfo(kHandFile);
    cat_ = engine::Armature::create("UI_zhuanpan_cat");
    cat_->setPosition(118, 262);
    layout_->addChild(cat_, 6);
    cat_->getAnimation()->setMovementEventCallFunc([this](engine::Armature*, engine::MovementEventType type, const std::string& id) {
        // Movements other than stand fall back to stand when they end, which covers both come and
        // cheer. Without the id test stand would be restarted by its own events.
        if (type != engine::MovementEventType::START && id != "stand") cat_->getAnimation()->play("stand");
    });
    cat_->getAnimation()->play("come");
    if (engine::ui::Widget* start = widget("Button_Chou")) {
        auto* hand = engine::Armature::create("shousi_UI_tongyong");
        hand->getAnimation()->play("shouzhi");
        hand->setPosition(start->getPositionX() + 150, start->getPositionY() - 10);
        layout_->addChild(hand, 8);
        hand_ = hand;
    }

    // Painted once here so that the screen does not wait for the timers below, the start button's
    // being 2 s apart.
    lightCell(lamp_.litCell());
    refreshCounters();
    refreshStartButton();
    refreshTimer();
    blinkLights(0.7f);
    schedule([this](float dt) { updateRotary(dt); }, RotaryLamp::kTick, kLampKey);
    // Polled because the date and the video's availability can change without any tap or
    // notification handled here.
    schedule([this](float) { refreshStartButton(); }, 2.0f, "RotaryLayer.start");
    schedule([this](float) { refreshTimer(); }, 1.0f, "RotaryLayer.timer");
    return true;
}

void RotaryLayer::refreshCounters() {
    if (countersFrozen_) return;  // the prize is already in; the counters wait for the lamp
    CUserInfo* user = CUserInfo::sharedUserInfo();
    setLabel(widget("BitmapLabel_currentCoin"), std::to_string(user->getCoins()));
    setLabel(widget("BitmapLabel_currentEnergy"), std::to_string(user->getEnergys()));
    refreshTimer();
}

void RotaryLayer::refreshTimer() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    const bool below = user->getEnergys() < user->getMaxEnergys();
    if (engine::ui::Widget* timer = widget("BitmapLabel_timer")) {
        timer->setVisible(below);
        if (below) setLabel(timer, GC_Tool::energyTimeText(static_cast<int>(user->getEnergySeconds())));
    }
    engine::Node* host = getParent() != nullptr ? getParent() : this;
    if (auto* shop = dynamic_cast<EnergyShopLayer*>(host->getChildByTag(kEnergyShopTag))) shop->refresh();
}

void RotaryLayer::refreshStartButton() {
    const int left = LuckyWheel::spinsLeft(CalendarDay::today());
    setLabel(widget("Video_left_count"), std::to_string(left));
    const bool on = !spinning_ && left > 0 && table_.isUsable() && MetaServices::isVideoAvailable(kVideoPlacement);
    setButtonOn(widget("Button_Chou"), on);
    if (hand_ != nullptr) hand_->setVisible(on);
}

void RotaryLayer::lightCell(int cell) {
    for (int c = 0; c < LotteryConfig::kCells; ++c) {
        // A cell looks lit when its cover is hidden, so one cover is off at a time.
        if (engine::ui::Widget* cover = widget("img_cover_" + std::to_string(c))) cover->setVisible(c != cell);
    }
}

void RotaryLayer::blinkLights(float interval) {
    // The old timer goes first so that the new interval replaces it: 0.7 s at rest, 0.1 s asked
    // for during a spin.
    unschedule(kLightsKey);
    auto flip = [this](float) {
        engine::ui::Widget* a = widget("Light_1");
        engine::ui::Widget* b = widget("Light_2");
        if (a == nullptr || b == nullptr) return;
        const bool first = a->isVisible();
        a->setVisible(!first);
        b->setVisible(first);
    };
    // With reduced motion the lamps never blink faster than three times a second.
    schedule(flip, ComfortSettings::get().blinkInterval(interval), kLightsKey);
}

void RotaryLayer::onClickStart() {
    if (spinning_) return;
    const CalendarDay today = CalendarDay::today();
    // Checked again here since the button's state may be up to 2 s old, for instance just past
    // midnight.
    if (LuckyWheel::spinsLeft(today) <= 0) return;
    countersFrozen_ = true;  // the prize reaches the profile now; the counters show it later
    // Must come after the freeze, as a change of coins or energy in here can notify
    // refreshCounters at once.
    spin_ = LuckyWheel::spin(table_, today);
    if (!spin_.started) {
        countersFrozen_ = false;  // a refused table is logged by the wheel
        return;
    }
    spinning_ = true;
    refreshStartButton();
    MetaServices::event("tap_wheel", "start");
    lamp_.start(spin_.cell);
    blinkLights(0.1f);
}

void RotaryLayer::updateRotary(float dt) {
    const RotaryLamp::Event event = lamp_.update(dt);
    if (event == RotaryLamp::Event::None) return;
    // Both Stepped and Stopped repaint, as a last step may arrive in the same update as the stop.
    lightCell(lamp_.litCell());
    if (event == RotaryLamp::Event::Stepped) {
        GC_PLAY_EFFECT("sounds/Wheel_move.mp3", false);
        return;
    }
    GC_PLAY_EFFECT("sounds/Wheel_end.mp3", false);
    scheduleOnce([this](float) { showReward(); }, 0.2f, "RotaryLayer.reward");
}

void RotaryLayer::showReward() {
    blinkLights(0.7f);
    // Thawed before the refresh, which would otherwise return at its first line.
    countersFrozen_ = false;
    refreshCounters();
    // Cells 2, 4, 6 and 7 make no bonusItem call. The life cell passes the amount of this spin;
    // the other three pass 1.
    switch (spin_.cell) {
        case 0: MetaServices::bonusItem("bomb", 1, 12); break;
        case 1: MetaServices::bonusItem("dyeing", 1, 12); break;
        case 3: MetaServices::bonusItem("life", spin_.amount, 12); break;
        case 5: MetaServices::bonusItem("hammer", 1, 12); break;
        default: break;
    }
    if (spin_.cell == LotteryConfig::kVideoCell) {
        if (!MetaServices::isVideoAvailable(kVideoPlacement)) {
            // No video to watch after all: nothing is granted, and the wheel can spin again.
            readyRotary();
            return;
        }
        // The close buttons are locked for 5 s from here; the timer lifts the lock whatever the
        // video does.
        setClosable(false);
        scheduleOnce([this](float) { setClosable(true); }, 5.0f, "RotaryLayer.closable");
        MetaServices::openVideo(kVideoPlacement, [this](bool watched) {
            if (watched) {
                successVideoAd();
            } else {
                readyRotary();  // nothing granted; the spin was the day's, the gems never came
            }
        }, lifeToken());
        return;
    }
    // Takes the stored result of the spin. Until this popup closes, spinning_ stays set and the
    // start button off.
    auto* popup = RotaryResultLayer::createGranted(spin_.grant, true);
    // The popup sits on the screen beside the wheel; it may outlive it by a frame.
    popup->setOnCheer([this, life = lifeToken()] {
        if (!life.expired()) cheer();
    });
    popup->setOnClose([this, life = lifeToken()] {
        if (!life.expired()) readyRotary();
    });
    openOver(popup);
}

void RotaryLayer::successVideoAd() {
    // The same 10 goes to the grant, the bonus call and the toast, so the three have to change
    // together. readyRotary then redraws the counters.
    grantReward(1, 10, false);
    MetaServices::bonusGems(10, 8);
    char text[160];
    std::snprintf(text, sizeof text, MetaServices::text("hdzs_ok").c_str(), 10);
    MetaServices::toast(text);
    readyRotary();
}

void RotaryLayer::readyRotary() {
    // Cleared before refreshStartButton, which reads it. The lamp leaves its stopped state and
    // idles on from the cell it landed on.
    spinning_ = false;
    countersFrozen_ = false;
    lamp_.ready();
    refreshCounters();
    refreshStartButton();
}

void RotaryLayer::cheer() {
    GC_PLAY_EFFECT("sounds/Fireworks_01.mp3", false);
    if (cat_ == nullptr) return;
    cat_->getAnimation()->play("cheer");
    auto* fireworks = engine::Armature::create("UI_zhuanpan_cat_lizi");
    fireworks->setPosition(cat_->getPosition());
    layout_->addChild(fireworks, 7);
    fireworks->getAnimation()->setMovementEventCallFunc([](engine::Armature* a, engine::MovementEventType type, const std::string&) {
        // Each burst removes itself once its movement ends, so repeated cheers do not pile up.
        if (type != engine::MovementEventType::START) a->removeFromParent();
    });
    fireworks->getAnimation()->play("yanhua");
}

void RotaryLayer::setClosable(bool on) {
    closable_ = on;
    setButtonOn(widget("Button_Close"), on);
    setButtonOn(widget("Button_back"), on);
}

void RotaryLayer::closeWheel() {
    // Closing in mid-spin is allowed, since spinning_ is not tested here; the lock is for the
    // video.
    if (!closable_ || isClosing()) return;
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    unschedule(kLampKey);
    // Goes at once, without a closing animation. The object may be gone after this, so nothing
    // below may use a member.
    removeFromParent();
    MetaServices::openInterstitial("rotary_close");
}
