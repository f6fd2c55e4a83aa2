#include "board/CObject.h"

#include <unordered_map>

#include "board/ChessLayer.h"

namespace {
std::unordered_map<const CObject*, uint64_t>& livePieces() {
    static std::unordered_map<const CObject*, uint64_t> live;
    return live;
}
uint64_t nextSerial = 1;
}  // namespace

CObject::CObject() : serial_(nextSerial++) { livePieces()[this] = serial_; }

CObject::~CObject() { livePieces().erase(this); }

CObject* CObject::findLive(CObject* piece, uint64_t serial) {
    if (!piece) return nullptr;
    auto it = livePieces().find(piece);
    return it != livePieces().end() && it->second == serial ? piece : nullptr;
}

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
