// CObject: the base of every piece that stands in a board cell.
//
// A piece knows its cell (`InPos`) and, once it has entered the scene inside a board, the board
// that holds it. Its tag in the board's piece layer is the cell index + 1000. The kinds
// (`TYPE()`): 1 Candy, 2 PaperCandy, 3 CStone, 5 CGhost, 6 CCannon, 7 CGem.
//
// Example:
//     CObject* piece = board->getCObjectByInPos(3, 0);
//     if (piece && piece->canFall()) ...
#pragma once

#include "board/BoardTypes.h"
#include "engine/Node.h"

class ChessLayer;

// ---- The piece base -------------------------------------------------------------------------

class CObject : public engine::Node {
public:
    // Virtual operations, in this order.
    // Whether the piece falls into an empty cell below it.
    virtual bool canFall() = 0;
    // Whether the player can select and swap it.
    virtual bool canTouch() = 0;
    // A match next to it damaged it; `by` is the matched candy (null for effects), `delay` the
    // time its reaction waits.
    virtual void affected(CObject* by, float delay) = 0;
    // The kind code.
    virtual int TYPE() = 0;
    // The size of its picture.
    virtual engine::Rect getTextureRect() = 0;
    // Called when it lands after a fall; nothing by default.
    virtual void shakeFallDown() {}
    // An effect or tool struck it; nothing by default.
    virtual void crash() {}

    // Cell.
    InPos getInPos() const { return inPos_; }
    void setInPos(InPos p) { inPos_ = p; }
    // The board holding the piece; null before it entered the scene inside a board.
    ChessLayer* getBoard() const { return board_; }

    // Finds the owning board among the ancestors.
    void onEnter() override;
    // Tells the board its cell index must be rebuilt.
    void onExit() override;

protected:
    InPos inPos_;
    ChessLayer* board_ = nullptr;
};
