// ChessHandlerDelegate: what the board tells the game session that plays it, and the few
// things it asks of that session.
//
// The session implements `ChessHandlerDelegate` and registers itself with
// `ChessLayer::setHandlerDelegate`; the board calls it on the main thread at the moments listed
// below. `ChessSessionOps` is the board's own view of the five session operations it uses
// directly; the session (or a tool such as the simulator) implements it and hands it to
// `ChessLayer::setSessionOps`. Neither is owned by the board; both must outlive it or be unset.
#pragma once

#include <vector>

class CObject;
class Candy;

// ---- The handler ----------------------------------------------------------------------------

class ChessHandlerDelegate {
public:
    virtual ~ChessHandlerDelegate() = default;

    // Every update that finds the board free and settled, with the update's dt.
    virtual void onUpdate(float dt) = 0;
    // Each cleared match group, after onCObjectAffected. Pointers are valid during the call.
    virtual void onCandysCrash(const std::vector<Candy*>& group) = 0;
    // A piece destroyed by an effect, a tool or its last hit.
    virtual void onCObjectBlast(CObject* piece) = 0;
    // A piece damaged that stays (ice broken, a ghost fainting, a stone losing a hit).
    virtual void onCObjectBreak(CObject* piece) = 0;
    // A swap was accepted (it made a run).
    virtual void onCandySlide() = 0;
    // The neighbours a cleared group damaged (possibly empty, possibly with repeats).
    virtual void onCObjectAffected(const std::vector<CObject*>& pieces) = 0;
    // Once after every accepted swap, when ghosts and cannons have taken their turn.
    virtual void onFinishStep() = 0;
    // No move is possible; a shuffle follows.
    virtual void onNoMoves() = 0;
    // A tool took effect.
    virtual void onUseToolOk(int tool) = 0;
    // An armed tool was cancelled.
    virtual void onUseToolCancle(int tool) = 0;
    // A match created a cell effect: 1 cross, 2 plus, 3 rainbow.
    virtual void onMatchBoxEffect(int effect) = 0;
    // Moves the player has left; asked before a drag becomes a swap (below 1 blocks swaps).
    virtual int getMoves() = 0;
};

// ---- The session operations the board calls --------------------------------------------------

class ChessSessionOps {
public:
    virtual ~ChessSessionOps() = default;

    // Adds moves (the five-extra-moves tool).
    virtual void add5StepAction(int moves) = 0;
    // The player has been idle for 20 s on a settled board.
    virtual void showChildSleepEffect() = 0;
    // Pieces fell (after every refill).
    virtual void showChildIdleEffect() = 0;
    // True while the session plays bonus time or the level is over (no praise sounds then).
    virtual bool isBonusTimeOrOver() = 0;
    // Remaining count of the colour goal `goalIndex` (1 to 6, the dest_candys slot + 1).
    virtual int remainingGoalCount(int goalIndex) = 0;
};
