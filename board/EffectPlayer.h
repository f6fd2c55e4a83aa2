// EffectPlayer: plays the board's events and the effects that take time.
//
// `play(batch)` goes through a batch of events (BoardEvents.h) in order: each report is a call
// on the session's handler with the piece's node, each sound plays, and each change shows on the
// nodes. The effects that take time are run from here on the board's clock:
// - a plus (`affectedCandysOfColor`): its burst "zengjia2", and at the burst's event "hit" one
//   flight per plain candy of the raised colour, released one per frame by the flight queue;
//   each raises its candy's number 0.5 s after it sets off;
// - a rainbow (`fireRainbow`, `crashSameCandysWithLines`): its animation "tongse_3", and at its
//   event "fashe" one line per target, 0.035 s apart, each target cleared 0.23 s after its line;
// - a cross's sound (once per 0.5 s) and its beams, one per frame through the cross queue.
// Whatever decides something (a number raised, a candy cleared) keeps its timing headless;
// looks that decide nothing are only made when something draws.
#pragma once

#include <string>
#include <vector>

#include "board/BoardEvents.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class ChessLayer;
class EffectBumper;
namespace engine {
class Node;
}

class EffectPlayer {
public:
    explicit EffectPlayer(ChessLayer& board);
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // ---- Events -------------------------------------------------------------------------------

    // Plays the batch in order and clears it. A batch may be played from within another.
    void play(EventBatch& batch);

    // ---- Effects that take time ---------------------------------------------------------------

    // A plus fires from `cell`: one goal colour (asked of the session) is raised.
    void raiseGoalColour(InPos cell);
    // Raises `color` from `origin`.
    void affectedCandysOfColor(engine::Vec2 origin, int color);
    // A rainbow fires from `cell`, struck by the candy `id`.
    void fireRainbow(InPos cell, int id, int color, int kind);
    // Clears `color` and `kind` from `origin`.
    void crashSameCandysWithLines(engine::Vec2 origin, int color, int kind);
    // A rainbow's target: reported (unless frozen) and crashed, while on the board and not
    // already cleared.
    void crashCandyWithBezier(int id);
    // A cross fires from `cell`: its sound (not within 0.5 s of the last) and its beams.
    void crossFired(InPos cell);

    // ---- The paced queues ---------------------------------------------------------------------

    // Releases one item of each queue (once a frame).
    void pump();
    // The queues' callbacks.
    void shiziEffect(engine::Ref* item);
    void liuxingEffect(engine::Ref* item);
    size_t pendingFlights() const;

private:
    void playEvent(const EventBatch& batch, const BoardEvent& e);
    void drawRainbowLine(engine::Vec2 origin, int id);

    ChessLayer& board_;
    EffectBumper* crossQueue_ = nullptr;   // retained
    EffectBumper* flightQueue_ = nullptr;  // retained
    bool crossSoundGuard_ = false;
    unsigned timerSerial_ = 0;
};
