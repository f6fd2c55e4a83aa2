/*
 * Builds a 70 by 70 node anchored at its middle and starts one fixed stone clip there.
 */
#include "board/CStoneSprite.h"

#include "board/BoardFx.h"

CStoneSprite* CStoneSprite::create() { return engine::createAutoreleased<CStoneSprite>(); }

bool CStoneSprite::init() {
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    boardfx::playAnimation(this, {"danke", "danke_ok", {}, true, false}, {35, 35}, 0);
    return true;
}
