// TurnCycle: the board's state and its update, which does the next thing that is due.
//
// The state serialises everything the board does; each action moves it and schedules its own
// way back for when its animations are over:
//
//   state   | entered by                                   | left by
//   --------+----------------------------------------------+----------------------------------
//   Locked  | creation; a swap, a refill, a cleared group, | its timed unlock (to Free, or to
//           | a shuffle, ghosts and cannons, a tool, a     | Check for a group cleared during
//           | pause at a free update                        | Check); resume() after a pause
//   Free    | onStart; a timed unlock; a refused swap's     | any action above; arming a tool;
//           | end; a tool cancelled; the clearing's end     | an accepted swap (to Check)
//   Tool    | arming the hammer, colour changer or bomb     | the tool applied (to Locked) or
//           |                                              | cancelled (to Free)
//   Check   | an accepted swap; a group's timed unlock      | a group cleared (to Locked); none
//           | while checking                               | left (to Free, the combo counted)
//
// Every change of state stops a shown hint. The update (every 0.05 s): in Check it clears one
// group; in Locked and Tool it does nothing; in Free, once nothing moves, it does the first of:
// refill, clear a group, the end-of-step turns of ghosts and cannons, bonus clearing, the
// dead-board shuffle; otherwise the board is settled: the session hears `onUpdate`, a combo of
// 4 to 6 is praised, and the hint (after 5 s) and idle (every 20 s) timers run.
#pragma once

#include <optional>
#include <string>

#include "board/BoardModel.h"
#include "board/FallRules.h"

class CObject;
class ChessLayer;

class TurnCycle {
public:
    enum class State { Free = 0, Locked = 1, Tool = 2, Check = 3 };

    explicit TurnCycle(ChessLayer& board);
    TurnCycle(const TurnCycle&) = delete;
    TurnCycle& operator=(const TurnCycle&) = delete;

    // ---- State --------------------------------------------------------------------------------

    State state() const { return state_; }
    // The one place the state changes; nothing when it is the same. Stops a shown hint.
    void set(State state);
    // Sets `state` after `delay` seconds of the board's clock.
    void setAfter(State state, float delay);
    // A state from its number (0 to 3; anything else locks).
    static State fromCode(int code);

    // ---- Running --------------------------------------------------------------------------------

    // Frees the board, starts the update and resets the shared timers.
    void start();
    // The board's pause: remembered once; the next free update locks.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // One update.
    void update(float dt);
    // Ghosts' and cannons' turn after an accepted swap; true when any acted.
    bool finishStep();
    // One refill (falls, slides and new pieces from the factory); true when anything moved.
    bool refill();
    // Shows the fall of `node` along `path` after `delay`: straight runs of 0.1 s a row with an
    // ease-in, sideways steps of 0.1 s, then its place on its cell and the landing squash.
    void showFall(CObject* node, int kind, InPos start, const rules::FallPath& path, float delay);
    // Clears the next group; true when there was one.
    bool clearNextGroup();

    // ---- The turn's bookkeeping -----------------------------------------------------------------

    void setStepFlag(bool on) { stepFlag_ = on; }
    void setFirstCheck(bool on) { firstCheck_ = on; }
    // Whether the first group after a swap is still to come (and clears the flag).
    bool takeFirstCheck();
    int combo() const { return combo_; }

private:
    // A settled update: the session hears it; praise, hint and idle timers.
    void settled(float dt);
    // Drawn: logs pieces drawn off once the board rests after a turn.
    void checkDrawnAtRest();

    ChessLayer& board_;
    // The last layout in which no group was found: the same layout again gives the same answer
    // without asking the rules.
    std::optional<BoardModel::Layout> noGroup_;
    State state_ = State::Locked;
    bool paused_ = false;
    State pausedState_ = State::Free;
    bool stepFlag_ = false;
    bool firstCheck_ = false;
    bool checkedAtRest_ = false;
    int combo_ = 0;
    unsigned timerSerial_ = 0;
    static float hintTimer_;
    static float idleTimer_;
};
