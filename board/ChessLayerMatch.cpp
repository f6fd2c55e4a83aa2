// ChessLayer: touches, swaps, match detection and clearing.
#include <algorithm>
#include <cmath>

#include "board/BoardFx.h"
#include "board/CBox.h"
#include "board/CRope.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MatchRules.h"
#include "board/PaperCandy.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Event.h"

using namespace engine;

namespace {

// Takes a player's move from the touch to the cleared cells. A drag, or a tap beside the selected
// candy, ends in _slide, which locks the board, swaps the pictures and after t seconds swaps the
// data. __finishSlide then either plays the swap back or sets STATE_CHECK. checkCrash clears one
// group per call: it reports the affected neighbours, breaks ropes, then clears the candies, and
// this order matters because each step reads the cells of the group. swapA_, swapB_ and
// movedCandy_ carry the swapped pair across the timers.
const char* const kComboSounds[10] = {
    "sounds/SFX/01_FirstComboMatch.mp3",   "sounds/SFX/02_SecondComboMatch.mp3",
    "sounds/SFX/03_ThirdComboMatch.mp3",   "sounds/SFX/04_FourthComboMatch.mp3",
    "sounds/SFX/05_FifthComboMatch.mp3",   "sounds/SFX/06_SixthComboMatch.mp3",
    "sounds/SFX/07_SeventhComboMatch.mp3", "sounds/SFX/08_EighthComboMatch.mp3",
    "sounds/SFX/09_NinthComboMatch.mp3",   "sounds/SFX/10_TenthComboMatch.mp3",
};

// The squash of a candy arriving after a swap, across its direction of travel.
void squashOnArrival(Candy* candy, bool horizontal) {
    const int c = candy->getCandyColor();
    FiniteTimeAction* squash = nullptr;
    if (horizontal) {
        // Sideways, four colours are squeezed to 0.6 of their width; upright, every colour that
        // isCandyColor accepts is squeezed in height. Others arrive without an action.
        if (c == COLOR_GREEN || c == COLOR_RED || c == COLOR_YELLOW || c == COLOR_ORANGE)
            squash = Sequence::create({ScaleTo::create(0.1f, 0.6f, 1.0f), EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f, 1.0f))});
    } else if (isCandyColor(c)) {
        squash = Sequence::create({ScaleTo::create(0.1f, 1.0f, 0.6f), EaseElasticOut::create(ScaleTo::create(0.4f, 1.0f, 1.0f))});
    }
    if (squash) candy->runAction(squash);
}

}  // namespace

// ---- Touches --------------------------------------------------------------------------------

bool ChessLayer::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (state_ == STATE_TOOL) {
        // With a tool armed, a touch off the cells cancels it; a touch on a piece goes to
        // responseTool, which decides whether the tool is spent.
        if (!geometry::cellAt(point)) {
            cancleUsingTool();
            return true;
        }
        if (CObject* piece = getCObjectByPos(point)) responseTool(piece);
        return true;
    }
    if (state_ != STATE_FREE) return false;
    touchStart_ = point;
    Candy* candy = getCandyByPos(point);
    if (!candy || !candy->canTouch()) return false;
    if (Candy* selected = searchSelectedCandyAround(candy)) {
        // A tap next to the selected candy swaps the two, as a drag would (and, like a drag,
        // only while moves are left).
        if (!handler_ || handler_->getMoves() >= 1) {
            const InPos to = selected->getInPos();
            slideTo(candy, to.ix, to.iy, 0.15f);
        }
        // Not claimed either way: the tap has asked for its swap or no moves are left, so no drag
        // should follow.
        return false;
    }
    candy->beTouched();
    playSound("sounds/SFX/tile_tap.mp3");
    if (Candy* previous = getCandyByInPos(selected_); previous && previous != candy) previous->unHilight();
    selected_ = candy->getInPos();
    return true;
}

void ChessLayer::onTouchMoved(Touch* touch, Event*) {
    if (state_ != STATE_FREE) return;
    if (handler_ && handler_->getMoves() < 1) return;
    Candy* candy = getCandyByInPos(selected_);
    if (!candy || !candy->isHilighted()) return;
    const Vec2 d = convertToNodeSpace(touch->getLocation()) - touchStart_;
    int dx = 0, dy = 0;
    // The longer axis wins and must exceed 10 units: (14, -6) gives dx = 1, while (8, 3) and an
    // exact diagonal such as (12, 12) give no direction.
    if (std::fabs(d.x) > std::fabs(d.y)) {
        if (d.x > 10) dx = 1;
        else if (d.x < -10) dx = -1;
    } else if (std::fabs(d.y) > std::fabs(d.x)) {
        if (d.y > 10) dy = 1;
        else if (d.y < -10) dy = -1;
    }
    if (dx == 0 && dy == 0) return;
    slideBy(candy, dx, dy, 0.15f);
}

