/*
 * Shows a cannon as a looping body clip turned to its direction, and hides it behind a one-off
 * recoil clip when it fires. A shot is first requested from the board; the node plays the clip by
 * itself only when that request is not taken.
 */
#include "board/CCannon.h"

#include "board/BoardFx.h"

using namespace engine;

namespace {
// Degrees indexed by direction: up, left, down, right; the clip is unrotated when firing right.
const float kTurn[4] = {-90, -180, 90, 0};
}  // namespace

CCannon* CCannon::create(int direction) {
    auto* c = new CCannon();
    if (c->init(direction)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

CCannon::~CCannon() = default;

int CCannon::directionForShape(int shapeType) {
    switch (shapeType) {
        case SHAPE_CANNON_LEFT: return DIR_FIRE_LEFT;
        case SHAPE_CANNON_DOWN: return DIR_FIRE_DOWN;
        case SHAPE_CANNON_RIGHT: return DIR_FIRE_RIGHT;
        default: return DIR_FIRE_UP;
    }
}

bool CCannon::init(int direction) {
    // Keeps the index into kTurn within 0 to 3.
    direction_ = direction & 3;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    body_ = boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan", {}, true, false}, {35, 35}, 0);
    body_->setRotation(kTurn[direction_]);
    return true;
}

void CCannon::fire() {
    if (!ask(PieceCommand::CannonFire)) showFiring();
}

void CCannon::showFiring() {
    if (!boardfx::isDrawing()) return;
    body_->setVisible(false);
    Node* recoil = boardfx::playAnimation(this, {"yuansu", "tiaoliaoguan_fashe", {"fashe"}, false, true}, {35, 35}, 1, {},
                                          [this] { body_->setVisible(true); });
    recoil->setRotation(kTurn[direction_]);
}
