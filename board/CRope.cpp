/*
 * Draws a rope as one picture in a node and counts its strength down. With a host, a hit is only
 * reported and the strength stays as it is until showStrength() is called; without one, the rope
 * weakens and removes itself.
 */
#include "board/CRope.h"

#include "board/BoardFx.h"
#include "board/PieceHost.h"

CRope* CRope::create(InPos p, bool horizontal) {
    auto* r = new CRope();
    if (r->init(p, horizontal)) {
        r->autorelease();
        return r;
    }
    delete r;
    return nullptr;
}

bool CRope::init(InPos p, bool horizontal) {
    inPos_ = p;
    horizontal_ = horizontal;
    // Both kinds share the same pictures; only the rotation of the node tells them apart.
    if (horizontal_) setRotation(90);
    showPicture();
    return true;
}

void CRope::showPicture() {
    if (picture_) picture_->removeFromParent();
    picture_ = boardfx::createPicture(getPictureFile());
    addChild(picture_);
}

void CRope::broken() {
    if (host_) {
        host_->ropeHit(inPos_, horizontal_);
        return;
    }
    if (strength_ <= 0) return;
    showStrength(strength_ - 1);
    if (strength_ <= 0) removeFromParent();
}

void CRope::showStrength(int strength) {
    if (strength == strength_) return;
    strength_ = strength;
    // At 0 the last picture stays; taking the node away is left to the caller, as broken() does.
    if (strength_ > 0) showPicture();
}
