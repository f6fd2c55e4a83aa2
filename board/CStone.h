// CStone: a stone that takes one to three hits (from matches next to it, effects and tools)
// and never moves. Its last hit removes it.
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
    void affected(CObject* by, float delay) override { broken(); }
    int TYPE() override { return KIND_STONE; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }
    // One hit.
    void crash() override { broken(); }

    // One hit: reports a blast for the last hit, a break otherwise; at 0 the stone is removed.
    void broken();
    // Loses one hit without a report.
    void cutBlood();
    // Shows the look for `hits` hits left.
    void setBloodShape(int hits);
    int getHits() const { return hits_; }
    // Plays its disappearing clip (when it flies to the goal panel).
    void changeToGone();

private:
    int hits_ = 3;
    engine::Node* look_ = nullptr;
};
