// DailySignIn: the daily sign-in's cycle of seven claims, one per calendar day, each day with
// its own reward (the seventh the largest), kept in three plain values of the settings store:
// "LastLoginRewardDateTY_2" (local date of the last claim), "TotalRewardCountTY_2" (claims in
// the cycle, 0 to 7) and "FirstLoginRewardDateDayTY_2" (day number of the cycle's first claim).
//
// A cycle restarts after its seventh claim, or when its first claim lies more than six days
// back. Every decision is taken for one CalendarDay read once per event; a day at or before
// the last claim's day is claimed already, so moving the clock back never gives a second claim,
// and moving it forward by weeks gives one claim, today's, and a new cycle.
//
// Example: the popup's claim button.
//   const DailySignIn::Claim claim = DailySignIn::claim(CalendarDay::today());
//   if (claim.granted) showReward(claim.reward);
#pragma once

#include "player/CalendarDay.h"
#include "player/RewardGrant.h"

// ---- Types ----------------------------------------------------------------------------------

// A reward type and amount (reward types of RewardGrant).
struct SignInReward {
    int type = 0;
    int amount = 0;
};

// What the popup draws for a day.
struct SignInView {
    int count = 0;             // claims in the cycle
    bool claimedToday = false; // no claim is possible today
    int todayCell = 1;         // the cell of the next claim, 1 to 7 (count + 1 while claimable)
};

class DailySignIn {
public:
    static constexpr int kCycleDays = 7;
    static constexpr const char* kLastDateKey = "LastLoginRewardDateTY_2";
    static constexpr const char* kCountKey = "TotalRewardCountTY_2";
    static constexpr const char* kFirstDayKey = "FirstLoginRewardDateDayTY_2";

    // One claim's outcome.
    struct Claim {
        bool granted = false;  // false: today was claimed already
        int day = 0;           // the day of the cycle just claimed, 1 to 7
        SignInReward reward;
        RewardGrant grant;     // what reached the profile
    };

    // ---- Rewards ----
    // The reward of day `day` of the cycle (1 to 7); day 7 is type 108.
    static SignInReward rewardOfDay(int day);

    // ---- The cycle ----
    // Brings the cycle up to date for `day` (a finished or stale cycle starts again, stored
    // without flushing) and says what to draw. A day already claimed keeps its cycle as it is.
    static SignInView refresh(const CalendarDay& day);
    // Whether `day` can no longer be claimed: it is the last claim's day or before it.
    static bool isClaimed(const CalendarDay& day);
    // Claims `day`: the date, the count, the first day of a new cycle and the reward reach the
    // disk in one save. Refused (granted false, nothing changed) when the day is claimed.
    static Claim claim(const CalendarDay& day);
};
