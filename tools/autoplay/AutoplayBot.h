// AutoplayBot: how the difficulty bot chooses its next swap. It plays as a casual player does:
// it looks at every swap that makes a run, likes the ones that clear what the level asks for
// (goal candies, stones next to the run, ice, a bigger run that leaves an effect), and picks
// among them with some randomness, never a booster. It does not look ahead at cascades, and it
// never looks at the moves left, so a level played with more moves plays the same way up to
// the usual limit.
//
//   AutoplayBot bot(seed);
//   std::optional<BotSwap> s = bot.choose(board.getModel(), goals);   // none on a dead board
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "board/BoardModel.h"

namespace autoplay {

// ---- Types ----------------------------------------------------------------------------------

// What is left of one goal of the level: a candy colour (1..6) or the stones (7).
struct BotGoal {
    int color = 0;
    int left = 0;  // what the goal strip shows; on a boss level every goal colour counts while the boss lives
};

// A swap: the candy in `from` is dragged one cell to `to`.
struct BotSwap {
    InPos from;
    InPos to;
    double value = 0;  // how much the bot liked it
};

// How the bot weighs its choices.
struct BotStyle {
    double randomShare = 0.15;  // share of moves picked among all run-making swaps at random
    double temperature = 4.0;   // softness of the preference for valuable swaps
};

// ---- The bot --------------------------------------------------------------------------------

class AutoplayBot {
public:
    explicit AutoplayBot(unsigned seed, BotStyle style = {}) : random_(seed), style_(style) {}

    // The swap to play on this board, none when no swap makes a run.
    std::optional<BotSwap> choose(const BoardModel& m, const std::vector<BotGoal>& goals);

    // How much a casual player likes swapping `a` and `b` (both touchable neighbours).
    static double valueOf(const BoardModel& m, InPos a, InPos b, const std::vector<BotGoal>& goals);

private:
    std::mt19937 random_;
    BotStyle style_;
};

}  // namespace autoplay
