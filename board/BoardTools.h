// BoardTools: the board's side of the five tools and of bonus time.
//
// Tools 0 (board refresh) and 4 (five extra moves) act at once; 1 (hammer), 2 (colour changer)
// and 3 (bomb) are armed first and applied to the piece the player touches next: the hammer
// smashes a plain candy (after its swing, 1.134 s later), the colour changer clears every candy
// of the touched candy's colour and kind as a rainbow does, the bomb crashes the touched cell's
// line and row as a cross does. The session hears whether a tool took effect. In bonus time the
// cells with effects are fired pass by pass: plus cells, then cross cells, then rainbow cells.
#pragma once

#include <vector>

#include "board/BoardTypes.h"
#include "engine/Types.h"

class CObject;
class ChessLayer;

class BoardTools {
public:
    explicit BoardTools(ChessLayer& board);
    BoardTools(const BoardTools&) = delete;
    BoardTools& operator=(const BoardTools&) = delete;

    // ---- Tools ----------------------------------------------------------------------------------

    // 0 when the tool took effect at once, -1 otherwise (refused or armed).
    int use(int tool);
    // Applies the armed tool to a touched piece.
    void respond(CObject* piece);
    // Disarms the armed tool (nothing when none is armed).
    void cancel();
    // The hammer's strike: reported as a blast, crashed, with its sound.
    void strike(CObject* piece);
    int armed() const { return armed_; }

    // ---- Bonus time -----------------------------------------------------------------------------

    // Cells for bonus time: `count` draws of eligible cells (a cell may come more than once).
    std::vector<InPos> randomCells(int count);
    // Bonus clearing at an idle update; true when it did something.
    bool checkBonus();

private:
    void swingHammerAt(engine::Vec2 target);

    ChessLayer& board_;
    int armed_ = -1;
};
