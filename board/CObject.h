// CObject: the base of every piece node, the drawing of one piece of the board's record.
//
// A piece node shows its piece where the board puts it; what the piece is (its colour, ice,
// number, hits, blood) is decided by the board's record (BoardModel) and shown here by the
// board's view. The operations callers use on a piece (`crash()`, `affected()`, ...) go to the
// board through its host (PieceHost) while the piece stands on a board, and only change the
// piece's looks when it stands on none. Its tag in the board's piece layer is the cell index +
// 1000. The kinds (`TYPE()`): 1 Candy, 2 PaperCandy, 3 CStone, 5 CGhost, 6 CCannon, 7 CGem.
//
// Example:
//     CObject* piece = board->getCObjectByInPos(3, 0);
//     if (piece && piece->canFall()) ...
#pragma once

#include <cstdint>

#include "board/BoardTypes.h"
#include "board/PieceHost.h"
#include "engine/Node.h"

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

    void setHost(PieceHost* host) { host_ = host; }
    // The id of the piece of the board's record this node draws (-1 off the board).
    int getPieceId() const { return pieceId_; }
    void setPieceId(int id) { pieceId_ = id; }

    // Tells the board when the node leaves the scene by another hand than the board's.
    void onExit() override;

    // A number no other piece of this process has had.
    uint64_t getSerial() const { return serial_; }
    // The piece with this serial when it still exists, else null.
    static CObject* findLive(CObject* piece, uint64_t serial);

protected:
    // Forwards a command to the host; false when the piece stands on no board.
    bool ask(PieceCommand command, int value = 0, CObject* other = nullptr);

    InPos inPos_;
    PieceHost* host_ = nullptr;
    int pieceId_ = -1;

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
