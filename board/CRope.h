// CRope: the drawing of a rope on a cell edge. A horizontal rope lies on the cell's bottom edge
// and holds the piece in the cell; either kind keeps the two cells it separates from being
// swapped. It breaks after two matches across it; its strength is the board's record's.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Node.h"

class PieceHost;

class CRope : public engine::Node {
public:
    static CRope* create(InPos p, bool horizontal);
    bool init(InPos p, bool horizontal);
    using engine::Node::init;  // the plain init() stays visible beside this one

    InPos getInPos() const { return inPos_; }
    int getStrength() const { return strength_; }
    // The picture it shows: "images/candy/rope1.png" whole, "images/candy/rope2.png" damaged.
    const char* getPictureFile() const { return strength_ >= 2 ? "images/candy/rope1.png" : "images/candy/rope2.png"; }
    // One hit (on a board: asks the board).
    void broken();
    // The board holding the rope (not owned).
    void setHost(PieceHost* host) { host_ = host; }

    // Looks (the board's view): shows `strength` (2 whole, 1 damaged).
    void showStrength(int strength);

private:
    void showPicture();

    InPos inPos_;
    bool horizontal_ = false;
    int strength_ = 2;
    engine::Node* picture_ = nullptr;
    PieceHost* host_ = nullptr;
};
