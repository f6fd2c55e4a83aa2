#include "meta/MetaScreens.h"

#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "meta/RewardGrant.h"
#include "meta/TipUnlockLayer.h"

using namespace engine;

namespace {
constexpr int kZPopup = 50;
}  // namespace

// ---- Screens --------------------------------------------------------------------------------
// The screens around the map come with their own classes; until then each door says so.

void MetaScreens::openSignIn(Node*) { comingSoon("daily sign-in"); }

void MetaScreens::openRotary(Node*) { comingSoon("lucky wheel"); }

void MetaScreens::openTaskNovice(Node*) { comingSoon("novice tasks"); }

void MetaScreens::openTaskNoviceGift(Node*) { comingSoon("novice task gift"); }

void MetaScreens::openEnergyShop(Node*) { comingSoon("energy shop"); }

void MetaScreens::openFreeGem(Node*, bool) { comingSoon("free gems"); }

void MetaScreens::openFreeEnergy(Node*) { comingSoon("free energy"); }

void MetaScreens::openChallengeMap() { comingSoon("challenge levels"); }

void MetaScreens::openActivity() { comingSoon("activity page"); }

void MetaScreens::openUserAgreement() { engine::logInfo("meta", "user agreement page: no page opener yet"); }

void MetaScreens::openRewardPopup(Node* parent, int type, int amount, float autoClose, int tag,
                                  std::function<void()> onClose, const std::string& icon,
                                  const std::string& description) {
    if (type != 111) {
        RewardGrant::grant(type, amount, false);
    }
    TipUnlockLayer* popup = parent != nullptr ? TipUnlockLayer::create() : nullptr;
    if (popup == nullptr) {
        if (onClose) onClose();
        return;
    }
    popup->setReward(type, amount);
    popup->setStrSpIcon(icon);
    popup->setStrSpDes(description);
    popup->setAutoClose(autoClose);
    popup->setCloseCallback(std::move(onClose));
    parent->addChild(popup, kZPopup, tag);
}

// ---- Services -------------------------------------------------------------------------------
// The ad facade, the analytics back-end and the channel configuration come with the services
// layer; until then no video is ready, no interstitial opens and events are only logged.

bool MetaScreens::isVideoReady(const std::string&) { return false; }

void MetaScreens::openInterstitial(const std::string& placement) {
    engine::logDebug("meta", "interstitial \"%s\": no ad network", placement.c_str());
}

void MetaScreens::event(const std::string& name, const std::string& value) {
    engine::logDebug("meta", "event %s: %s", name.c_str(), value.c_str());
}

void MetaScreens::pageStart(const std::string& page) { engine::logDebug("meta", "page %s shown", page.c_str()); }

void MetaScreens::pageEnd(const std::string& page) { engine::logDebug("meta", "page %s left", page.c_str()); }

std::string MetaScreens::channelValue(const std::string&) { return ""; }

// ---- Toasts ---------------------------------------------------------------------------------

void MetaScreens::toastText(const std::string& key) {
    std::string text = Strings::sharedStrings()->getStringForKey(key);
    if (text.empty()) {
        text = key;
    }
    if (common::Toast* toast = common::Toast::makeText(Director::getInstance()->getRunningScene(), text, 1)) {
        toast->show();
    }
}

void MetaScreens::comingSoon(const char* what) {
    engine::logInfo("meta", "%s: not in the game yet", what);
    toastText("screen_coming");
}
