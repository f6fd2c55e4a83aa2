// RewardGrant: hands a reward to the player's profile by its reward type, the one vocabulary of
// every reward source of the game: the reward popup after the wheel, the daily sign-in, the
// unlock gates, the novice tasks, the gift box and the video gift inside a level.
//
// Reward types: 0 bomb, 1 and 3 gems, 2 colour changer, 4 hammer, 5 energy, 7 board refresh,
// 12 fifty gems, 13 three extra moves in the running level (posts "kRewardAddStep3"), 14 one
// five-extra-moves booster, 108 to 110 the three gift packs; 6, 8 to 11 and 111 grant nothing.
// An amount of -1 stands for the type's default amount.
//
// Example: the next-level step hands out a gate's reward for good.
//   RewardGrant granted = grantReward(info->type, info->count, false);
#pragma once

#include <array>
#include <functional>

// ---- Types ----------------------------------------------------------------------------------

inline constexpr const char* kRewardAddStep3 = "kRewardAddStep3";
inline constexpr const char* kRewardAddStep5 = "kRewardAddStep5";

// What one grant added to the profile.
struct RewardGrant {
    int type = 0;
    int amount = 0;                       // the amount shown with the reward (after defaults)
    int coins = 0;                        // gems added
    int energy = 0;                       // energy added
    std::array<int, 5> tools = {0, 0, 0, 0, 0};  // boosters added, by booster index
    bool fullEnergyDay = false;           // a full-energy day was started
    bool extraMoves = false;              // "kRewardAddStep3" was posted
    bool known = true;                    // false for a type outside the vocabulary
};

// ---- Operations -----------------------------------------------------------------------------

// The amount a type grants when given -1; 0 for the types without one.
int rewardDefaultAmount(int type);
// The picture number of a type ("GUI/rotary/rotary_reward_%d.png").
int rewardPictureIndex(int type);
// The booster index a type hands out (0 bomb is booster 3, ...), -1 for the others.
int rewardToolIndex(int type);

// Grants the reward of `type` and `amount` to the profile and saves it (type 111, a message
// only, changes and saves nothing). Gems and boosters are flagged `temporary` (taken back when
// the level in progress ends). An unknown type grants nothing, with a log line.
RewardGrant grantReward(int type, int amount, bool temporary);

// Grants like grantReward, with `record` (the claim's own changes to the settings store, made
// without flushing: a sign-in date, a task's stage, a spin) written in the same save. A kill at
// any moment leaves either both the claim and its reward on the disk or neither, so a reward is
// never granted twice and never lost.
RewardGrant grantRewardRecorded(int type, int amount, bool temporary, const std::function<void()>& record);
