/*
 * Draws a gem as one still picture centred in its node; being touched or becoming a candy is only
 * requested from the board, without the delay.
 */
#include "board/CGem.h"

#include "board/BoardFx.h"

CGem* CGem::create() { return engine::createAutoreleased<CGem>(); }

bool CGem::init() {
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    engine::Node* look = boardfx::createPicture("images/candy/candygem.png");
    look->setPosition({35, 35});
    addChild(look);
    return true;
}

void CGem::affected(CObject* by, float) { ask(PieceCommand::Affected, 0, by); }

void CGem::becomeCandy(E_CANDY_COLOR color, float) { ask(PieceCommand::GemBecome, color); }
