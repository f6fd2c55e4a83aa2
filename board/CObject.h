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

#include <cstdint>

#include "board/BoardTypes.h"
#include "engine/Node.h"

class ChessLayer;

// ---- The piece base -------------------------------------------------------------------------

class CObject : public engine::Node {
public:
    CObject();
    ~CObject() override;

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

    // A number no other piece of this process has had.
    uint64_t getSerial() const { return serial_; }
    // The piece with this serial when it still exists, else null.
    static CObject* findLive(CObject* piece, uint64_t serial);

protected:
    InPos inPos_;
    ChessLayer* board_ = nullptr;

private:
    uint64_t serial_ = 0;
};

// Refers to a piece without keeping it alive (for delayed work that may outlive the piece).
template <typename T>
struct PieceRef {
    T* ptr = nullptr;
    uint64_t serial = 0;
    PieceRef() = default;
    explicit PieceRef(T* p) : ptr(p), serial(p ? p->getSerial() : 0) {}
    // The piece, or null when it no longer exists.
    T* get() const { return static_cast<T*>(CObject::findLive(ptr, serial)); }
};
