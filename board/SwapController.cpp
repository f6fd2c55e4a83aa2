/*
 * Turns touches into swaps of two neighbouring candies and decides whether a swap counts. Both
 * touch handlers end in slideTo and slide, which locks the board, remembers the two candies with
 * their cells, starts the animation and sets a timer of the same length. The timer trades the
 * pieces in the record and then calls finish, which judges the new layout, so that order matters.
 * A refused swap sets a second timer that trades the pieces again and unlocks; an accepted one
 * passes the board on to the check state. The remembered candies and cells hold one swap at a
 * time, which is why the lock comes first.
 */
#include "board/SwapController.h"

#include <cmath>
#include <string>

#include "board/BoardFx.h"
#include "board/BoardTools.h"
#include "board/BoardView.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MatchRules.h"
#include "board/TurnCycle.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

using namespace engine;

namespace {

constexpr int kSwapActionTag = 0x7377;

// The squash of a candy arriving after a swap, across its direction of travel: after a
// horizontal swap only green, red, yellow and orange candies squash (in x), after a vertical one
// every candy of a real colour (in y).
void squashOnArrival(BoardView& view, Candy* candy, bool horizontal) {
    const int c = candy->getCandyColor();
    if (horizontal) {
        if (c == COLOR_GREEN || c == COLOR_RED || c == COLOR_YELLOW || c == COLOR_ORANGE) view.squash(candy, 0.6f, 1.0f);
    } else if (isCandyColor(c)) {
        view.squash(candy, 1.0f, 0.6f);
    }
}

}  // namespace

SwapController::SwapController(ChessLayer& board) : board_(board) {}

// ---- Touches ----------------------------------------------------------------------------------

bool SwapController::touchBegan(Vec2 point) {
    const int state = board_.getState();
    if (state == ChessLayer::STATE_TOOL) {
        // A point for which cellAt finds no cell gives the tool up; a cell without a piece leaves
        // it armed.
        if (!geometry::cellAt(point)) {
            board_.cancleUsingTool();
            return true;
        }
        if (CObject* piece = board_.getCObjectByPos(point)) board_.responseTool(piece);
        return true;
    }
    if (state != ChessLayer::STATE_FREE) return false;
    // The origin from which touchMoved measures the drag.
    touchStart_ = point;
    Candy* candy = board_.getCandyByPos(point);
    if (!candy || !candy->canTouch()) return false;
    if (Candy* selected = selectedAround(candy)) {
        // A tap next to the selected candy swaps the two, as a drag would (and, like a drag,
        // only while moves are left).
        ChessHandlerDelegate* handler = board_.getHandlerDelegate();
        // Without a handler there is no count of moves to respect, so the swap goes ahead.
        if (!handler || handler->getMoves() >= 1) {
            const InPos to = selected->getInPos();
            // The touched candy goes in as the moved one, so movedId() will name it and not the
            // candy selected before; in a drag it is the selected candy.
            slideTo(candy, to.ix, to.iy, 0.15f);
        }
        return false;
    }
    candy->beTouched();
    boardfx::playSound("sounds/SFX/tile_tap.mp3");
    // selected_ names a cell, so the previous candy is looked up again. The comparison keeps a
    // repeated touch on one candy from dimming it.
    if (Candy* previous = board_.getCandyByInPos(selected_); previous && previous != candy) previous->unHilight();
    selected_ = candy->getInPos();
    return true;
}

void SwapController::touchMoved(Vec2 point) {
    if (board_.getState() != ChessLayer::STATE_FREE) return;
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate(); handler && handler->getMoves() < 1) return;
    Candy* candy = board_.getCandyByInPos(selected_);
    // The highlight ties a drag to the touch that selected the candy. slide removes it, so the
    // rest of a drag that has already swapped does nothing, even once the board is free again.
    if (!candy || !candy->isHilighted()) return;
    const Vec2 d = point - touchStart_;
    int dx = 0, dy = 0;
    // The longer axis decides. A drag of (14, -6) gives dx = 1 and swaps with the neighbour at ix
    // + 1; an exact diagonal such as (12, 12) fits neither branch and waits for more movement.
    if (std::fabs(d.x) > std::fabs(d.y)) {
        if (d.x > 10) dx = 1;
        else if (d.x < -10) dx = -1;
    } else if (std::fabs(d.y) > std::fabs(d.x)) {
        if (d.y > 10) dy = 1;
        else if (d.y < -10) dy = -1;
    }
    if (dx == 0 && dy == 0) return;
    const InPos p = candy->getInPos();
    slideTo(candy, p.ix + dx, p.iy + dy, 0.15f);
}

Candy* SwapController::selectedAround(Candy* candy) {
    if (!candy) return nullptr;
    const InPos p = candy->getInPos();
    // Built without a bounds check: for a candy at the edge some of these cells lie off the board,
    // and getCandyByInPos has to cope with them.
    const InPos around[4] = {{p.ix, p.iy + 1}, {p.ix, p.iy - 1}, {p.ix - 1, p.iy}, {p.ix + 1, p.iy}};
    for (const InPos& q : around)
        if (Candy* c = board_.getCandyByInPos(q); c && c->isHilighted()) return c;
    return nullptr;
}

// ---- Swaps --------------------------------------------------------------------------------------

bool SwapController::couldMove(Candy* a, Candy* b) {
    if (!a || !b || a->isFrozen() || b->isFrozen()) return false;
    return !board_.getModel().ropeBetween(a->getInPos(), b->getInPos());
}

