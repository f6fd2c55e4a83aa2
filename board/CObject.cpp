#include "board/CObject.h"

#include "board/ChessLayer.h"

void CObject::onEnter() {
    engine::Node::onEnter();
    for (engine::Node* n = getParent(); n; n = n->getParent()) {
        if (auto* board = dynamic_cast<ChessLayer*>(n)) {
            board_ = board;
            break;
        }
    }
}

void CObject::onExit() {
    if (board_) board_->markPiecesDirty();
    engine::Node::onExit();
}
