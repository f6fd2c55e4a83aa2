// LuckyWheel: the wheel's daily spins and what one spin hands out, kept with the profile's
// "videoPlayCount" (spins left today) and the plain values "RotaryLastPlayTimeTY_2" (local date
// of the last spin) and "rotaryPlayCountTY_2" (spins made that day).
//
// A spin draws its cell before the lamp runs, and the prize reaches the profile in the same
// save as the spin itself: a game killed while the lamp runs has neither lost the prize nor
// kept the spin. The video cell grants nothing here; its 10 gems come only with a watched
// video. The wheel's screen shows the prize when the lamp stops.
//
// Example:
//   LotteryConfig table; table.load();
//   const LuckyWheel::Spin spin = LuckyWheel::spin(table, CalendarDay::today());
//   if (spin.started) lamp.start(spin.cell);
#pragma once

#include "player/CalendarDay.h"
#include "player/LotteryConfig.h"
#include "player/RewardGrant.h"

class LuckyWheel {
public:
    static constexpr const char* kLastSpinKey = "RotaryLastPlayTimeTY_2";
    static constexpr const char* kPlayCountKey = "rotaryPlayCountTY_2";

    // One spin's outcome.
    struct Spin {
        bool started = false;  // false: no spin left, or the table was refused (nothing changed)
        int cell = -1;         // the cell the lamp stops on
        int type = -1;         // its reward type (-1 for the video cell)
        int amount = 0;        // its amount (column 2)
        RewardGrant grant;     // what reached the profile (nothing for the video cell)
    };

    // ---- Spins ----
    // Spins left on `day` (a new day brings the daily spins back first).
    static int spinsLeft(const CalendarDay& day);
    // Spins made on `day`.
    static int spinsMadeOn(const CalendarDay& day);
    // Takes a spin on `day`: draws the cell from `table` and grants its prize, all in one save.
    static Spin spin(const LotteryConfig& table, const CalendarDay& day);
};
