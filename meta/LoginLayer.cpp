/*
 * Shows the sign-in cycle as day cells and turns a press of the claim button into a reward.
 * Building the popup fills view_ and draws the cells from it; a press asks DailySignIn again for
 * the current day, keeps the outcome in claim_, redraws the claimed cell and opens the reward
 * popup. An already claimed day and a fresh claim both end in closeDialog, whose catcher_ flag
 * also blocks further claims.
 */
#include "meta/LoginLayer.h"

#include <algorithm>

#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/UILayout.h"
#include "engine/UIWidget.h"
#include "engine/UserDefault.h"
#include "meta/MetaServices.h"
#include "meta/RotaryResultLayer.h"

namespace {
constexpr const char* kTodayMark = "today";
constexpr int kCatcherZ = 100;
}  // namespace

LoginLayer* LoginLayer::create() {
    auto* popup = new LoginLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool LoginLayer::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("login", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    // onClickLogin plays the tap sound itself, so the button's own sound is turned off to keep it
    // from playing twice.
    onButton("Button_Login", [this] { onClickLogin(); }, false);
    if (engine::ui::Widget* claim = widget("Button_Login")) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
        auto* glow = engine::Armature::create("shousi_UI_tongyong");
        glow->getAnimation()->play("anniu_guang");
        glow->setPosition(claim->getContentSize().width / 2, claim->getContentSize().height / 2);
        claim->addChild(glow, 1);
    }
    // Has to follow initPopup, because the cells are looked up in the layout, and to come before
    // the claimedToday check below, because it fills view_.
    initAllContent();
    // Offered once (after its gate, or from its button), the sign-in opens by itself on the first
    // map entry of each later day; and it has been offered today.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("FirstPlayGameTY_2", false);
    store->setStringForKey("LAST_PLAY_TIME_DATE_KEYTY_2", CalendarDay::today().date);
    if (view_.claimedToday) {
        setButtonOn(widget("Button_Login"), false);
        closeDialog();
    }
    return true;
}

// Draws a named picture at the centre of a day cell, shifted up by dy. A child already bearing
// that name is removed first, so drawing again replaces the picture instead of stacking a second
// one. A cell the layout lacks is skipped.
void LoginLayer::markCell(int cell, const std::string& picture, int z, const std::string& name, float dy) {
    engine::ui::Widget* day = widget("Image_day_" + std::to_string(cell));
    if (day == nullptr) return;
    day->removeChildByName(name);
    auto* mark = engine::Sprite::create(picture);
    mark->setName(name);
    mark->setPosition(day->getContentSize().width / 2, day->getContentSize().height / 2 + dy);
    day->addChild(mark, z);
}

void LoginLayer::initAllContent() {
    view_ = DailySignIn::refresh(CalendarDay::today());
    for (int cell = 1; cell <= view_.count && cell <= DailySignIn::kCycleDays; ++cell) {
        markCell(cell, "GUI/login/MRQD_yiling.png", 4, "claimed");
        markCell(cell, "GUI/login/MRQD_duigou.png", 5, "tick", -5);
    }
    // With 3 days claimed, cells 1 to 3 have just been ticked and todayCell gets the ordinary
    // mark; with 6 claimed, the mark uses the picture for the seventh day.
    if (!view_.claimedToday) {
        markCell(view_.todayCell, view_.count == 6 ? "GUI/login/MRQD_7day_di2.png" : "GUI/login/MRQD_dangtian.png", 2,
                 kTodayMark);
    }
}

void LoginLayer::onClickLogin() {
    GC_PLAY_EFFECT("sounds/tap.mp3", false);
    // Once the catcher is up or the popup is closing, a press does nothing beyond its sound.
    if (catcher_ || isClosing()) return;
    // One reading of the clock decides the claim's day.
    const CalendarDay today = CalendarDay::today();
    if (DailySignIn::isClaimed(today)) {
        MetaServices::toast(MetaServices::text("login_error"));
        return;
    }
    setButtonOn(widget("Button_Login"), false);
    claim_ = DailySignIn::claim(today);
    if (!claim_.granted) return;
    const int cell = claim_.day;
    // If the popup stayed open past midnight, the cell marked at opening can differ from the one
    // now claimed, so the mark is taken off both.
    if (engine::ui::Widget* old = widget("Image_day_" + std::to_string(view_.todayCell))) old->removeChildByName(kTodayMark);
    if (engine::ui::Widget* day = widget("Image_day_" + std::to_string(cell))) {
        day->removeChildByName(kTodayMark);
        markCell(cell, cell == 7 ? "GUI/login/MRQD_7day_di3.png" : "GUI/login/MRQD_yiling.png", 3, "claimed");
        markCell(cell, "GUI/login/MRQD_duigou.png", 4, "tick", -5);
        if (engine::Node* tick = day->getChildByName("tick")) {
            // The tick starts at double size, shrinks to 0.9 in 0.5 s, swings to 1.1 and settles
            // at 1.0, which takes 0.7 s in all.
            tick->setScale(2.0f);
            tick->runAction(engine::Sequence::create({engine::ScaleTo::create(0.5f, 0.9f), engine::ScaleTo::create(0.1f, 1.1f),
                                                      engine::ScaleTo::create(0.1f, 1.0f)}));
        }
    }
    view_.count = cell;
    view_.claimedToday = true;
    closeDialog();
    showResult();
    MetaServices::event("tap_signin", "signin");
    sendClaimEvents(cell);
}

// The amounts are written out per day and not read from claim_.grant, so they do not follow a
// change made to the grant. Day 7 makes three calls, for 70 gems, a bomb and a hammer; a day
// outside 1 to 7 sends nothing.
void LoginLayer::sendClaimEvents(int day) {
    switch (day) {
        case 1: MetaServices::bonusGems(20, 10); break;
        case 2: MetaServices::bonusItem("hammer", 1, 13); break;
        case 3: MetaServices::bonusGems(50, 10); break;
        case 4: MetaServices::bonusItem("refresh", 1, 13); break;
        case 5: MetaServices::bonusItem("bomb", 1, 13); break;
        case 6: MetaServices::bonusItem("dyeing", 1, 13); break;
        case 7:
            MetaServices::bonusGems(70, 10);
            MetaServices::bonusItem("bomb", 1, 13);
            MetaServices::bonusItem("hammer", 1, 13);
            break;
        default: break;
    }
}

void LoginLayer::showResult() {
    if (!claim_.granted) return;
    engine::Node* parent = getParent() != nullptr ? getParent() : this;
    // As a child of the parent, the reward popup stays when this one is removed. It is placed
    // above this popup: with this one at z 50 it goes to 666, with this one at 700 it goes to 701.
    parent->addChild(RotaryResultLayer::createGranted(claim_.grant, false), std::max(kRewardZ, getLocalZOrder() + 1));
}

void LoginLayer::closeDialog() {
    if (catcher_) return;
    catcher_ = true;
    auto* catcher = engine::Node::create();
    catcher->setName("catcher");
    // The catcher lies above the layout, which initPopup adds at z 1, and its listener follows the
    // scene graph, so it gets a touch before the buttons do.
    addChild(catcher, kCatcherZ);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch; without that onTouchEnded would not be called, and the
    // popup closes there, when the finger lifts.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { closePopup(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, catcher);
    engine::Director::getInstance()->getKeyboardFocus()->addTapAnywhere(catcher, "tap_close", panelShown());
}
