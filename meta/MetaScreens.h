// MetaScreens: the doors from the level map (and the home screen) to the screens around it:
// the daily sign-in, the lucky wheel, the novice tasks and their gift, the challenge map, the
// energy shop, the free gems and free energy, the reward popup, the activity page, and the ad
// and analytics calls those screens make.
//
// Every button of the map that leads elsewhere goes through one of these, so the map knows the
// screens around it only here. A door opens its popup unless one of the same tag is open.
//
//   MetaScreens::openEnergyShop(map);       // tag 104 on the map
#pragma once

#include <functional>
#include <string>

#include "player/RewardGrant.h"

namespace engine {
class Node;
}

class MetaScreens {
public:
    // The z-order of the map's popups: above its float layer (20), so a popup covers the map's
    // buttons and takes their touches.
    static constexpr int kZPopup = 50;
    // Child tags on the map by which its popups are found again.
    static constexpr int kTagPlay = 102;
    static constexpr int kTagEnergyShop = 104;
    static constexpr int kTagSignIn = 106;  // also the locked-level notice
    static constexpr int kTagWheelOrTasks = 107;
    static constexpr int kTagLoading = 111;
    static constexpr int kTagTaskReward = 112;
    static constexpr int kTagUnlockTip = 303;  // also the gate reward popup

    // ---- Screens ----------------------------------------------------------------------------
    // Each opens its popup on `parent` (the map) unless one of its tag is open there.
    static void openSignIn(engine::Node* parent);
    static void openRotary(engine::Node* parent);
    static void openTaskNovice(engine::Node* parent);
    // The gift popup after the novice tasks opened.
    static void openTaskNoviceGift(engine::Node* parent);
    static void openEnergyShop(engine::Node* parent);
    // `fromHome`: opened by the home screen's free-gem button.
    static void openFreeGem(engine::Node* parent, bool fromHome);
    static void openFreeEnergy(engine::Node* parent);
    // The challenge map from the level map `map` (its introduction, or the map itself).
    static void openChallengeMap(engine::Node* map);
    // The activity page of the channel configuration.
    static void openActivity();
    // The user agreement's page.
    static void openUserAgreement();

    // The reward popup (RotaryResultLayer) of a reward `type` and `amount` (-1: the type's
    // default): grants the reward to the profile (saved), shows it on `parent` with tag `tag`,
    // closes by itself after `autoClose` seconds (0: on a touch only) and calls `onClose` when
    // it has gone. `icon` and `description`, when not empty, replace its pictures.
    static void openRewardPopup(engine::Node* parent, int type, int amount, float autoClose, int tag,
                                std::function<void()> onClose, const std::string& icon = "",
                                const std::string& description = "");
    // The same for a reward its source has already granted together with its own record; the
    // popup only shows it.
    static void openGrantedRewardPopup(engine::Node* parent, const RewardGrant& granted, float autoClose, int tag,
                                       std::function<void()> onClose, const std::string& description = "");

    // ---- Services -----------------------------------------------------------------------------
    // Whether the rewarded video of `placement` is ready and today's video count allows one.
    static bool isVideoReady(const std::string& placement);
    // Opens the interstitial of `placement` when one is ready.
    static void openInterstitial(const std::string& placement);
    // The analytics calls of the screens: an event with a value, and a page shown or left.
    static void event(const std::string& name, const std::string& value);
    static void pageStart(const std::string& page);
    static void pageEnd(const std::string& page);
    // The channel configuration's value of `key` (empty when it has none).
    static std::string channelValue(const std::string& key);

    // ---- Toasts ---------------------------------------------------------------------------
    // A toast of the string `key` of the string table (the key itself when the table lacks it).
    static void toastText(const std::string& key);
};
