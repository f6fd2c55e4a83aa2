#include "board/BoardHints.h"

#include <algorithm>

#include "board/BoardFx.h"
#include "board/BoardView.h"
#include "board/Candy.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MoveSearch.h"
#include "common/ComfortSettings.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SteppedAction.h"

using namespace engine;

namespace {
constexpr int kHintActionTag = 0x68696e;
// The pulse changes the candy's size 30 times a second: smooth to the eye, half the frames.
constexpr float kPulseStepsPerSecond = 30;
}  // namespace

BoardHints::BoardHints(ChessLayer& board) : board_(board) {}

// ---- Hint -------------------------------------------------------------------------------------

void BoardHints::show() {
    if (board_.getState() != ChessLayer::STATE_FREE || shown_ || board_.getTeachState()) return;
    const auto move = rules::findFirstMove(board_.getModel());
    if (move.empty()) return;
    stop();
    shown_ = true;
    for (size_t k = 0; k < move.size(); ++k) {
        Candy* candy = board_.getCandyByInPos(move[k]);
        Node* picture = candy ? candy->getPicture() : nullptr;
        if (!picture || picture->getActionByTag(kHintActionTag)) continue;
        Action* start = Sequence::create(
            {DelayTime::create(0.067f * static_cast<float>(k)), CallFuncN::create([this](Node* pic) {
                 // Drawn one z-order higher while it pulses (only drawn so: the board's order of
                 // pieces does not change).
                 if (auto* owner = dynamic_cast<Candy*>(pic->getParent())) {
                     owner->setLocalZOrder(owner->getLocalZOrder() + 1);
                     raised_.emplace_back(owner);
                 }
                 // With reduced motion a slower, smaller breath.
                 const bool calm = ComfortSettings::get().reducedMotion();
                 const float half = calm ? 0.6f : 0.25f;
                 Action* pulse = SteppedAction::create(
                     RepeatForever::create(
                         Sequence::create({ScaleTo::create(half, calm ? 0.9f : 0.8f), ScaleTo::create(half, 1.0f)})),
                     kPulseStepsPerSecond);
                 pulse->setTag(kHintActionTag + 1);
                 pic->runAction(pulse);
             })});
        start->setTag(kHintActionTag);
        picture->runAction(start);
    }
}

void BoardHints::stop() {
    shown_ = false;
    for (Candy* candy : board_.getAllCandys()) {
        Node* picture = candy->getPicture();
        if (!picture) continue;
        if (!picture->getActionByTag(kHintActionTag + 1) && !picture->getActionByTag(kHintActionTag)) continue;
        picture->stopAllActionsByTag(kHintActionTag);
        picture->stopAllActionsByTag(kHintActionTag + 1);
        picture->setScale(candy->isHilighted() ? 1.2f : 1.0f);
    }
    // Every candy raised for the hint goes back, also one whose picture changed meanwhile.
    for (auto& candy : raised_) candy->setLocalZOrder(candy->getLocalZOrder() - 1);
    raised_.clear();
}

// ---- Dead board and shuffle -----------------------------------------------------------------------

bool BoardHints::checkNoMove() {
    const BoardModel::Layout layout = board_.getModel().moveLayout();
    if ((hasMove_ && *hasMove_ == layout) || !rules::findFirstMove(board_.getModel()).empty()) {
        hasMove_ = layout;
        fruitless_ = 0;
        return false;
    }
    ChessHandlerDelegate* handler = board_.getHandlerDelegate();
    if (!handler) return true;
    // A board that shuffles again and again without ever getting a move (too few candies of
    // any one colour) would never come to rest: after a few tries it stays as it is and counts
    // as settled, so the session can decide and the player can still use a booster.
    if (fruitless_ >= ChessLayer::kMaxFruitlessShuffles) {
        if (fruitless_ == ChessLayer::kMaxFruitlessShuffles) {
            logWarn("board", "no move after %d shuffles in a row: the board stops shuffling until a move appears",
                    ChessLayer::kMaxFruitlessShuffles);
            ++fruitless_;
        }
        return false;
    }
    ++fruitless_;
    handler->onNoMoves();
    shuffle();
    return true;
}

void BoardHints::shuffle() {
    board_.__lockState();
    BoardModel& m = board_.model();
    groups_ = rules::shuffleRings(m);
    nextGroup_ = 0;
    Rand48* random = &board_.random();
    const rules::ShufflePlan plan = rules::planShuffle(m, [random] { return random->lrand48(); });
    candyColors_ = plan.candyColors;
    paperColors_ = plan.paperColors;
    candyCursor_ = paperCursor_ = 0;
    // Numbers move with a random other candy.
    std::vector<std::pair<int, int>> current;
    for (const InPos& p : plan.cells) {
        const ModelPiece& c = m.piece(p);
        current.emplace_back(c.isCandy() ? c.color : 0, c.isCandy() ? c.number : 1);
    }
    for (size_t j = 0; j < plan.cells.size(); ++j) {
        ModelPiece& a = m.at(plan.cells[j]).piece;
        if (!a.isCandy()) continue;
        const auto& b = current[plan.permutation[j]];
        a.exchangeColor = b.first;
        a.exchangeNumber = b.second;
        if (auto* candy = dynamic_cast<Candy*>(board_.view().at(plan.cells[j])))
            candy->showExchange(static_cast<E_CANDY_COLOR>(b.first), b.second);
    }
    for (int k = 0; k < 5; ++k)
        board_.runAction(Sequence::create({DelayTime::create(0.1f * static_cast<float>(k)), CallFunc::create([this] { revealNextGroup(); })}));
    board_.setStateAfter(ChessLayer::STATE_FREE, 1.1f);
}

void BoardHints::revealNextGroup() {
    if (groups_.empty()) return;
    if (nextGroup_ >= groups_.size()) nextGroup_ = 0;
    const std::vector<InPos> group = groups_[nextGroup_];
    ++nextGroup_;
    BoardModel& m = board_.model();
    for (const InPos& p : group) {
        const ModelPiece old = m.piece(p);
        if (!old.isCandy()) continue;
        std::vector<int>& colours = old.kind == KIND_PAPER_CANDY ? paperColors_ : candyColors_;
        size_t& cursor = old.kind == KIND_PAPER_CANDY ? paperCursor_ : candyCursor_;
        if (colours.empty()) continue;
        if (cursor >= colours.size()) cursor = 0;
        const int colour = colours[cursor++];
        // A new piece of its kind; a number of 2 or more comes out one lower.
        ModelPiece fresh = ModelPiece::candy(colour, old.kind);
        const int number = old.exchangeNumber;
        const int id = m.place(p, fresh);
        EventBatch out;
        out.replaced(p, old.id, id, ReplaceReason::Shuffled, old.kind, colour);
        if (number >= 2) {
            m.at(p).piece.number = number - 1;
            out.add(BoardEventType::NumberChanged, p, id, number - 1, number - 1 > 1 ? 1 : 0);
        }
        board_.play(out);
    }
}
