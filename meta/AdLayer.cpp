/*
 * Offers a gift before a level and hands the level's start callback on through whichever button is
 * pressed. Play runs the callback itself, while opening the gift passes it to the reward popup, so
 * the level waits for that popup to close. Both paths empty the stored callback and close this
 * popup, and leaving the screen closes the banner.
 */
#include "meta/AdLayer.h"

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/UITextBMFont.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"
#include "meta/RotaryResultLayer.h"

AdLayer* AdLayer::create(int level, std::function<void()> onContinue) {
    auto* gift = new AdLayer();
    if (!gift->initWith(level, std::move(onContinue))) {
        delete gift;
        return nullptr;
    }
    gift->autorelease();
    return gift;
}

int AdLayer::getCountByGiftType(int type) {
    switch (type) {
        case 1: case 3: return 10;
        case 5: return 5;
        default: return 1;
    }
}

bool AdLayer::initWith(int level, std::function<void()> onContinue) {
    if (!engine::Layer::init()) return false;
    level_ = level;
    onContinue_ = std::move(onContinue);
    if (!initPopup("ad", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_Play", [this] { onPlay(); });
    onButton("Button_openAd", [this] { onOpenAd(); });
    if (engine::ui::Widget* circle = widget("Image_Circle")) {
        circle->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));
    }
    if (auto* label = widget<engine::ui::TextBMFont>("level_Label")) label->setString(std::to_string(level));
    if (engine::ui::Widget* play = widget("Button_Play")) {
        play->setOpacity(0);
        play->runAction(engine::FadeIn::create(0.33f));
    }
    // Comes last, so a setup that failed further up has opened no banner.
    MetaServices::openBanner(kBanner);
    return true;
}

void AdLayer::onPlay() {
    if (isClosing()) return;
    // Moved to a local so that it no longer depends on this popup once closing starts. The null
    // after it is needed because a moved-from std::function has no defined content.
    std::function<void()> go = std::move(onContinue_);
    onContinue_ = nullptr;
    closePopup();
    if (go) go();
}

void AdLayer::onOpenAd() {
    if (isClosing()) return;
    MetaServices::openInterstitial("gift_reward");
    // The drawn type also sets the amount: type 3 gives 10, type 5 gives 5, type 2 gives 1.
    const int type = OffersHeler::getLotteryRewardType();
    auto* popup = RotaryResultLayer::create(type, getCountByGiftType(type), false, false);
    std::function<void()> go = std::move(onContinue_);
    onContinue_ = nullptr;
    popup->setOnClose(go);
    if (getParent() != nullptr) getParent()->addChild(popup, kRewardZ);
    closePopup();
}

void AdLayer::onExit() {
    MetaServices::closeAd(kBanner);
    MetaPopup::onExit();
}
