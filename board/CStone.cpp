#include "board/CStone.h"

#include "board/BoardFx.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"

CStone* CStone::create(int hits) {
    auto* s = new CStone();
    if (s->init(hits)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool CStone::init(int hits) {
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    setBloodShape(hits < 1 ? 1 : hits > 3 ? 3 : hits);
    return true;
}

void CStone::setBloodShape(int hits) {
    hits_ = hits;
    if (look_) look_->removeFromParent();
    const char* clip = hits >= 3 ? "danke_ok" : hits == 2 ? "danke_broken" : "danke_stand";
    look_ = boardfx::playAnimation(this, {"danke", clip, {}, true, false}, {35, 35}, 0);
}

void CStone::cutBlood() {
    if (hits_ > 0) --hits_;
}

void CStone::broken() {
    if (!board_ || !getParent() || hits_ <= 0) return;
    engine::RefPtr<CStone> keep(this);
    if (ChessHandlerDelegate* h = board_->getHandlerDelegate()) {
        if (hits_ == 1) h->onCObjectBlast(this);
        else h->onCObjectBreak(this);
    }
    boardfx::playSound("sounds/SFX/crack_jawbreaker.mp3");
    cutBlood();
    if (hits_ == 2) boardfx::playAnimation(board_, {"armature/danke/danke/danke_suipian/danke_suipian.plist", "", {}, false, true}, getPosition(), 3);
    if (hits_ <= 0) {
        board_->removeCObject(this);
        return;
    }
    setBloodShape(hits_);
}

void CStone::changeToGone() {
    if (look_) look_->removeFromParent();
    look_ = boardfx::playAnimation(this, {"danke", "danke_gone", {}, false, false}, {35, 35}, 0);
}
