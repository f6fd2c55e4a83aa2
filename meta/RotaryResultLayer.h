// RotaryResultLayer: the game's reward popup. Given a reward type and an amount it shows the
// reward's icon on a turning halo with its description and amount; made with `create` it also
// grants the reward to the profile as it opens, made with `createGranted` it shows a reward
// that its source has already granted and saved together with its own record (the sign-in,
// the wheel, the tasks, the challenge's finish), so a reward is never granted twice.
//
// A touch that ends closes it (and with `cheer` makes the wheel's cat cheer); it may close by
// itself after a set time (5 seconds after a gate or a task). Panel name: rotary_result.
//
// Example:
//   auto* popup = RotaryResultLayer::createGranted(claim.grant, false);
//   popup->setAutoClose(5);
//   map->addChild(popup, 666);
#pragma once

#include <functional>
#include <string>

#include "meta/MetaPopup.h"
#include "player/RewardGrant.h"

namespace engine {
class Sprite;
}

class RotaryResultLayer : public MetaPopup {
public:
    // The popup for `type` and `amount` (-1: the type's default), which grants them as it opens;
    // `temporary` grants gems and boosters for the level in progress only. Autoreleased.
    static RotaryResultLayer* create(int type, int amount, bool cheer, bool temporary);
    // The popup of a reward already granted. Autoreleased.
    static RotaryResultLayer* createGranted(const RewardGrant& granted, bool cheer);

    // ---- Before it opens ----
    // Closes by itself `seconds` after it opened (0: only at a touch).
    void setAutoClose(float seconds) { autoClose_ = seconds; }
    // Replace the icon and the description pictures.
    void setStrSpIcon(const std::string& path);
    void setStrSpDes(const std::string& path);
    // Called when the popup closes with cheer set (the wheel's cat cheers).
    void setOnCheer(std::function<void()> cheer) { onCheer_ = std::move(cheer); }

    // ---- What it shows ----
    int getType() const { return type_; }
    // The amount shown ("*%d"); hidden for the extra moves, the five-moves booster, 111 and
    // any amount of 0 (a pack given without a count).
    int getShownAmount() const { return amount_; }
    bool isAmountShown() const;
    // What it granted (or was given as granted).
    const RewardGrant& getGrant() const { return grant_; }
    bool hasGranted() const { return granted_; }

    // The description picture of a type in the current language.
    static std::string descriptionPicture(int type);

    void onEnter() override;

private:
    RotaryResultLayer() = default;
    bool initWith(int type, int amount, bool cheer, bool temporary, bool granted);
    void buildView();

    int type_ = 0;
    int amount_ = 0;
    bool cheer_ = false;
    bool temporary_ = false;
    bool granted_ = false;
    float autoClose_ = 0;
    std::string icon_;
    std::string description_;
    RewardGrant grant_;
    std::function<void()> onCheer_;
    engine::Sprite* iconSprite_ = nullptr;
    engine::Sprite* desSprite_ = nullptr;
};
