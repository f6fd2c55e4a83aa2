#include "board/CGhost.h"

#include <string>

#include "board/BoardFx.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "engine/ActionInstant.h"

CGhost* CGhost::create(E_CANDY_COLOR recipe) {
    auto* g = new CGhost();
    if (g->init(recipe)) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

bool CGhost::init(E_CANDY_COLOR recipe) {
    recipe_ = recipe;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    idle();
    return true;
}

bool CGhost::canFall() { return !(board_ && board_->getRopeOf(inPos_, true)); }

void CGhost::idle() {
    if (animation_) animation_->removeFromParent();
    animation_ = boardfx::playAnimation(this, {"bug_" + std::to_string(static_cast<int>(recipe_)), "bughuxi", {}, true, false},
                                        {35, 35}, 0);
}

void CGhost::relive() {
    blood_ = 2;
    fainted_ = false;
    state_ = STATE_IDLE;
    idle();
}

void CGhost::affected(CObject* by, float delay) {
    if (!board_ || !getParent() || blood_ <= 0) return;
    engine::RefPtr<CGhost> keep(this);
    ChessHandlerDelegate* h = board_->getHandlerDelegate();
    locked_ = true;
    if (blood_ < 2) {
        if (h) h->onCObjectBlast(this);
        blood_ = 0;
        boardfx::playSound("sounds/SFX/ghost_died.mp3");
        if (animation_) animation_->removeFromParent();
        animation_ = boardfx::playAnimation(this, {"bug_" + std::to_string(static_cast<int>(recipe_)), "bugbao", {}, false, false},
                                            {35, 35}, 0, {}, [this] { runAction(engine::RemoveSelf::create()); });
        return;
    }
    if (h) h->onCObjectBreak(this);
    --blood_;
    if (!fainted_) {
        fainted_ = true;
        state_ = STATE_FAINTED;
        boardfx::playSound("sounds/SFX/ghost_faint.mp3");
        if (animation_) animation_->removeFromParent();
        animation_ = boardfx::playAnimation(this, {"bug_" + std::to_string(static_cast<int>(recipe_)), "bugyun", {}, true, false},
                                            {35, 35}, 0);
    }
}
