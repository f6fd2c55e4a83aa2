/*
 * Shows a stone as an animation clip picked by the hits it has left. Each operation first asks the
 * board and changes the stone itself only when ask() returns false.
 */
#include "board/CStone.h"

#include "board/BoardFx.h"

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
    hits_ = 0;
    // Out of range counts are clamped: 0 becomes 1 and 5 becomes 3.
    showHits(hits < 1 ? 1 : hits > 3 ? 3 : hits);
    return true;
}

void CStone::affected(CObject* by, float) {
    // Off a board broken() asks again, is refused too, and then takes the hit here.
    if (!ask(PieceCommand::Affected, 0, by)) broken();
}

void CStone::crash() {
    if (!ask(PieceCommand::Crash)) broken();
}

void CStone::broken() {
    if (ask(PieceCommand::StoneHit)) return;
    if (hits_ > 1) showHits(hits_ - 1);
    else hits_ = 0;
}

void CStone::cutBlood() {
    if (ask(PieceCommand::StoneCutBlood)) return;
    // Lowers only the count; the clip on show stays the same.
    if (hits_ > 0) --hits_;
}

void CStone::setBloodShape(int hits) {
    if (!ask(PieceCommand::StoneSetHits, hits)) showHits(hits);
}

void CStone::showHits(int hits) {
    // A missing clip counts as a change, so a new stone gets one whatever its count.
    const bool changed = hits != hits_ || !look_;
    hits_ = hits;
    if (!changed || hits <= 0) return;
    if (look_) look_->removeFromParent();
    const char* clip = hits >= 3 ? "danke_ok" : hits == 2 ? "danke_broken" : "danke_stand";
    look_ = boardfx::playAnimation(this, {"danke", clip, {}, true, false}, {35, 35}, 0);
}

void CStone::changeToGone() {
    if (look_) look_->removeFromParent();
    look_ = boardfx::playAnimation(this, {"danke", "danke_gone", {}, false, false}, {35, 35}, 0);
}
