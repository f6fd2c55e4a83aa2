/*
 * Builds the popups and pages reached from the map and the home screen, hanging popups on the node
 * passed as `parent`. No state is kept here: whether a popup is already open is read from the
 * parent's child tags. The simple doors share openOnce, while those that must set up a popup
 * before it is shown create and add it themselves. Ad, event and toast calls go on to
 * MetaServices, page and channel calls to the kerapo managers.
 */
#include "meta/MetaScreens.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "kerapo/DataTJManager.h"
#include "kerapo/MMChnl.h"
#include "kerapo/MMChnlManager.h"
#include "kerapo/UserAgreement.h"
#include "kerapo/activity.h"
#include "meta/EnergyShopLayer.h"
#include "meta/FreegetEnergyLayer.h"
#include "meta/GiftShopFreeLayer.h"
#include "meta/LeversCopyDlic.h"
#include "meta/LeversMain.h"
#include "meta/LoginLayer.h"
#include "meta/MetaServices.h"
#include "meta/RotaryLayer.h"
#include "meta/RotaryResultLayer.h"
#include "meta/TaskNoviceGift.h"
#include "meta/TaskNoviceLayer.h"
#include "player/CUserInfo.h"

using namespace engine;

namespace {

// Adds `popup` to `parent` with `tag` unless one of that tag is open there.
template <typename Popup>
void openOnce(Node* parent, int tag, Popup* (*make)()) {
    // The test comes before `make`, so a refused door builds nothing. It compares tags only: a
    // child of whatever class with this tag blocks the popup, and a negative tag skips the search.
    if (parent == nullptr || (tag >= 0 && parent->getChildByTag(tag) != nullptr)) {
        return;
    }
    if (Popup* popup = make()) {
        parent->addChild(popup, MetaScreens::kZPopup, tag);
    }
}
}  // namespace

// ---- Screens --------------------------------------------------------------------------------

void MetaScreens::openSignIn(Node* parent) { openOnce(parent, kTagSignIn, &LoginLayer::create); }

void MetaScreens::openRotary(Node* parent) { RotaryLayer::open(parent); }

namespace {
// The task list's "go": the start popup of the newest level on the map below.
std::function<void()> goToNewestLevel(Node* parent) {
    // The function keeps `parent` as a plain pointer, so it may run only while that node lives;
    // both popups that receive it are added as children of that same node. The cast is made at the
    // call, and a parent that is not a LeversMain makes it do nothing.
    return [parent] {
        if (auto* map = dynamic_cast<LeversMain*>(parent)) {
            map->openLeverPlayLayer(static_cast<int>(CUserInfo::sharedUserInfo()->getUnlocks()));
        }
    };
}
}  // namespace

// Does openOnce's work by hand because setOnGo has to come between creating the list and adding
// it.
void MetaScreens::openTaskNovice(Node* parent) {
    if (parent == nullptr || parent->getChildByTag(kTagWheelOrTasks) != nullptr) return;
    if (TaskNoviceLayer* list = TaskNoviceLayer::create()) {
        list->setOnGo(goToNewestLevel(parent));
        parent->addChild(list, kZPopup, kTagWheelOrTasks);
    }
}

void MetaScreens::openTaskNoviceGift(Node* parent) {
    if (parent == nullptr) return;
    if (TaskNoviceGift* gift = TaskNoviceGift::create()) {
        gift->setOnGo(goToNewestLevel(parent));
        parent->addChild(gift, kZPopup);
    }
}

void MetaScreens::openEnergyShop(Node* parent) { openOnce(parent, kTagEnergyShop, &EnergyShopLayer::create); }

// `fromHome` is passed to the popup and also picks the z-order: 3 on the home screen, kZPopup (50)
// on the map.
void MetaScreens::openFreeGem(Node* parent, bool fromHome) {
    if (parent == nullptr) {
        return;
    }
    if (GiftShopFreeLayer* popup = GiftShopFreeLayer::create(fromHome)) {
        parent->addChild(popup, fromHome ? 3 : kZPopup);
    }
}

