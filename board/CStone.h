// CStone: the drawing of a stone that takes one to three hits (from matches next to it, effects
// and tools) and never moves. Its last hit removes it.
//
// On a board its hits are the board's record's; its operations ask the board (see CObject).
#pragma once

#include "board/CObject.h"

class CStone : public CObject {
public:
    // A stone with `hits` hits left (1 to 3).
    static CStone* create(int hits = 3);
    bool init(int hits);
    using engine::Node::init;  // the plain init() stays visible beside this one

    bool canFall() override { return false; }
    bool canTouch() override { return false; }
    // One hit.
    void affected(CObject* by, float delay) override;
    int TYPE() override { return KIND_STONE; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }
    // One hit.
    void crash() override;

    // One hit: reports a blast for the last hit, a break otherwise; at 0 the stone is removed.
    void broken();
    // Loses one hit without a report.
    void cutBlood();
    // Sets the hits left and shows their look.
    void setBloodShape(int hits);
    int getHits() const { return hits_; }
    // Plays its disappearing clip (when it flies to the goal panel).
    void changeToGone();

    // Looks (the board's view): the look for `hits` hits left.
    void showHits(int hits);

private:
    int hits_ = 3;
    engine::Node* look_ = nullptr;
};
