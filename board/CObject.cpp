/*
 * Numbers each piece node when it is built and keeps a table of the nodes now alive, so that
 * delayed work can check a stored pointer before using it. Commands and scene exits go on to the
 * host while one is set.
 */
#include "board/CObject.h"

#include <unordered_map>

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
    // Compares the address without reading through it, so a dangling pointer is fine here; a new
    // piece at a reused address fails on the serial.
    auto it = livePieces().find(piece);
    return it != livePieces().end() && it->second == serial ? piece : nullptr;
}

void CObject::onExit() {
    if (host_) host_->pieceNodeExits(*this);
    engine::Node::onExit();
}

bool CObject::ask(PieceCommand command, int value, CObject* other) {
    if (!host_) return false;
    host_->pieceCommand(*this, command, value, other);
    return true;
}