Candy* ChessLayer::searchSelectedCandyAround(Candy* candy) {
    if (!candy) return nullptr;
    const InPos p = candy->getInPos();
    const InPos around[4] = {{p.ix, p.iy + 1}, {p.ix, p.iy - 1}, {p.ix - 1, p.iy}, {p.ix + 1, p.iy}};
    for (const InPos& q : around)
        if (Candy* c = getCandyByInPos(q); c && c->isHilighted()) return c;
    return nullptr;
}

// ---- Swaps ----------------------------------------------------------------------------------

bool ChessLayer::couldCandyMoveTo(Candy* a, Candy* b) {
    // Expects neighbouring cells. A rope is kept on the right or upper cell of the pair it
    // separates, so for (3, 4) and (4, 4) only the upright rope of (4, 4) is asked for.
    if (!a || !b || a->isFrozen() || b->isFrozen()) return false;
    const InPos pa = a->getInPos(), pb = b->getInPos();
    if (pa.iy == pb.iy) {
        const InPos right = pa.ix > pb.ix ? pa : pb;
        return getRopeOf(right, false) == nullptr;
    }
    const InPos upper = pa.iy > pb.iy ? pa : pb;
    return getRopeOf(upper, true) == nullptr;
}

void ChessLayer::slideTo(Candy* candy, int ix, int iy, float t) {
    if (!candy || !getBoxEnabled(ix, iy)) return;
    Candy* other = getCandyByInPos(ix, iy);
    if (!other || other == candy) return;
    _slide(t, candy, other);
}

void ChessLayer::slideBy(Candy* candy, int dx, int dy, float t) {
    if (!candy) return;
    const InPos p = candy->getInPos();
    slideTo(candy, p.ix + dx, p.iy + dy, t);
}

void ChessLayer::_slide(float t, Candy* moved, Candy* other) {
    if (!couldCandyMoveTo(moved, other) || other->isFrozen()) return;
    __lockState();
    movedCandy_ = moved;
    // The pair is held in members because the timer below fires after this call has returned.
    swapA_ = moved;
    swapB_ = other;
    // The selection ends with the swap.
    moved->unHilight();
    other->unHilight();
    selected_ = {-1, -1};
    swapCandy(t, moved, other);
    playSound("sounds/main_menu_slide_in.mp3");
    const std::string key = "slide_" + std::to_string(++timerSerial_);
    scheduleOnce([this, t](float) {
        _swapCandyData(swapA_.get(), swapB_.get());
        __finishSlide(t);
    }, t, key);
}

void ChessLayer::swapCandy(float t, Candy* a, Candy* b) {
    const bool horizontal = a->getInPos().iy == b->getInPos().iy;
    const Vec2 pa = a->getPosition(), pb = b->getPosition();
    a->runAction(Sequence::create({MoveTo::create(t, pb), CallFunc::create([a, horizontal] { squashOnArrival(a, horizontal); })}));
    b->runAction(Sequence::create({MoveTo::create(t, pa), CallFunc::create([b, horizontal] { squashOnArrival(b, horizontal); })}));
}

void ChessLayer::_swapCandyData(Candy* a, Candy* b) {
    if (!a || !b) return;
    // Both cells are read first: after the first move a already reports pb, and b would be sent to
    // its own cell.
    const InPos pa = a->getInPos(), pb = b->getInPos();
    _moveCObjectDataTo(a, pb);
    _moveCObjectDataTo(b, pa);
}

void ChessLayer::__finishSlide(float t) {
    Candy* a = swapA_.get();
    Candy* b = swapB_.get();
    if (!a || !b) {
        unlockState();
        return;
    }
    // The data is already swapped, so this tests the new arrangement. If neither candy would
    // match, the pictures go back over t seconds, the data follows, and the handler gets no
    // onCandySlide.
    if (!couldCrashAround(a) && !couldCrashAround(b)) {
        a->runAction(MoveTo::create(t, b->getPosition()));
        b->runAction(MoveTo::create(t, a->getPosition()));
        const std::string key = "unslide_" + std::to_string(++timerSerial_);
        scheduleOnce([this](float) {
            _swapCandyData(swapA_.get(), swapB_.get());
            unlockState();
        }, t, key);
        playSound("sounds/SFX/move_unused.mp3");
        return;
    }
    stepFlag_ = true;
    // Lets the next checkCrash that finds a group call unAffected on the candies outside it; later
    // clears of the same move skip that.
    firstCheck_ = true;
    if (handler_) handler_->onCandySlide();
    setState(STATE_CHECK);
}

// ---- Matching -------------------------------------------------------------------------------

bool ChessLayer::couldCrashAround(Candy* candy) {
    if (!candy) return false;
    return rules::couldCrashAround(buildModel(), candy->getInPos());
}

