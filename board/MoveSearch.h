// MoveSearch: the possible moves of a board (for the hint and the dead-board check) and the
// plan of a shuffle.
//
// A move at cell p is a candy that one swap brings into p so that it forms a run of three
// through p. The board has a move when some touchable candy has one at its own cell; cells are
// examined from the top line down and left to right within a line.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "board/BoardModel.h"

namespace rules {

// ---- Move search ----------------------------------------------------------------------------

// The run of consecutive candies of `color` and `kind` starting at the neighbour of p in
// direction `dir` and going on that way (frozen ones included). Empty when the neighbour does
// not qualify.
std::vector<InPos> promptRunOfDirect(const BoardModel& m, InPos p, int color, int kind, int dir);

// The neighbour of p in direction `dir` when no rope lies between them and it is a touchable
// candy of `color` and `kind`.
std::optional<InPos> enabledMoveCandyOfDirect(const BoardModel& m, InPos p, int color, int kind, int dir);

// A move into p: the run's candies followed by the candy to move; empty when there is none.
std::vector<InPos> promptCandys(const BoardModel& m, InPos p);

// The first move of the board in search order; empty when the board is dead.
std::vector<InPos> findFirstMove(const BoardModel& m);

// The same first move as a swap: the candy to move and the cell it moves into; none when the
// board is dead.
std::optional<std::pair<InPos, InPos>> findFirstSwap(const BoardModel& m);

// Every swap of two touchable neighbours without a rope between them that makes a run of three
// through one of the two cells: (cell, its neighbour to the right or above), cells by index.
std::vector<std::pair<InPos, InPos>> runMakingSwaps(const BoardModel& m);

// ---- Shuffle --------------------------------------------------------------------------------

// Draws a non-negative random number (the board's lrand48).
using RandFn = std::function<long()>;

// The five reveal groups: the centre cell (4, 4), then the rings at distance 1 to 4, each
// holding only cells with a touchable candy or paper candy, in cell index order.
std::vector<std::vector<InPos>> shuffleRings(const BoardModel& m);

// The colours and numbers a shuffle hands out.
struct ShufflePlan {
    std::vector<InPos> cells;      // list A: every touchable candy's cell, by index
    std::vector<int> permutation;  // list B as indices into `cells`
    std::vector<int> candyColors;  // plain candies' colours, shuffled
    std::vector<int> paperColors;  // paper candies' colours, shuffled
};

// Builds the plan: list A, list B shuffled by swapping B[k] with B[rand % (k + 1)] for k from
// 1, then both colour lists shuffled the same way.
ShufflePlan planShuffle(const BoardModel& m, const RandFn& rand);

}  // namespace rules
