// CopyDlicProgress: the day's run of challenge levels as the profile keeps it: the plays left
// ("CopyDlicPlayCount", three a day), whether today's challenge is finished ("CopyDlicPassed"),
// the shares left, and the level the run is at (in memory only, 1 after every load).
//
// A run starts with one of the day's plays or with 30 gems; each win leads straight into the
// next level; a loss or a quit sends the run back to level 1. Winning the last level finishes
// the challenge for the day and grants its reward (type 109) in the same save that marks it
// finished, so the reward comes exactly once.
//
// Example: the challenge map's start button.
//   if (CopyDlicProgress::startWithPlay()) loadLevers();
#pragma once

#include "player/RewardGrant.h"

class CopyDlicProgress {
public:
    static constexpr int kPlaysPerDay = 3;
    static constexpr int kGemPrice = 30;      // a run without a play
    static constexpr int kFinishReward = 109; // a colour changer, a full-energy day, 100 gems

    // What a won challenge level leads to.
    struct Won {
        int next = 0;          // the level to go on with (above the last one when finished)
        bool finished = false; // this win finished today's challenge
        RewardGrant grant;     // the finishing reward, when finished
    };

    // ---- Starting a run ----
    // Takes one of today's plays (saved); false when none is left or today is finished.
    static bool startWithPlay();
    // Takes 30 gems (saved); false with fewer gems or when today is finished.
    static bool startWithGems();

    // ---- The session's results ----
    // Level `level` of `levelCount` was won: the run moves on; the last level finishes the
    // challenge and grants its reward, once (a second win of it changes nothing).
    static Won levelWon(int level, int levelCount);
    // A challenge level was lost or left: back to level 1, saved.
    static void levelLost();
};