void MetaScreens::openFreeEnergy(Node* parent) {
    // Only while this run's free energy is not taken yet and a time segment is left today.
    FreegetEnergyLayer::refreshSegments();
    if (FreegetEnergyLayer::isTakenThisRun() || FreegetEnergyLayer::segmentTexts(CUserInfo::sharedUserInfo()->getFreegetSegment()).empty()) {
        return;
    }
    // Tag -1 turns off the search for an open popup, so here openOnce refuses only a null parent.
    openOnce(parent, -1, &FreegetEnergyLayer::create);
}

void MetaScreens::openChallengeMap(Node* map) { LeversCopyDlic::enterFromMap(map); }

void MetaScreens::openActivity() { kerapo::activity::open(); }

void MetaScreens::openUserAgreement() {
    engine::logInfo("meta", "user agreement page opened");
    kerapo::UserAgreement::open();
}

void MetaScreens::openRewardPopup(Node* parent, int type, int amount, float autoClose, int tag,
                                  std::function<void()> onClose, const std::string& icon,
                                  const std::string& description) {
    // A null parent skips the creation altogether. In that case, and when creation fails,
    // `onClose` runs at once so that a caller waiting for it can go on; otherwise it is handed to
    // the popup below and must not be called here as well.
    RotaryResultLayer* popup = parent != nullptr ? RotaryResultLayer::create(type, amount, false, false) : nullptr;
    if (popup == nullptr) {
        if (onClose) onClose();
        return;
    }
    if (!icon.empty()) popup->setStrSpIcon(icon);
    if (!description.empty()) popup->setStrSpDes(description);
    popup->setAutoClose(autoClose);
    popup->setOnClose(std::move(onClose));
    parent->addChild(popup, MetaScreens::kZPopup, tag);
}

void MetaScreens::openGrantedRewardPopup(Node* parent, const RewardGrant& granted, float autoClose, int tag,
                                         std::function<void()> onClose, const std::string& description) {
    // The caller has granted the reward beforehand, so a null popup loses only the display.
    RotaryResultLayer* popup = parent != nullptr ? RotaryResultLayer::createGranted(granted, false) : nullptr;
    if (popup == nullptr) {
        if (onClose) onClose();
        return;
    }
    if (!description.empty()) popup->setStrSpDes(description);
    popup->setAutoClose(autoClose);
    popup->setOnClose(std::move(onClose));
    parent->addChild(popup, MetaScreens::kZPopup, tag);
}

// ---- Services -------------------------------------------------------------------------------

bool MetaScreens::isVideoReady(const std::string& placement) { return MetaServices::isVideoAvailable(placement); }

void MetaScreens::openInterstitial(const std::string& placement) { MetaServices::openInterstitial(placement); }

void MetaScreens::event(const std::string& name, const std::string& value) { MetaServices::event(name, value); }

// Pages are reported through the level calls, so a page counts there as a level started and
// finished.
void MetaScreens::pageStart(const std::string& page) { kerapo::tj::DataTJManager::startLevel(page); }

void MetaScreens::pageEnd(const std::string& page) { kerapo::tj::DataTJManager::finishLevel(page, ""); }

// Only the key "activity" is looked up; another key, or no channel at all, gives an empty string.
std::string MetaScreens::channelValue(const std::string& key) {
    std::shared_ptr<kerapo::MMChnl> channel = kerapo::MMChnlManager::getInstance()->getMMChnl();
    if (!channel) {
        return "";
    }
    if (key == "activity") {
        return channel->getFields().activity;
    }
    return "";
}

// ---- Toasts ---------------------------------------------------------------------------------

void MetaScreens::toastText(const std::string& key) { MetaServices::toast(MetaServices::text(key)); }
