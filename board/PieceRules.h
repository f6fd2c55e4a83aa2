// PieceRules: what happens to pieces and cells when candies are cleared, effects fire, matches
// damage their neighbours, obstacles take their turn and tools strike.
//
// Each rule changes the record (`BoardModel`) at once, in the order the game does things, and
// writes what it did into an `EventBatch` (BoardEvents.h) for the board to play: reports for the
// session, sounds, and the changes the piece nodes show. A cross fires its targets inside the
// rule; a plus and a rainbow only mark where they fire (`PlusFired`, `RainbowFired`): what they
// do comes later, paced by their animations (EffectPlayer).
//
// Example:
//     BoardModel m = BoardModel::fromRows({"c2 c2 c2 s0"});
//     EventBatch out;
//     rules::clearGroup(m, rules::findCrashGroup(m), ClearContext{}, out);
//     // out: ReportAffected [stone], ReportCandysCrash [3 candies], sounds, PieceHidden, ...
#pragma once

#include <optional>
#include <vector>

#include "board/BoardEvents.h"
#include "board/BoardModel.h"

struct _T_CANDY_MAPS;

namespace rules {

// ---- Types ----------------------------------------------------------------------------------

// What clearing a group needs to know besides the record.
struct ClearContext {
    bool effects = false;          // the level's effect flag: groups of four or more leave an effect
    bool damageNeighbours = true;  // a board with a session damages the pieces next to a group
    bool resetNumbers = false;     // the first group after a swap sets every other number back to 1
    std::optional<int> movedId;    // the candy the player moved last
    int combo = 0;                 // the turn's combo count (which combo sound plays)
};

// ---- Single pieces --------------------------------------------------------------------------

// An effect or a tool strikes the piece in `cell` (its crash()): a frozen candy loses its ice,
// another candy is cleared with its burst, a stone loses a hit, a ghost is hit; gems and
// cannons take no notice.
void crashPiece(BoardModel& m, InPos cell, EventBatch& out);
// The quick crash of a candy (crashQuick()): cleared at once, without a burst.
void crashPieceQuick(BoardModel& m, InPos cell, EventBatch& out);
// Clears the candy in `cell` unless it is already cleared: it disappears, its cell's effect
// fires, and it leaves the cell at once or (`burst`) when its burst has played.
void blastCandy(BoardModel& m, InPos cell, bool burst, EventBatch& out);
// A match next to the piece in `target` damaged it; `by` is the matched candy (null for an
// effect): a stone loses a hit, a ghost is hit, a gem becomes a candy of `by`'s colour (red
// without one); candies and cannons take no notice.
void affectPiece(BoardModel& m, InPos target, const ModelPiece* by, EventBatch& out);
// Ice: breaking it (with its report) and freezing.
void breakIce(BoardModel& m, InPos cell, EventBatch& out);
void freezeCandy(BoardModel& m, InPos cell, EventBatch& out);
// One hit on a stone: reported (a blast for its last hit), gone at 0.
void hitStone(BoardModel& m, InPos cell, EventBatch& out);
// A hit on a ghost: a healthy ghost faints, a hurt one dies; either way it rests this turn.
void hitGhost(BoardModel& m, InPos cell, EventBatch& out);
// A gem becomes a plain candy of `color` (a new piece in its cell).
void turnGem(BoardModel& m, InPos cell, int color, EventBatch& out);
// A candy's number goes up by 1, at most 9; a frozen candy keeps its number.
void raiseNumber(BoardModel& m, InPos cell, EventBatch& out);
// A candy's number back to 1.
void resetNumber(BoardModel& m, InPos cell, EventBatch& out);

// ---- Cell effects ---------------------------------------------------------------------------

// Fires and removes the effect of `cell`: a plus or a rainbow only when a candy stands there, a
// cross always. True when one fired.
bool fireCell(BoardModel& m, InPos cell, EventBatch& out);
// A cross from `cell`: every piece of its line and row, each once, is struck: a plain candy is
// reported and cleared at once, a gem becomes a candy of the cross cell's colour (red when no
// candy stands there), every other piece is crashed.
void fireCross(BoardModel& m, InPos cell, EventBatch& out);
// The candies a rainbow of `color` and `kind` clears, in board order (cleared ones left out).
std::vector<int> rainbowTargets(const BoardModel& m, int color, int kind);
// The plain candies of `color` a plus raises, in board order (frozen ones left out).
std::vector<int> plusTargets(const BoardModel& m, int color);
// Goal colours a plus may raise: the colour goals with candies left to collect
// (`remaining(slot + 1) > 0`), else every colour goal. Empty on a level without colour goals.
template <typename Remaining>
std::vector<int> plusColours(const _T_CANDY_MAPS& level, Remaining remaining);

// ---- Clearing a matched group ---------------------------------------------------------------

// Clears a group found by findCrashGroup: numbers back to 1 (first group after a swap), the
// neighbours damaged and reported, the group reported, ropes inside it hit, its members cleared
// and the key cell's new effect. Returns the fall delay the group leaves (0.3 s after four in a
// line or row, 0.5 s after five, 0 otherwise).
float clearGroup(BoardModel& m, const std::vector<InPos>& group, const ClearContext& ctx, EventBatch& out);
// Steps of clearGroup, usable on their own.
void resetNumbersExcept(BoardModel& m, const std::vector<InPos>& group, EventBatch& out);
std::vector<int> damageNeighbours(BoardModel& m, const std::vector<InPos>& group, EventBatch& out);
void hitRopesInside(BoardModel& m, const std::vector<InPos>& group, EventBatch& out);
float clearMembers(BoardModel& m, const std::vector<InPos>& group, const ClearContext& ctx, EventBatch& out);

// ---- Obstacles' turns ---------------------------------------------------------------------------

// A ghost's turn. `food` holds the ids of the plain candies it may eat, in board order; the one
// it eats leaves the list. A hit ghost rests, a fainted one revives; otherwise it takes the cell
// of the first candy of its colour still on the board. Returns the move time (0.1 s per cell of
// straight-line distance), or -1 when it did not move; `eaten` gets the candy's id and cell.
float ghostTurn(BoardModel& m, InPos ghostCell, std::vector<int>& food, EventBatch& out, int* eatenId = nullptr,
                InPos* eatenCell = nullptr);
// The ghost in `ghostCell` eats the candy in `candyCell`: it takes the candy's cell at once and
// the candy leaves the board. Returns the move time, or -1 when it cannot (fainted, dying).
float ghostEat(BoardModel& m, InPos ghostCell, InPos candyCell, EventBatch& out);
// Whether a piece counts for a goal of the level: a plain candy whose colour a colour goal
// asks for; any other piece when the level has a stone goal.
bool isCollectPiece(const _T_CANDY_MAPS& level, const ModelPiece& piece);
// ---- Bonus time and tools -----------------------------------------------------------------------

// The cells bonus time crashes next: the first pass (plus, then cross, then rainbow cells) that
// finds candies on cells with its effect, lines 0 to 8 and columns 0 to 8; `wait` gets the
// pass's wait (0.2, 0.2, 0.8 s). Empty when bonus time has nothing left to fire.
std::vector<InPos> bonusCells(const BoardModel& m, float& wait);
// Whether bonus time may give `cell` an effect: an enabled cell without one, holding a
// touchable candy.
bool bonusEligible(const BoardModel& m, InPos cell);

}  // namespace rules

// ---- Template definitions -----------------------------------------------------------------------

#include "board/MapsLoader.h"

template <typename Remaining>
std::vector<int> rules::plusColours(const _T_CANDY_MAPS& level, Remaining remaining) {
    std::vector<int> candidates;
    for (int k = 0; k < kDestCandySlots; ++k) {
        const _T_DEST_ITEM& goal = level.dest_candys[k];
        if (goal.num == 0) continue;
        if (remaining(k + 1) > 0) candidates.push_back(goal.color);
    }
    if (candidates.empty())
        for (int k = 0; k < kDestCandySlots; ++k)
            if (level.dest_candys[k].num != 0) candidates.push_back(level.dest_candys[k].color);
    return candidates;
}
