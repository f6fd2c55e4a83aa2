// ChessLayer: obstacles' turns (ghosts and cannons), goal pieces, and obstacles a boss throws.
#include <algorithm>

#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessLayer.h"
#include "engine/Boxed.h"
#include "engine/Log.h"

using namespace engine;

// ---- Turns ----------------------------------------------------------------------------------

float ChessLayer::ghostTurns(CGhost* ghost, std::vector<Candy*>& food) {
    // A result of -1 from here means that the ghost had no meal. A null or dead ghost leaves the
    // food list untouched.
    if (!ghost || ghost->getBlood() <= 0) return -1;
    // A lock costs one turn: it is cleared here, and the ghost can eat on the next call at the
    // earliest.
    if (ghost->isLocked()) {
        ghost->setLocked(false);
        return -1;
    }
    // Reviving uses up the turn too, so a ghost that is both locked and fainted spends one call on
    // each.
    if (ghost->isFainted()) {
        ghost->relive();
        return -1;
    }
    auto it = std::find_if(food.begin(), food.end(), [ghost](Candy* c) {
        return c && c->getCandyColor() == ghost->getRecipe() && c->getParent() && c->getTag() >= 0;
    });
    if (it == food.end()) return -1;
    Candy* meal = *it;
    // The meal leaves the caller's list, so another ghost served from the same list cannot pick it
    // again.
    food.erase(it);
    return ghost->eat(meal);
}

float ChessLayer::cannonTurns(CCannon* cannon, std::vector<Candy*>&) {
    if (!cannon) return 0;
    cannon->fire();
    return 0.6f;
}

void ChessLayer::cannonFirst() {
    // The cannons are collected and retained before the first one fires, so firing may change the
    // board without disturbing the walk over its pieces.
    std::vector<RefPtr<CCannon>> cannons;
    for (CObject* p : getAllCObjects())
        if (p->TYPE() == KIND_CANNON && p->getTag() >= 0) cannons.emplace_back(static_cast<CCannon*>(p));
    if (cannons.empty()) return;
    std::vector<Candy*> none;
    for (auto& cannon : cannons) cannonTurns(cannon.get(), none);
    // The lock lasts 0.6 s, the same time that cannonTurns() returns for a shot. Without cannons
    // the state is not touched.
    setState(STATE_LOCKED);
    setStateAfter(STATE_FREE, 0.6f);
}

// ---- Goal pieces ----------------------------------------------------------------------------

bool ChessLayer::isCollectObject(CObject* piece) {
    if (!piece || !level_) return false;
    if (piece->TYPE() == KIND_CANDY) {
        const int color = static_cast<Candy*>(piece)->getCandyColor();
        for (int k = 0; k < kDestCandySlots; ++k)
            if (level_->dest_candys[k].num != 0 && level_->dest_candys[k].color == color) return true;
        return false;
    }
    // Pieces other than candies are not told apart here: one non-zero first entry makes them all
    // count.
    return level_->dest_blanks[0].num != 0;
}

// ---- Thrown obstacles -----------------------------------------------------------------------

void ChessLayer::onPlaceObject(Node* marker, Candy* candy) {
    if (!candy) return;
    // A missing marker or one without a boxed Integer gives kind -1, which ends in the warning
    // below.
    auto* what = marker ? dynamic_cast<Integer*>(marker->getUserObject()) : nullptr;
    const int kind = what ? what->getValue() : -1;
    // Only kind 2 carries a PlacedGhost. This method owns it: the recipe is copied out first, then
    // the record is deleted and the marker's pointer cleared.
    auto* placed = marker && kind == 2 ? static_cast<PlacedGhost*>(marker->getUserData()) : nullptr;
    const E_CANDY_COLOR recipe = placed ? placed->recipe : COLOR_RED;
    if (placed) {
        delete placed;
        marker->setUserData(nullptr);
    }
    // The candy may have left the board while the obstacle was on its way.
    const bool onBoard = candy->getParent() == pieceLayer_ && candy->getTag() >= 0;
    if (!onBoard) {
        logInfo("board", "onPlaceObject: the candy left the board before the obstacle (kind %d) arrived", kind);
    } else {
        switch (kind) {
            case 0: candy->beFrozen(); break;
            case 1: replaceCObject(CStone::create(3), candy); break;
            case 2: replaceCObject(CGhost::create(recipe), candy); break;
            default: logWarn("board", "onPlaceObject: unknown obstacle kind %d (0 ice, 1 stone, 2 ghost)", kind); break;
        }
    }
    // Drops a reference that the caller must have taken on the candy. It comes last because the
    // replacement above still uses the candy, and it also runs when nothing was placed.
    candy->release();
}
