#include "board/CGem.h"

#include "board/BoardFx.h"
#include "board/Candy.h"
#include "board/ChessLayer.h"

CGem* CGem::create() { return engine::createAutoreleased<CGem>(); }

bool CGem::init() {
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    engine::Node* look = boardfx::createPicture("images/candy/candygem.png");
    look->setPosition({35, 35});
    addChild(look);
    return true;
}

void CGem::affected(CObject* by, float delay) {
    if (!by) {
        becomeCandy(COLOR_RED, delay);
        return;
    }
    if (by->TYPE() == KIND_CANDY || by->TYPE() == KIND_PAPER_CANDY)
        becomeCandy(static_cast<Candy*>(by)->getCandyColor(), delay);
}

void CGem::becomeCandy(E_CANDY_COLOR color, float delay) {
    if (!board_ || !getParent()) return;
    engine::RefPtr<CGem> keep(this);
    boardfx::playSound("sounds/SFX/gem_to_candy.mp3");
    boardfx::playAnimation(board_, {"armature/wenhao/wenhao.plist", "", {}, false, true}, getPosition(), 3);
    Candy* candy = Candy::create(color);
    board_->replaceCObject(candy, this);
}
