// ChessLayer: fall paths, refill from the factory, and the animation of falls.
#include <algorithm>

#include "board/CGhost.h"
#include "board/CObject.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

using namespace engine;

namespace {
// Closes the gaps that clearing leaves: pieces drop along paths worked out on a board model, and
// the factory supplies new ones. checkFallDowns takes the moves from rules::refill and passes each
// to fallCObjectBy, which puts the piece in its final cell at once and lets the picture follow.
// The board is then locked, and a timer frees it after the longest fall. fallDelay_ feeds both the
// animation and that timer, so the two must change together.
constexpr int kFallActionTag = 0x6661;
}  // namespace

rules::FallPath ChessLayer::getFallsList(InPos from, bool allowSlide) {
    return rules::fallPath(buildModel(), from, allowSlide);
}

rules::FallPath ChessLayer::getCObjectFallsList(CObject* piece, bool allowSlide) {
    if (!piece || !piece->canFall()) return {};
    return getFallsList(piece->getInPos(), allowSlide);
}

void ChessLayer::fallCObjectBy(CObject* piece, const rules::FallPath& path, float delay) {
    if (!piece || path.empty()) return;
    const InPos start = piece->getInPos();
    const InPos end = rules::pathEnd(start, path);
    Vec2 offset;
    if (piece->TYPE() == KIND_GHOST) offset = Vec2(CGhost::kOffsetX, CGhost::kOffsetY);
    // The data moves now, while the picture is still at its old place, so board logic sees the
    // final cell throughout the fall.
    _moveCObjectDataTo(piece, end);

    std::vector<FiniteTimeAction*> steps;
    steps.push_back(DelayTime::create(delay));
    Vec2 at = piece->getPosition();
    int straight = 0;
    auto flushStraight = [&] {
        if (straight == 0) return;
        at.y -= 70.0f * straight;
        steps.push_back(EaseSineIn::create(MoveTo::create(0.1f * straight, at)));
        straight = 0;
    };
    for (const rules::FallStep& s : path) {
        if (s.dx == 0) {
            // Straight rows are summed into one eased move: three steps with a dy of -1 become a
            // single drop of 210 units in 0.3 s.
            straight += -s.dy;
            continue;
        }
        // Emitted first, because the diagonal starts where the straight drop ends.
        flushStraight();
        at += Vec2(70.0f * s.dx, -70.0f);
        steps.push_back(MoveTo::create(0.1f, at));
    }
    const bool endsSideways = path.back().dx != 0;
    flushStraight();
    // Land exactly on the cell, whatever the way there.
    steps.push_back(Place::create(geometry::cellCentre(end) + offset));
    if (!endsSideways) steps.push_back(CallFuncN::create([](Node* n) { static_cast<CObject*>(n)->shakeFallDown(); }));
    piece->stopActionByTag(kFallActionTag);
    Action* fall = Sequence::create(steps);
    fall->setTag(kFallActionTag);
    piece->runAction(fall);
}

bool ChessLayer::checkFallDowns() {
    std::vector<CObject*> pieces;
    BoardModel m = buildModel(&pieces);
    std::vector<RefPtr<CObject>> spawned;  // ids from pieces.size() on
    const int firstSpawnId = static_cast<int>(pieces.size());
    auto spawn = [&](int column) -> ModelPiece {
        CObject* piece = factory_.createObject(column);
        if (!piece) return ModelPiece{};
        spawned.emplace_back(piece);
        ModelPiece mp;
        mp.kind = piece->TYPE();
        mp.canFall = true;
        mp.ropeHolds = mp.kind != KIND_GEM;
        if (mp.kind == KIND_CANDY || mp.kind == KIND_PAPER_CANDY) {
            mp.color = static_cast<Candy*>(piece)->getCandyColor();
            mp.canTouch = true;
        }
        // The new piece is already in the list, hence the -1: with 60 pieces on the board the
        // first spawn gets id 60, at index 0 of spawned.
        mp.id = firstSpawnId + static_cast<int>(spawned.size()) - 1;
        return mp;
    };
    const std::vector<rules::FallMove> moves = rules::refill(m, spawn);
    if (moves.empty()) return false;

    int longest = 0;
    for (const rules::FallMove& mv : moves) {
        CObject* piece = nullptr;
        if (mv.id >= firstSpawnId) {
            piece = spawned[mv.id - firstSpawnId].get();
            // Enters above the board, hidden by the clip node.
            addPiece(piece, mv.from, geometry::zOrderOfKind(piece->TYPE()));
        } else if (mv.id >= 0) {
            piece = pieces[mv.id];
        }
        if (!piece) continue;
        fallCObjectBy(piece, mv.path, fallDelay_);
        longest = std::max(longest, rules::pathRows(mv.path));
    }
    __lockState();
    // Each row costs 0.1 s: a delay of 0.3 s and a longest path of four rows give 0.3 + 0.4 + 0.2
    // = 0.9 s.
    setStateAfter(STATE_FREE, fallDelay_ + 0.1f * longest + 0.2f);
    return true;
}
