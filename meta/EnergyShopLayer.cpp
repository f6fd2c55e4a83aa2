/*
 * Shows the player's energy with the countdown to the next one, and sells a single fixed offer.
 * Setup wires the buttons and ends with a refresh, which rereads the profile on every call and
 * keeps no copy of its own. Buying compares the player's coins with the order's price, leaves the
 * order itself to the main screen and then closes the shop.
 */
#include "meta/EnergyShopLayer.h"

#include <cstdio>

#include "common/MainLayer.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UITextBMFont.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "player/CUserInfo.h"
#include "player/GC_Tool.h"
#include "player/GameConfig.h"

EnergyShopLayer* EnergyShopLayer::create() {
    auto* shop = new EnergyShopLayer();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

bool EnergyShopLayer::init() {
    if (!engine::Layer::init()) return false;
    if (!initPopup("energy_shop", layoutName(kLayout), kVeilAlpha)) return false;
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_ok", [this] { buy(); });
    if (engine::ui::Widget* ok = widget("Button_ok")) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
        auto* glow = engine::Armature::create("shousi_UI_tongyong");
        glow->getAnimation()->play("anniu_guang");
        // The glow is a child of the button, so half the button's size is its middle. The hand
        // below goes to the button's parent and therefore starts from the button's position
        // instead.
        glow->setPosition(ok->getContentSize().width / 2, ok->getContentSize().height / 2);
        ok->addChild(glow, 1);
        // A pointing hand after five seconds of doubt.
        scheduleOnce([ok](float) {
            auto* hand = engine::Armature::create("shousi_UI_tongyong");
            hand->getAnimation()->play("shouzhi");
            hand->setPosition(ok->getPositionX() + 60, ok->getPositionY() - 40);
            ok->getParent()->addChild(hand, 10);
        }, 5.0f, "EnergyShopLayer.hand");
    }
    refresh();
    return true;
}

void EnergyShopLayer::refresh() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    char text[24];
    std::snprintf(text, sizeof text, "*%u", user->getEnergys());
    if (auto* energy = widget<engine::ui::TextBMFont>("BitmapLabel_energys")) energy->setString(text);
    if (auto* timer = widget<engine::ui::TextBMFont>("BitmapLabel_timer")) {
        // At the maximum or above it there is nothing to count down: with a maximum of 5, energy 4
        // shows the timer and 5 hides it.
        const bool below = user->getEnergys() < user->getMaxEnergys();
        timer->setVisible(below);
        timer->setString(GC_Tool::energyTimeText(static_cast<int>(user->getEnergySeconds())));
        if (engine::ui::Widget* next = widget("Label_next")) next->setVisible(below);
    }
}

void EnergyShopLayer::buy() {
    if (isClosing()) return;
    // Counted before the checks, so taps that buy nothing are recorded too.
    MetaServices::event("tap_map", "life_buy");
    const OrderInfo* order = GameConfig::sharedConfig()->getOrderInfoByIndex(kOrder);
    MainLayer* screen = MainLayer::getInstance();
    // Without a screen or an order the shop stays open; the other two outcomes close it.
    if (screen == nullptr || order == nullptr) return;
    // Having exactly the price is enough: at 17, 16 coins bring the toast and 17 place the order.
    if (CUserInfo::sharedUserInfo()->getCoins() < static_cast<unsigned>(order->price)) {
        MetaServices::toast(MetaServices::text("gem_short"));
    } else {
        screen->orderByIndex(kOrder);
    }
    closePopup();
}
