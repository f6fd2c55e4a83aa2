// RewardGrant: what each reward type of the game gives the player, the amounts it gives by
// default and the picture it is shown with. Every reward source (gates, tasks, sign-in, the
// wheel, gift boxes) hands out its rewards through `grant`.
//
// Types: 0 bomb, 1 and 3 gems, 2 colour changer, 4 hammer, 5 energy, 6 and 8 to 11 nothing,
// 7 board refresh, 12 always 50 gems, 13 three extra moves in the running level, 14 a
// five-extra-moves booster, 108 to 110 gift packs, 111 a message only.
//
//   RewardGrant::grant(1, -1, false);     // 10 gems (the default amount), saved
#pragma once

class RewardGrant {
public:
    // The notification that gives the running level three extra moves (type 13).
    static constexpr const char* kAddStep3 = "kRewardAddStep3";

    // Gives reward `type` with `amount` (-1: the default amount) to the profile and saves it.
    // Gems and boosters are flagged `temporary` (taken back when the level ends; the meta
    // screens pass false). False for a type that gives nothing.
    static bool grant(int type, int amount, bool temporary);
    // The amount of a type when -1 is given; 0 for the types without one.
    static int defaultAmount(int type);
    // What a grant of (type, amount) gives in its main kind: 50 for type 12 whatever the
    // amount, the default for -1, else the amount.
    static int effectiveAmount(int type, int amount);
    // The picture index ("GUI/rotary/rotary_reward_%d.png") of a type.
    static int pictureIndex(int type);
};
