#include "board/CCannon.h"

#include "board/BoardFx.h"

CCannon* CCannon::create(int direction) {
    auto* c = new CCannon();
    if (c->init(direction)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

int CCannon::directionForShape(int shapeType) {
    switch (shapeType) {
        case SHAPE_CANNON_LEFT: return DIR_FIRE_LEFT;
        case SHAPE_CANNON_DOWN: return DIR_FIRE_DOWN;
        case SHAPE_CANNON_RIGHT: return DIR_FIRE_RIGHT;
        default: return DIR_FIRE_UP;
    }
}

bool CCannon::init(int direction) {
    direction_ = direction;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    static const float kTurn[4] = {-90, -180, 90, 0};
    body_ = boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan", {}, true, false}, {35, 35}, 0);
    body_->setRotation(kTurn[direction_ & 3]);
    return true;
}

void CCannon::fire() {
    // The shot's flight and what it hits belong to the obstacles' turn; here the cannon shows
    // its firing clip.
    boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan_fashe", {}, false, true}, {35, 35}, 1);
}