// Empty slots keep a default ModelPiece, so the indexes that come back can be used on slots
// directly.
std::vector<Candy*> ChessLayer::getEnabledCrashCandys(const std::array<Candy*, 9>& slots) {
    std::array<ModelPiece, 9> model{};
    for (int k = 0; k < 9; ++k)
        if (slots[k]) model[k] = ModelPiece::candy(slots[k]->getCandyColor(), slots[k]->TYPE(), slots[k]->isFrozen());
    std::vector<Candy*> run;
    for (int k : rules::findRunInSlots(model)) run.push_back(slots[k]);
    return run;
}

std::vector<Candy*> ChessLayer::checkCrashArray() {
    const BoardModel m = buildModel();
    std::vector<Candy*> group;
    for (const InPos& p : rules::findCrashGroup(m))
        if (Candy* c = getCandyByInPos(p)) group.push_back(c);
    return group;
}

// Keeps the order of the group, because callers use an index into the cells to pick the candy from
// the group. The members must not be null.
std::vector<InPos> ChessLayer::cellsOf(const std::vector<Candy*>& group) {
    std::vector<InPos> cells;
    for (Candy* c : group) cells.push_back(c->getInPos());
    return cells;
}

_CRASH_TYPE ChessLayer::checkCrashType(const std::vector<Candy*>& group) {
    for (Candy* c : group)
        if (!c || !c->equals(group.front())) return CRASH_NONE;
    // Only the group is put into this model, so a candy of the same colour next to it cannot
    // change the shape that is recognised.
    BoardModel m;
    for (Candy* c : group)
        if (c->getInPos().isOnGrid()) m.at(c->getInPos()).piece = ModelPiece::candy(c->getCandyColor(), c->TYPE());
    return rules::classifyGroup(m, cellsOf(group));
}

Candy* ChessLayer::getIntersectionCandy(const std::vector<Candy*>& group) {
    const int k = rules::intersectionIndex(cellsOf(group));
    return k >= 0 ? group[k] : nullptr;
}

Candy* ChessLayer::keyCandyOf(_CRASH_TYPE type, const std::vector<Candy*>& group) {
    std::optional<InPos> moved;
    if (movedCandy_) {
        // The moved candy counts only if it belongs to this group; in a group formed by falling
        // pieces it may be absent, and the choice is left to the type and the cells.
        auto it = std::find(group.begin(), group.end(), movedCandy_.get());
        if (it != group.end()) moved = movedCandy_->getInPos();
    }
    const int k = rules::keyMemberIndex(type, cellsOf(group), moved);
    return k >= 0 ? group[k] : nullptr;
}

// ---- Clearing -------------------------------------------------------------------------------

bool ChessLayer::checkCrash() {
    std::vector<Candy*> found = checkCrashArray();
    if (found.empty()) return false;
    // The raw pointers in found are used until the candies are cleared, so these references must
    // outlive the clearing.
    std::vector<RefPtr<Candy>> keep(found.begin(), found.end());
    // Read before the lock, which replaces the state; it decides which state the timer restores.
    const bool wasCheck = state_ == STATE_CHECK;
    __lockState();
    if (firstCheck_) {
        firstCheck_ = false;
        unAffectedCandysExcept(found);
    }
    if (handler_) {
        std::vector<CObject*> affected = affectedCObjects(found);
        std::vector<RefPtr<CObject>> keepAffected(affected.begin(), affected.end());
        handler_->onCObjectAffected(affected);
        handler_->onCandysCrash(found);
    }
    crashRopes(found);
    crashCandys(found);
    setStateAfter(wasCheck ? STATE_CHECK : STATE_FREE, 0.2f);
    return true;
}

