// CStoneSprite: a plain stone picture that the session shows as a goal icon. It never stands
// on the board: it never falls, cannot be touched and ignores every hit.
#pragma once

#include "board/CObject.h"

class CStoneSprite : public CObject {
public:
    static CStoneSprite* create();
    bool init() override;

    bool canFall() override { return false; }
    bool canTouch() override { return false; }
    void affected(CObject* by, float delay) override {}
    int TYPE() override { return KIND_STONE; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }
};