void SwapController::slideTo(Candy* candy, int ix, int iy, float t) {
    // A cell off the board, an empty cell or the candy's own cell ends the attempt before anything
    // is locked, so the player can simply go on.
    if (!candy || !board_.getBoxEnabled(ix, iy)) return;
    Candy* other = board_.getCandyByInPos(ix, iy);
    if (!other || other == candy) return;
    slide(t, candy, other);
}

void SwapController::slide(float t, Candy* moved, Candy* other) {
    if (!couldMove(moved, other) || other->isFrozen()) return;
    // Locked only after the refusals above, because they return without anything that would
    // unlock. From here on the timers must bring the board to a free or checking state.
    board_.__lockState();
    movedId_ = moved->getPieceId();
    // Held as members because the timers read them long after this call has returned.
    swapA_ = moved;
    swapB_ = other;
    // Noted while the candies still stand on their old cells; finish needs them for the way back,
    // when the record has already changed.
    fromA_ = moved->getInPos();
    fromB_ = other->getInPos();
    // The selection ends with the swap.
    moved->unHilight();
    other->unHilight();
    selected_ = {-1, -1};
    showSwap(t, moved, other);
    boardfx::playSound("sounds/main_menu_slide_in.mp3");
    // The running number keeps this key apart from those of earlier swaps.
    const std::string key = "slide_" + std::to_string(++timerSerial_);
    board_.scheduleOnce([this, t](float) {
        swapData(swapA_.get(), swapB_.get());
        finish(t);
    }, t, key);
}

void SwapController::showSwap(float t, Candy* a, Candy* b) {
    const bool horizontal = a->getInPos().iy == b->getInPos().iy;
    // Both targets are worked out before either candy moves, each from the kind of the candy that
    // rests there now.
    const Vec2 pa = BoardView::restPosition(a->getInPos(), a->TYPE());
    const Vec2 pb = BoardView::restPosition(b->getInPos(), b->TYPE());
    const bool drawing = boardfx::isDrawing();
    BoardView* view = &board_.view();
    for (Candy* c : {a, b}) {
        const Vec2 to = c == a ? pb : pa;
        if (!drawing) {
            // With nothing drawn a wait of the same t replaces the action, so position and squash
            // come after the same time either way.
            view->wait(c, t, [view, to, horizontal](CObject* n) {
                n->setPosition(to);
                squashOnArrival(*view, static_cast<Candy*>(n), horizontal);
            });
            continue;
        }
        Action* swap = Sequence::create(
            {MoveTo::create(t, to), CallFunc::create([view, c, horizontal] { squashOnArrival(*view, c, horizontal); })});
        swap->setTag(kSwapActionTag);
        c->runAction(swap);
    }
}

void SwapController::swapData(Candy* a, Candy* b) {
    if (!a || !b) return;
    // The cells are looked up afresh at each call, so calling this twice restores the layout,
    // which the refused swap relies on. If either piece is off the grid by then, nothing is
    // traded.
    const InPos pa = board_.cellOf(a), pb = board_.cellOf(b);
    if (!pa.isOnGrid() || !pb.isOnGrid()) return;
    BoardModel& m = board_.model();
    std::swap(m.at(pa).piece, m.at(pb).piece);
    board_.view().swap(pa, pb);
}

void SwapController::finish(float t) {
    Candy* a = swapA_.get();
    Candy* b = swapB_.get();
    // With a candy gone there is nothing to judge, but the lock taken in slide must still be
    // released.
    if (!a || !b) {
        board_.unlockState();
        return;
    }
    const BoardModel& m = board_.getModel();
    // One match is enough: the swap is refused only when both cells fail the test.
    if (!rules::couldCrashAround(m, a->getInPos()) && !rules::couldCrashAround(m, b->getInPos())) {
        // Back to where they came from. Moves add up, so the way back is the exact reverse of
        // the way there, whatever part of it is still to go.
        const bool drawing = boardfx::isDrawing();
        for (Candy* c : {a, b}) {
            const InPos home = c == a ? fromA_ : fromB_;
            const InPos away = c == a ? fromB_ : fromA_;
            const Vec2 rest = BoardView::restPosition(home, c->TYPE());
            if (!drawing) {
                board_.view().wait(c, t, [rest](CObject* n) { n->setPosition(rest); });
                continue;
            }
            // The refusal shows: back with a little overshoot that settles on the cell.
            const Vec2 back = rest - BoardView::restPosition(away, c->TYPE());
            // The offset is home minus away: with home at x 100 and away at x 170 it is -70. Place
            // then pins the candy to its exact rest position, whatever the additions left over.
            c->runAction(Sequence::create({EaseBackOut::create(MoveBy::create(t, back)), Place::create(rest)}));
        }
        const std::string key = "unslide_" + std::to_string(++timerSerial_);
        // Until this fires the record still holds the traded layout, so the board stays locked;
        // the second trade must come before the unlock.
        board_.scheduleOnce([this](float) {
            swapData(swapA_.get(), swapB_.get());
            board_.unlockState();
        }, t, key);
        boardfx::playSound("sounds/SFX/move_unused.mp3");
        return;
    }
    // TurnCycle uses these up later: the step flag gives ghosts and cannons one turn after the
    // clearing, and the first-check flag marks the first group found. A refused swap sets neither.
    board_.turn().setStepFlag(true);
    board_.turn().setFirstCheck(true);
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate()) handler->onCandySlide();
    board_.setState(ChessLayer::STATE_CHECK);
}

std::optional<int> SwapController::movedId() const {
    // Empty only until the first swap starts. The id is kept afterwards, also when that swap was
    // refused.
    if (movedId_ < 0) return std::nullopt;
    return movedId_;
}