void ChessLayer::crashCandys(const std::vector<Candy*>& groupIn) {
    std::vector<RefPtr<Candy>> group(groupIn.begin(), groupIn.end());
    const _CRASH_TYPE type = checkCrashType(groupIn);
    // Read later by checkFallDowns: falling pieces wait 0.3 s after a line or row of four, 0.5 s
    // after a five and not at all otherwise.
    fallDelay_ = (type == CRASH_FOUR_LINE || type == CRASH_FOUR_ROW) ? 0.3f : type == CRASH_FIVE ? 0.5f : 0.0f;
    // The double remainder keeps the index within 0 to 9 even for a negative count: 12 gives 2 and
    // -3 gives 7.
    playSound(kComboSounds[((combo_ % 10) + 10) % 10]);
    Candy* key = keyCandyOf(type, groupIn);
    // Copied now because the loop may clear the key candy before the others have flown to its
    // position.
    const InPos keyCell = key ? key->getInPos() : InPos{-1, -1};
    const Vec2 keyPos = key ? key->getPosition() : Vec2();
    if (type == CRASH_THREE) playSound("sounds/SFX/match3.mp3");
    const bool effects = level_ && level_->effect > 0;

    for (auto& member : group) {
        Candy* c = member.get();
        if (c->TYPE() == KIND_PAPER_CANDY) {
            // A frozen paper candy only loses its frozen state in this match: it neither flies to
            // the key candy nor leaves its cell.
            if (c->isFrozen()) {
                c->unFrozen();
            } else if (c != key) {
                // Its cell's effect fires while it still stands there (a plus or a rainbow
                // needs a candy in the cell), hidden so that a cross from this cell passes it
                // by; then it flies into the key candy and is gone, its cell free at once.
                const InPos cell = c->getInPos();
                const bool visible = c->isVisible();
                c->setVisible(false);
                crashBox(cell);
                c->setVisible(visible);
                c->setTag(-1);
                markPiecesDirty();
                c->runAction(Sequence::create({MoveTo::create(0.2f, keyPos), RemoveSelf::create()}));
            } else {
                playSound("sounds/SFX/gem_to_candy.mp3");
                // The key paper candy is not cleared but gives way to a plain candy of its colour.
                Candy* plain = Candy::create(c->getCandyColor());
                replaceCObject(plain, c);
            }
        } else {
            c->crash();
        }
        // Only the key cell receives an effect, and only after its candy has been dealt with:
        // rainbow for a five, plus for a four, cross for an angle, none for a three.
        if (effects && c == key && keyCell.isOnGrid()) {
            CBox* box = getBoxOf(keyCell);
            if (!box) continue;
            if (type == CRASH_FIVE) {
                playSound("sounds/SFX/match5row.mp3");
                box->setEffectType(EFFECT_RAINBOW, type);
                if (handler_) handler_->onMatchBoxEffect(EFFECT_RAINBOW);
            } else if (type == CRASH_FOUR_LINE || type == CRASH_FOUR_ROW) {
                playSound("sounds/SFX/match4.mp3");
                box->setEffectType(EFFECT_PLUS, type);
                if (handler_) handler_->onMatchBoxEffect(EFFECT_PLUS);
            } else if (type == CRASH_ANGLE) {
                playSound("sounds/SFX/match5.mp3");
                box->setEffectType(EFFECT_CROSS, type);
                if (handler_) handler_->onMatchBoxEffect(EFFECT_CROSS);
            }
        }
    }
}

std::vector<CObject*> ChessLayer::affectedCObjects(const std::vector<Candy*>& group) {
    std::vector<CObject*> result;
    float delay = 0.05f;
    std::vector<RefPtr<CObject>> keep;
    for (Candy* member : group) {
        if (member->isFrozen()) continue;
        const InPos p = member->getInPos();
        const InPos around[4] = {{p.ix, p.iy + 1}, {p.ix, p.iy - 1}, {p.ix - 1, p.iy}, {p.ix + 1, p.iy}};
        for (const InPos& q : around) {
            CObject* piece = getCObjectByInPos(q);
            if (!piece || piece->TYPE() == 4) continue;
            if (std::find(group.begin(), group.end(), piece) != group.end()) continue;
            // A neighbour of two members is listed and affected once for each. The delay grows
            // with every hit: 0.05, 0.15, 0.25 s and so on.
            keep.emplace_back(piece);
            result.push_back(piece);
            piece->affected(member, delay);
            delay += 0.1f;
        }
    }
    // Pieces that left the board stay alive for the caller's report.
    for (auto& k : keep) k->retain(), k->autorelease();
    return result;
}

void ChessLayer::unAffectedCandysExcept(const std::vector<Candy*>& group) {
    for (Candy* c : getAllCandys())
        if (std::find(group.begin(), group.end(), c) == group.end()) c->unAffected();
}

void ChessLayer::crashRopes(const std::vector<Candy*>& group) {
    std::vector<InPos> cells = cellsOf(group);
    auto member = [&](InPos p) { return std::find(cells.begin(), cells.end(), p) != cells.end(); };
    bool any = false;
    for (const InPos& p : cells)
        if (getRopeOf(p, true) || getRopeOf(p, false)) any = true;
    if (!any) return;
    std::vector<RefPtr<CRope>> hit;
    // A rope breaks only if both cells it separates are in the group: a horizontal one at (3, 4)
    // needs (3, 4) and (3, 3).
    for (CRope* rope : getAllRopes()) {
        const InPos p = rope->getInPos();
        const InPos other = rope->isHorizontal() ? InPos{p.ix, p.iy - 1} : InPos{p.ix - 1, p.iy};
        if (member(p) && member(other)) hit.emplace_back(rope);
    }
    // Broken after the search, so no rope is broken while the list is being walked.
    for (auto& rope : hit) rope->broken();
}
