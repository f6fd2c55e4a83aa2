/*
 * Holds what the full-screen screens share: the energy countdown, the gem orders, scene building
 * and saving. Building a screen makes it the current one, and MainLooper then ticks its mainLoop,
 * which counts the profile's seconds down. Regained energy and bought orders are announced as
 * queued messages, so the current screen hears of them through handleMessage. The toast texts and
 * the order analytics pass through two optional hooks shared by all screens.
 */
#include "common/MainLayer.h"

#include "common/MainLooper.h"
#include "common/SoundPlayer.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/GameConfig.h"
#include "player/PlayerSave.h"

MainLayer* MainLayer::m_pInstance = nullptr;

namespace {

// A function-local static is built on first use, so the hook is ready however early the start-up
// code sets it.
std::function<std::string(const std::string&)>& textLookup() {
    static std::function<std::string(const std::string&)> lookup;
    return lookup;
}

std::function<void(const std::string&, int, int)>& orderEventHook() {
    static std::function<void(const std::string&, int, int)> hook;
    return hook;
}

std::string textFor(const std::string& key) { return textLookup() ? textLookup()(key) : key; }

void showToast(const std::string& key) {
    if (common::Toast* toast = common::Toast::makeText(engine::Director::getInstance()->getRunningScene(), textFor(key), 1)) {
        toast->show();
    }
}
}  // namespace

MainLayer::MainLayer() { m_pInstance = this; }

MainLayer::~MainLayer() {
    PlayerSave::saveProgress();  // profile and level list in one write
    // A screen that is gone must not receive the tick or messages.
    if (m_pInstance == this) {
        // When the next screen is built before this one is destroyed, m_pInstance already points
        // to the new one, and clearing it regardless would leave no current screen.
        m_pInstance = nullptr;
    }
}

engine::Scene* MainLayer::createScene(engine::Layer* layer, int tag) {
    engine::Scene* scene = engine::Scene::create();
    if (layer != nullptr) {
        scene->addChild(layer);
    }
    scene->setTag(tag);
    return scene;
}

// A null layer gives an empty scene tagged kInvalidTag.
engine::Scene* MainLayer::createScene(MainLayer* layer) {
    return createScene(layer, layer != nullptr ? layer->Tag() : engine::kInvalidTag);
}

MainLayer* MainLayer::getInstance() { return m_pInstance; }

void MainLayer::endGame() {
    PlayerSave::saveProgress();  // profile and level list in one write
    engine::Director::getInstance()->end();
}

void MainLayer::onEnter() {
    engine::Layer::onEnter();
    entered = true;
    startEnergyGetter();
}

// Leaves the seconds alone: the on/off flag belongs to the screen but the seconds to the profile,
// so a new screen carries on the countdown where the last one left it.
void MainLayer::startEnergyGetter() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (user->getEnergys() < user->getMaxEnergys() && !energyGetterOn) {
        energyGetterOn = true;
    }
}

void MainLayer::stopEnergyGetter() {
    energyGetterOn = false;
    CUserInfo::sharedUserInfo()->setEnergySeconds(CUserInfo::kEnergyInterval);
}

void MainLayer::mainLoop(float dt) {
    // A screen is current from its constructor on, so ticks can reach it before it is shown.
    if (!entered) {
        return;
    }
    secondChanged(1);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (energyGetterOn) {
        // Zero lasts one tick of its own: from 2 seconds, two ticks give 1 and 0, and the third
        // adds the energy.
        if (user->getEnergySeconds() > 0) {
            user->setEnergySeconds(user->getEnergySeconds() - 1);
        } else {
            user->addEnergy(1);
            // Puts the full interval back before the save, so the new energy and the new countdown
            // are stored together. The start below turns the countdown on again only if energy is
            // still under the maximum.
            stopEnergyGetter();
            auto* message = new MainLooper::_Message();
            message->what = LOOPER_MSG_ENERGY;
            MainLooper::sharedLooper()->sendMessage(message);
            user->saveUserInfo();
            startEnergyGetter();
        }
    }
    if (user->getTaskNoviceGift()) {
        user->setSecondTaskGift(user->getSecondTaskGift() - 1);
    }
    if (user->getOneDayFullEnergy()) {
        user->setSecondFullEnergyLeft(user->getSecondFullEnergyLeft() - 1);
    }
}

int MainLayer::orderByIndex(int order) {
    const OrderInfo* info = GameConfig::sharedConfig()->getOrderInfoByIndex(order);
    if (info == nullptr) {
        showToast("order_not_exit");
        return 0;
    }
    CUserInfo* user = CUserInfo::sharedUserInfo();
    const unsigned coins = user->getCoins();
    // Too few coins gives 0 without a toast, unlike an unknown order. Passing this test also keeps
    // the unsigned subtraction below from wrapping: 50 coins less a price of 20 leaves 30.
    if (coins < static_cast<unsigned>(info->price)) {
        return 0;
    }
    if (info->energy > 0) {
        user->addEnergy(info->energy);
        // With energy full the countdown must end, or its next expiry would add one more.
        if (user->getEnergys() >= user->getMaxEnergys()) {
            stopEnergyGetter();
        }
    }
    for (int i = 0; i < CUserInfo::kToolCount; ++i) {
        if (info->tools[static_cast<size_t>(i)] > 0) {
            user->addToolNum(info->tools[static_cast<size_t>(i)], i, false);
        }
    }
    // Order 0 is reported twice, as ("use", 6, price) here and as ("buy", 0, price) below.
    if (order == 0 && orderEventHook()) {
        orderEventHook()("use", 6, info->price);
    }
    GC_PLAY_EFFECT("sounds/SFX/powerup_buy.mp3", false);
    showToast("order_ok");
    user->setCoins(coins - static_cast<unsigned>(info->price));
    // Queued, not called directly, so the screen handles it after this method has returned, with
    // the coins already taken.
    auto* message = new MainLooper::_Message();
    message->what = LOOPER_MSG_ORDER;
    message->param1 = order;
    MainLooper::sharedLooper()->sendMessage(message);
    if (orderEventHook()) {
        orderEventHook()("buy", order, info->price);
    }
    return info->price;
}

void MainLayer::setTextLookup(std::function<std::string(const std::string&)> lookup) {
    textLookup() = std::move(lookup);
}

void MainLayer::setOrderEventHook(std::function<void(const std::string&, int, int)> hook) {
    orderEventHook() = std::move(hook);
}
