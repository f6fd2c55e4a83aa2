#include "board/CRope.h"

#include "board/BoardFx.h"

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
    if (strength_ <= 0) return;
    engine::RefPtr<CRope> keep(this);
    boardfx::playSound("sounds/SFX/crash_rope.mp3");
    if (engine::Node* parent = getParent())
        boardfx::playAnimation(parent, {"flash/broken.plist", "", {}, false, true}, getPosition(), 5);
    --strength_;
    if (strength_ == 1) {
        showPicture();
        return;
    }
    removeFromParent();
}
