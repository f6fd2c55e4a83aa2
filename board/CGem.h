// CGem: the drawing of a gem that falls like a candy and turns into a candy when a match or a
// cross touches it.
#pragma once

#include "board/CObject.h"

class CGem : public CObject {
public:
    static CGem* create();
    bool init() override;

    bool canFall() override { return true; }
    bool canTouch() override { return false; }
    // Next to a match of a candy: becomes a candy of its colour; `by` null: a red candy.
    void affected(CObject* by, float delay) override;
    int TYPE() override { return KIND_GEM; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }

    // Replaces the gem by a plain candy of `color` in its cell (on a board).
    void becomeCandy(E_CANDY_COLOR color, float delay);
};
