/*
 * Compares the nodes of the board with its record and names the first difference found in each
 * cell. findDrawnOff walks the grid through drawnOffIn, which checks a cell's piece with pieceOff,
 * then its effect and its ropes; an empty string means agreement at each of these levels. A second
 * walk over the piece layer finds nodes that no cell holds. None of the checks asks isAtRest
 * itself, so the caller has to, or pieces on the move are reported as off.
 */
#include "board/BoardCheck.h"

#include <cmath>

#include "board/BoardView.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessLayer.h"
#include "engine/Label.h"

namespace {

// An absolute tolerance for rounding left by finished actions: 69.9995 counts as 70, 70.002 does
// not. A NaN compares as different and so is reported.
bool same(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Returns at the first difference. Identity and kind come first, since the later checks mean
// little on the node of another piece.
std::string pieceOff(CObject* node, const ModelPiece& piece, InPos cell) {
    if (!node) return "no node";
    if (node->getPieceId() != piece.id) return "the node of another piece";
    if (node->TYPE() != piece.kind) return "kind";
    const engine::Vec2 rest = BoardView::restPosition(cell, piece.kind);
    const engine::Vec2 at = node->getPosition();
    if (!same(at.x, rest.x) || !same(at.y, rest.y)) return "position";
    if (!same(node->getScaleX(), 1) || !same(node->getScaleY(), 1)) return "scale";
    if (!same(node->getRotation(), 0)) return "rotation";
    if (!node->isVisible() || node->getOpacity() != 255) return "visibility";
    if (auto* candy = dynamic_cast<Candy*>(node)) {
        if (candy->getCandyColor() != piece.color) return "colour";
        // The flag and the picture must each agree with the record: a candy marked frozen that has
        // no ice picture is off too.
        if (candy->isFrozen() != piece.frozen || (candy->getIcePicture() != nullptr) != piece.frozen) return "ice";
        if (candy->getIncreasement() != piece.number) return "number";
        auto* badge = dynamic_cast<engine::Label*>(candy->getNumberBadge());
        const bool shown = badge && badge->isVisible();
        // A badge belongs only to numbers above 1: a candy of number 1 must show none, one of
        // number 3 must show "3".
        if (shown != (piece.number > 1)) return "number badge";
        if (shown && badge->getString() != std::to_string(piece.number)) return "number badge";
    } else if (auto* stone = dynamic_cast<CStone*>(node)) {
        if (stone->getHits() != piece.hits) return "hits";
    } else if (auto* ghost = dynamic_cast<CGhost*>(node)) {
        if (ghost->getRecipe() != piece.color) return "colour";
        if (ghost->getBlood() != piece.blood || ghost->isFainted() != piece.fainted) return "blood";
    } else if (auto* cannon = dynamic_cast<CCannon*>(node)) {
        if (cannon->getDirection() != piece.dir) return "direction";
    }
    // A kind without a branch above has passed on the common checks alone.
    return {};
}

}  // namespace

bool isAtRest(ChessLayer& board) { return board.getState() == ChessLayer::STATE_FREE && !board.checkRunnings(); }

// The piece is checked before the effect and the ropes, and only the first fault is told, so a
// cell may have more wrong than its text says.
std::string drawnOffIn(ChessLayer& board, InPos cell) {
    const BoardModel& m = board.getModel();
    const ModelCell& c = m.at(cell);
    CObject* node = board.view().at(cell);
    if (c.piece.exists()) {
        std::string off = pieceOff(node, c.piece, cell);
        if (!off.empty()) return off;
    } else if (node) {
        return "a node where the record has no piece";
    }
    if (CBox* box = board.view().box(cell)) {
        // The right effect type is not enough; the box must also have it drawn.
        if (box->getEffectType() != c.effect || !box->effectDrawn()) return "effect";
    } else if (c.levelCell) {
        // A cell outside the level may lack a sprite, a level cell may not.
        return "no cell sprite";
    }
    for (bool horizontal : {true, false}) {
        const int strength = m.ropeOf(cell, horizontal);
        CRope* rope = board.getRopeOf(cell, horizontal);
        // A rope node must exist exactly when the strength is above 0, and then carry the same
        // strength: record 2 against a node of 1 is off, record 0 without a node is right.
        if ((rope != nullptr) != (strength > 0) || (rope && rope->getStrength() != strength)) return "rope";
    }
    return {};
}

std::vector<DrawnOff> findDrawnOff(ChessLayer& board) {
    std::vector<DrawnOff> out;
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const InPos cell{i % kBoardCols, i / kBoardCols};
        std::string off = drawnOffIn(board, cell);
        if (off.empty()) continue;
        CObject* node = board.view().at(cell);
        // A cell without a node has no position to give, so a default Vec2 stands in.
        out.push_back({cell, std::move(off), node ? node->getPosition() : engine::Vec2()});
    }
    // Once: no piece node that draws no piece of the record is left.
    for (engine::Node* n : board.getPieceLayer()->getChildren()) {
        auto* node = dynamic_cast<CObject*>(n);
        if (!node) continue;
        // The walk over the cells can't see such a node, as it asks the view only for the nodes
        // the cells hold.
        if (!board.view().cellOf(node).isOnGrid()) out.push_back({{-1, -1}, "a node of no piece", node->getPosition()});
    }
    return out;
}
