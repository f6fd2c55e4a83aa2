// PieceHost: what a piece, cell or rope node may ask of the board that holds it.
//
// Piece nodes (Candy, CStone, CGhost, CCannon, CGem) draw a piece of the board's record; they do
// not decide anything. When a caller asks a piece to change (a test or the session calls
// `candy->crash()`, `stone->broken()`, `ghost->relive()`), the piece hands the request to its host,
// the board, which applies the rules to its record and then updates the node. A piece that is on
// no board (a goal icon, a piece made on its own) has no host and only changes its own looks.
//
// The board sets the host when it puts a piece node into its piece layer and clears it when the
// node leaves.
#pragma once

#include "board/BoardTypes.h"

class CObject;

// ---- Types ----------------------------------------------------------------------------------

// What a piece asks its board to do to it. `value` and `other` as listed.
enum class PieceCommand {
    Crash,              // crash(): an effect or a tool strikes it
    CrashQuick,         // crashQuick() of a candy
    Blast,              // blast(): a candy cleared whether frozen or not; with its burst when value is 1
    Affected,           // affected(other): a match next to it; other is the matched candy or null
    Freeze,             // a candy gets ice
    Unfreeze,           // a candy loses its ice
    RaiseNumber,        // a candy's number + 1
    ResetNumber,        // a candy's number back to 1
    SetNumber,          // a candy's number = value
    SetColor,           // a candy's colour = value (a ghost's recipe for a ghost)
    SetExchangeColor,   // what a shuffle hands the candy: colour = value
    SetExchangeNumber,  // ... number = value
    StoneHit,           // broken(): one hit
    StoneCutBlood,      // one hit less, without a report
    StoneSetHits,       // hits left = value
    GhostRelive,        // a ghost back to full blood, not fainted
    GhostSetLocked,     // a ghost's rest flag = value
    GemBecome,          // a gem becomes a candy of colour value
    CannonFire,         // a cannon fires
};

// ---- The host ---------------------------------------------------------------------------------

class PieceHost {
public:
    virtual ~PieceHost() = default;

    // Applies `command` to the piece `piece` draws.
    virtual void pieceCommand(CObject& piece, PieceCommand command, int value = 0, CObject* other = nullptr) = 0;
    // A ghost asked to eat `food` (CGhost::eat): the move time in seconds, or -1 when it cannot.
    virtual float ghostEats(CObject& ghost, CObject& food) = 0;
    // Whether a horizontal rope lies on the bottom edge of the cell.
    virtual bool ropeUnder(InPos cell) const = 0;
    // The piece node leaves the scene without the board having taken it away.
    virtual void pieceNodeExits(CObject& piece) = 0;
    // The piece squashes to (sx, sy) and back (a landing, an arrival): 0.5 s in which it moves.
    virtual void pieceSquashes(CObject& piece, float sx, float sy) = 0;
    // A cell's effect is set (EFFECT_NONE removes it) through its cell node (CBox).
    virtual void cellEffect(InPos cell, int effect, int shape) = 0;
    // A rope takes a hit through its node (CRope::broken).
    virtual void ropeHit(InPos cell, bool horizontal) = 0;
};
