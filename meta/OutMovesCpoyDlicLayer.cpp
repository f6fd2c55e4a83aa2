/*
 * Offers extra moves for gems when a challenge level has run out of them, over a strip of stages
 * that shows how far the player has come. initWith stores the level and the callback, then loads
 * the layout, ties the buttons and draws the strip. The popup ends in one of two ways: buy closes
 * it after a successful order, giveUp closes it and calls `onGiveUp_`.
 */
#include "meta/OutMovesCpoyDlicLayer.h"

#include <cstdio>

#include "common/MainLayer.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"
#include "engine/UIHelper.h"
#include "engine/UIImageView.h"
#include "engine/UITextAtlas.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "player/CUserInfo.h"
#include "player/GameConfig.h"

OutMovesCpoyDlicLayer* OutMovesCpoyDlicLayer::create(int level, std::function<void()> onGiveUp) {
    auto* offer = new OutMovesCpoyDlicLayer();
    if (!offer->initWith(level, std::move(onGiveUp))) {
        delete offer;
        return nullptr;
    }
    offer->autorelease();
    return offer;
}

// The 1-based place of the level in the strip. Levels 5, 6 and 7 get places 3, 4 and 5, so
// windowStart gives 3 for all of them and the marker moves; from 7 on the place stays 5 and the
// strip moves instead (level 8 starts at 4).
int OutMovesCpoyDlicLayer::placeInWindow(int level) {
    if (level < 4) return level < 1 ? 1 : level;
    if (level >= 7) return 5;
    if (level == 6) return 4;
    return 3;
}

int OutMovesCpoyDlicLayer::windowStart(int level) { return level - placeInWindow(level) + 1; }

bool OutMovesCpoyDlicLayer::initWith(int level, std::function<void()> onGiveUp) {
    if (!engine::Layer::init()) return false;
    level_ = level;
    onGiveUp_ = std::move(onGiveUp);
    if (!initPopup("out_moves_cpoy_dlic", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_buy", [this] { buy(); });
    onButton("Button_close", [this] { giveUp(); });
    const OrderInfo* order = GameConfig::sharedConfig()->getOrderInfoByIndex(kOrder);
    // The 38 is only a text for the label when the order is not configured; buy refuses in that
    // case.
    setText(widget("AtlasLabel_cost"), std::to_string(order != nullptr ? order->price : 38));
    buildStrip();
    MetaServices::openInterstitial("level_fail");
    return true;
}

void OutMovesCpoyDlicLayer::buildStrip() {
    const int first = windowStart(level_);
    for (int i = 0; i < kStages; ++i) {
        const int level = first + i;
        engine::ui::Widget* stage = widget("img_level_" + std::to_string(i));
        if (stage == nullptr) continue;
        auto* picture = engine::ui::Helper::seekWidgetByName<engine::ui::ImageView>(stage, "img_stage");
        engine::ui::Widget* select = engine::ui::Helper::seekWidgetByName(stage, "img_select");
        // With `level_` 6 the strip starts at 3: levels 3 to 5 show `img_select`, 6 is enlarged
        // and gets the cat, and later ones take the second picture.
        const bool reached = level <= level_;
        if (picture != nullptr) {
            picture->loadTexture(reached ? "GUI/leverCopy/MWZL_xgk_1.png" : "GUI/leverCopy/MWZL_xgk_2.png");
            if (level == level_) picture->setScale(1.4f);
        }
        if (select != nullptr) select->setVisible(level < level_);
        char name[64];
        std::snprintf(name, sizeof name, "GUI/leverCopy/num/MWZL_sz_%d.png", level);
        auto* number = engine::Sprite::create(name);
        number->setName("number");
        number->setPosition(stage->getContentSize().width / 2, -8);
        stage->addChild(number, 3);
        if (level == level_) {
            if (engine::ui::Widget* cat = widget("img_cat")) {
                cat->setScale(0.9f);
                cat->setPosition(stage->getPosition() + engine::Vec2(-6, 80));
                // The two moves cancel out, so the cat bobs without drifting.
                cat->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    {engine::MoveBy::create(0.5f, {0, 10}), engine::MoveBy::create(0.5f, {0, -10})})));
            }
        }
    }
}

void OutMovesCpoyDlicLayer::buy() {
    if (isClosing()) return;
    // Sent before the checks, so it counts taps and not purchases.
    MetaServices::event("tap_delicious", "morestep5");
    MainLayer* screen = MainLayer::getInstance();
    const OrderInfo* order = GameConfig::sharedConfig()->getOrderInfoByIndex(kOrder);
    if (screen == nullptr || order == nullptr ||
        CUserInfo::sharedUserInfo()->getCoins() < static_cast<unsigned>(order->price)) {
        MetaServices::toast(MetaServices::text("gem_short"));
        return;
    }
    // The popup stays open when the order fails, so the player can try again or give up. A
    // purchase does not call `onGiveUp_`.
    if (screen->orderByIndex(kOrder) > 0) closePopup();
}

void OutMovesCpoyDlicLayer::giveUp() {
    if (isClosing()) return;
    // The callback is taken out and the member cleared, so it can run only once and the call does
    // not depend on the popup. It runs right after closePopup, without waiting for the shrink to
    // end.
    std::function<void()> call = std::move(onGiveUp_);
    onGiveUp_ = nullptr;
    closePopup();
    if (call) call();
}
