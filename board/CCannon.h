// CCannon: a cannon fixed in its cell that fires along its line or row after every accepted
// swap. It never moves, never matches and is never destroyed.
#pragma once

#include "board/CObject.h"

class CCannon : public CObject {
public:
    enum { DIR_FIRE_UP = 0, DIR_FIRE_LEFT = 1, DIR_FIRE_DOWN = 2, DIR_FIRE_RIGHT = 3 };

    // A cannon firing in `direction` (0 up, 1 left, 2 down, 3 right).
    static CCannon* create(int direction);
    bool init(int direction);
    // The direction for a level cell's shape_type: 3 left, 4 down, 5 right, anything else up.
    static int directionForShape(int shapeType);

    bool canFall() override { return false; }
    bool canTouch() override { return false; }
    void affected(CObject* by, float delay) override {}
    int TYPE() override { return KIND_CANNON; }
    engine::Rect getTextureRect() override { return {0, 0, 70, 70}; }

    int getDirection() const { return direction_; }
    // One shot along its line of fire.
    void fire();

private:
    int direction_ = DIR_FIRE_UP;
    engine::Node* body_ = nullptr;
};
