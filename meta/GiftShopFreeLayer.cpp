/*
 * Offers gems for watching a video, and can do so several times while it stays open. A check every
 * two seconds asks whether a video is available and stores the result, which drives the look of
 * the button and the hand and decides whether a press is accepted. A watched video grants the
 * gems, lowers the player's count of free videos and refreshes at once.
 */
#include "meta/GiftShopFreeLayer.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "player/CUserInfo.h"
#include "player/RewardGrant.h"

GiftShopFreeLayer* GiftShopFreeLayer::create(bool fromHome) {
    auto* popup = new GiftShopFreeLayer();
    if (!popup->initWith(fromHome)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool GiftShopFreeLayer::initWith(bool fromHome) {
    if (!engine::Layer::init()) return false;
    fromHome_ = fromHome;
    if (!initPopup("gift_shop_free", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_get", [this] { onGet(); }, false);

    auto* data = engine::ArmatureDataManager::getInstance();
    data->addArmatureFileInfo("armature/UI_zuanshi/UI_zuanshi.ExportJson");
    data->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
    auto* gem = engine::Armature::create("UI_zuanshi");
    gem->setPosition(220, 563);
    gem->getAnimation()->play("UI_zuanshi");
    layout_->addChild(gem, 4);
    if (engine::ui::Widget* get = widget("Button_get")) {
        get->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::ScaleTo::create(0.4f, 1.08f), engine::ScaleTo::create(0.4f, 1.0f)})));
        auto* hand = engine::Armature::create("shousi_UI_tongyong");
        hand->getAnimation()->play("shouzhi");
        hand->setPosition(get->getPositionX() + 104, get->getPositionY() - 27);
        get->getParent()->addChild(hand, 10);
        // Stored before the first refresh below, which shows or hides the hand along with the
        // button.
        hand_ = hand;
    }
    for (const char* hidden : {"BitmapLabel_LeftCount", "Image_20"}) {
        if (engine::ui::Widget* w = widget(hidden)) w->setVisible(false);
    }
    refresh();
    // The first timed check comes after two seconds, so the direct call above sets the opening
    // state.
    schedule([this](float) { refresh(); }, 2.0f, "GiftShopFreeLayer.check");
    return true;
}

void GiftShopFreeLayer::refresh() {
    getOn_ = MetaServices::isVideoAvailable(kPlacement);
    setButtonOn(widget("Button_get"), getOn_);
    if (hand_ != nullptr) hand_->setVisible(getOn_);
    const int left = MetaServices::videoCountLeft();
    // A negative number left is written as 20, while 0 stays 0.
    if (auto* count = widget<engine::ui::TextBMFont>("BitmapLabel_LeftCount")) count->setString(std::to_string(left < 0 ? 20 : left));
}

void GiftShopFreeLayer::onGet() {
    // Relies on the last refresh, so availability can be up to two seconds old here.
    if (!getOn_ || isClosing()) return;
    MetaServices::event(fromHome_ ? "tap_title" : "tap_map", "free_receive");
    // Closing is blocked for five seconds while the video is being opened. The timer gives the
    // button back whether or not a video was shown.
    setButtonOn(widget("Button_close"), false);
    scheduleOnce([this](float) { setButtonOn(widget("Button_close"), true); }, 5.0f, "GiftShopFreeLayer.close");
    MetaServices::openVideo(kPlacement, [this](bool watched) {
        if (watched) onVideoWatched();
    }, lifeToken());
}

void GiftShopFreeLayer::onVideoWatched() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Lowering the count is handed to the grant as a step of its own, so that reward and count go
    // through one call.
    grantRewardRecorded(1, kGems, false, [user] { user->setVideoPlayFreeCount(user->getVideoPlayFreeCount() - 1); });
    refresh();
    char text[160];
    // The translated text is itself the format, so it must hold exactly one integer placeholder
    // for the gems. Longer texts are cut at 159 bytes.
    std::snprintf(text, sizeof text, MetaServices::text("hdzs_ok").c_str(), kGems);
    MetaServices::toast(text);
    MetaServices::bonusGems(kGems, 8);
}
