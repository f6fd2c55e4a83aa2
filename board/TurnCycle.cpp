/*
 * Drives the board's turns: a repeating timer calls update, which looks at the state and starts
 * the next piece of work that is due. Refill and clearing change the model first and then show the
 * result through the view; like the ghosts' and cannons' turn, they lock the board and schedule
 * the state that follows their animation. As update does nothing while locked, each step gets its
 * time before the next begins, and a cascade is refill and clearing taking turns until neither
 * finds work. The combo grows along the way and is judged and zeroed once the board settles.
 */
#include "board/TurnCycle.h"

#include <algorithm>

#include "board/BoardCheck.h"
#include "board/BoardFx.h"
#include "board/BoardHints.h"
#include "common/ComfortSettings.h"
#include "board/BoardView.h"
#include "board/CObject.h"
#include "board/EffectPlayer.h"
#include "board/MatchRules.h"
#include "board/PieceRules.h"
#include "board/SwapController.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "board/BoardTools.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/ObstaclePlayer.h"

// Static, so shared by all boards: start() zeroes both timers, or a new board would go on from the
// time counted on the one before.
float TurnCycle::hintTimer_ = 0;
float TurnCycle::idleTimer_ = 0;

TurnCycle::TurnCycle(ChessLayer& board) : board_(board) {}

// ---- State ------------------------------------------------------------------------------------

TurnCycle::State TurnCycle::fromCode(int code) {
    // Code 1 reaches Locked through the default, like any unknown number, so a bad code holds the
    // board still instead of freeing it.
    switch (code) {
        case 0: return State::Free;
        case 2: return State::Tool;
        case 3: return State::Check;
        default: return State::Locked;
    }
}

void TurnCycle::set(State state) {
    // Setting the same state again must not stop a shown hint or ask for another check at rest.
    if (state == state_) return;
    if (board_.hints().isShown()) board_.hints().stop();
    // Once the board leaves Free its pieces may move, so the drawn positions are due for a new
    // look at the next rest.
    if (state != State::Free) checkedAtRest_ = false;
    state_ = state;
}

void TurnCycle::setAfter(State state, float delay) {
    // Each delayed change has its own key, so several can wait side by side. A later set() does
    // not cancel them; each still fires in its time.
    const std::string key = "state_" + std::to_string(++timerSerial_);
    board_.scheduleOnce([this, state](float) { set(state); }, delay, key);
}

// ---- Running ----------------------------------------------------------------------------------

void TurnCycle::start() {
    set(State::Free);
    board_.schedule([this](float dt) { update(dt); }, 0.05f, "main_update");
    board_.obstacles().cannonFirst();
    hintTimer_ = 0;
    idleTimer_ = 0;
}

void TurnCycle::pause() {
    // A second pause must not overwrite the saved state: update may have locked the board by then,
    // and resume would bring back Locked.
    if (paused_) return;
    paused_ = true;
    pausedState_ = state_;
}

void TurnCycle::resume() {
    if (!paused_) return;
    paused_ = false;
    set(pausedState_);
}

bool TurnCycle::takeFirstCheck() {
    // Read and cleared in one go, so just one group after an accepted swap sees true.
    const bool first = firstCheck_;
    firstCheck_ = false;
    return first;
}

void TurnCycle::update(float dt) {
    if (state_ == State::Check) {
        // One group goes per update, and the state returns here after each. The whole check counts
        // once: a swap that makes two groups leaves a combo of 1, not 2.
        if (!clearNextGroup()) {
            ++combo_;
            set(State::Free);
        }
        return;
    }
    if (state_ != State::Free) return;
    if (board_.checkRunnings()) return;

    // The order of this chain matters, since each call does its work as it answers and a true
    // answer stops the rest. Holes are filled before groups are sought, and ghosts and cannons
    // wait until the cascade has run out.
    if (refill()) {
        hintTimer_ = 0;
        idleTimer_ = 0;
        if (ChessSessionOps* session = board_.getSessionOps()) session->showChildIdleEffect();
    } else if (clearNextGroup()) {
        ++combo_;
        hintTimer_ = 0;
    } else if (finishStep() || board_.tools().checkBonus() || board_.hints().checkNoMove()) {
        hintTimer_ = 0;
    } else {
        settled(dt);
    }
    // A pause takes hold at the end of a free update; a check already under way runs on until it
    // frees the board.
    if (paused_) set(State::Locked);
}

void TurnCycle::settled(float dt) {
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate()) handler->onUpdate(dt);
    if (!checkedAtRest_) checkDrawnAtRest();
    ChessSessionOps* session = board_.getSessionOps();
    // The check after a swap counts 1, so three more groups cleared in the cascade bring the combo
    // to 4. Zeroing it below makes the praise sound once per cascade; 7 and above stay silent.
    if (combo_ >= 4 && combo_ <= 6 && !(session && session->isBonusTimeOrOver())) {
        if (combo_ == 4) boardfx::playSound("sounds/SFX/game_well_play.mp3");
        else if (combo_ == 5) boardfx::playSound("sounds/SFX/game_great.mp3");
        else if (combo_ == 6) boardfx::playSound("sounds/SFX/delicious.mp3");
    }
    combo_ = 0;
    // The player's hint delay (five seconds unless changed; never with hints off).
    const int hintDelay = ComfortSettings::get().hintDelay();
    // While a hint is shown the timer stands still at zero, so the full delay runs again after the
    // hint is gone.
    if (!board_.hints().isShown() && hintDelay != ComfortSettings::kHintNever) {
        hintTimer_ += dt;
        if (hintTimer_ > static_cast<float>(hintDelay)) {
            hintTimer_ = 0;
            board_.hints().show();
        }
    }
    idleTimer_ += dt;
    if (idleTimer_ >= 20.0f) {
        idleTimer_ = 0;
        // The state is asked again because the calls made earlier in this update may have changed
        // it.
        if (state_ == State::Free && session) session->showChildSleepEffect();
    }
}

void TurnCycle::checkDrawnAtRest() {
    // Set before the early return, so a check skipped there is not tried again until the board has
    // left Free once more.
    checkedAtRest_ = true;
    // Drawn, the board looks at itself once it has come to rest after a turn: a piece drawn
    // otherwise than its record says is a fault of the board's looks, worth a line in the log.
    if (!boardfx::isDrawing() || board_.checkRunnings()) return;
    const std::vector<DrawnOff> off = findDrawnOff(board_);
    // Three lines at most, so a board drawn wrong all over does not flood the log.
    for (size_t k = 0; k < off.size() && k < 3; ++k)
        engine::logWarn("board", "at rest, the piece in (%d, %d) is drawn off (%s) at (%.1f, %.1f)", off[k].cell.ix,
                        off[k].cell.iy, off[k].what.c_str(), off[k].at.x, off[k].at.y);
}

bool TurnCycle::finishStep() {
    if (!stepFlag_) return false;
    // Cleared before anything acts: the board comes back to Free after the animation, and update
    // would otherwise give the same step a second turn.
    stepFlag_ = false;
    const BoardModel& m = board_.model();
    // Ids are gathered, not cells, so the lists still name the same pieces if a ghost's turn
    // changes the board.
    std::vector<int> ghosts, cannons, food;
    for (const InPos& p : m.cellsInBoardOrder()) {
        const ModelPiece& piece = m.piece(p);
        switch (piece.kind) {
            case KIND_GHOST: ghosts.push_back(piece.id); break;
            case KIND_CANNON: cannons.push_back(piece.id); break;
            case KIND_CANDY:
                // Hidden and frozen candies are left out of what the ghosts are offered.
                if (!piece.hidden && !piece.frozen) food.push_back(piece.id);
                break;
            default: break;
        }
    }
    int acted = 0;
    float duration = 0;
    for (int ghost : ghosts) {
        const float moved = board_.obstacles().ghostTurn(ghost, food);
        // A negative time means this ghost did not act. With ghosts answering 0.3 and -1 and one
        // cannon, acted is 2 and the lock lasts 0.6 s, the longest of the times.
        if (moved < 0) continue;
        ++acted;
        duration = std::max(duration, moved);
    }
    if (!cannons.empty()) {
        boardfx::playSound("sounds/SFX/cannon_fire.mp3");
        acted += static_cast<int>(cannons.size());
        duration = std::max(duration, 0.6f);
        for (int cannon : cannons) board_.obstacles().fire(cannon);
    }
    if (acted > 0) {
        set(State::Locked);
        setAfter(State::Free, duration);
    }
    // The session hears the end of the step even when nothing acted; the false answer then lets
    // the same update go on to the bonus and no-move checks.
    if (ChessHandlerDelegate* handler = board_.getHandlerDelegate()) handler->onFinishStep();
    return acted > 0;
}

// ---- Refill -------------------------------------------------------------------------------------

namespace {
// Shared by the fall action and the headless wait, so that a new fall can find and end the one
// before it.
constexpr int kFallActionTag = 0x6661;
}  // namespace

bool TurnCycle::refill() {
    BoardModel& m = board_.model();
    CandyFactory& factory = board_.getFactory();
    // Handed to the rules as their source of new pieces. When the factory has nothing for the
    // column a default piece goes back, and no id or order number is used up.
    auto spawn = [&](int column) -> ModelPiece {
        CandyAttr attr;
        if (!factory.nextAttrForColumn(column, attr)) return ModelPiece{};
        ModelPiece p;
        switch (attr.kind) {
            case KIND_PAPER_CANDY: p = ModelPiece::candy(attr.color, KIND_PAPER_CANDY); break;
            case KIND_GHOST: p = ModelPiece::ghost(attr.color); break;
            case KIND_GEM: p = ModelPiece::gem(); break;
            default: p = ModelPiece::candy(attr.color); break;
        }
        p.id = m.issueId();
        p.order = m.issueOrder();
        p.layer = geometry::zOrderOfKind(p.kind);
        return p;
    };
    const std::vector<rules::FallMove> moves = rules::refill(m, spawn);
    if (moves.empty()) return false;

    BoardView& view = board_.view();
    // The nodes first, then every move at once: a piece may move into a cell another one leaves.
    std::vector<CObject*> nodes;
    for (const rules::FallMove& mv : moves) {
        CObject* node = nullptr;
        if (mv.spawned) {
            const ModelPiece& piece = m.piece(mv.to);
            node = view.makeNode(piece);
            // Enters above the board, hidden by the clip node.
            if (node) view.put(node, piece, {-1, -1}, BoardView::restPosition(mv.from, piece.kind), geometry::zOrderOfKind(piece.kind));
        } else {
            // The model already holds the new layout but the view still holds the old one, so a
            // falling piece is found at its starting cell. This has to happen before relocate.
            node = view.at(mv.from);
        }
        // Missing nodes are kept as null, so that nodes[k] stays in step with moves[k].
        nodes.push_back(node);
    }
    std::vector<std::pair<CObject*, InPos>> places;
    for (size_t k = 0; k < moves.size(); ++k) places.push_back({nodes[k], moves[k].to});
    view.relocate(places);

    int longest = 0;
    for (size_t k = 0; k < moves.size(); ++k) {
        if (!nodes[k]) continue;
        showFall(nodes[k], m.piece(moves[k].to).kind, moves[k].from, moves[k].path, board_.getFallDelay());
        longest = std::max(longest, rules::pathRows(moves[k].path));
    }
    set(State::Locked);
    // All falls start together, so the longest one sets the lock. With a fall delay of 0.1 and a
    // longest path of 4 rows it is 0.1 + 0.4 + 0.2 = 0.7 s.
    setAfter(State::Free, board_.getFallDelay() + 0.1f * static_cast<float>(longest) + 0.2f);
    return true;
}

void TurnCycle::showFall(CObject* node, int kind, InPos start, const rules::FallPath& path, float delay) {
    if (!node || path.empty()) return;
    const InPos end = rules::pathEnd(start, path);
    const bool drawing = boardfx::isDrawing();
    if (!drawing) {
        // Headless the piece only waits as long as its fall takes (the steps' times added in the
        // same order, so that it lands at the same frame), then stands on its cell.
        float time = delay;
        int straight = 0;
        for (const rules::FallStep& s : path) {
            // dy is negative on the way down, so -s.dy counts rows. Three rows straight, one step
            // sideways and two rows straight take the delay plus 0.3 + 0.1 + 0.2 s.
            if (s.dx == 0) {
                straight += -s.dy;
                continue;
            }
            if (straight) time += 0.1f * static_cast<float>(straight);
            straight = 0;
            time += 0.1f;
        }
        if (straight) time += 0.1f * static_cast<float>(straight);
        const engine::Vec2 rest = BoardView::restPosition(end, kind);
        const bool shake = path.back().dx == 0;
        // A wait left from an earlier fall would put the piece on its old target cell.
        board_.view().cancelWaits(node, kFallActionTag);
        board_.view().wait(node, time, [rest, shake](CObject* n) {
            n->setPosition(rest);
            if (shake) n->shakeFallDown();
        }, kFallActionTag);
        return;
    }
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(delay));
    engine::Vec2 at = node->getPosition();
    int straight = 0;
    // Gathers a straight run into one move, so the ease-in speeds up over the whole run instead of
    // starting anew at each row. From y 700 a run of 3 rows ends at 490.
    auto flushStraight = [&] {
        if (straight == 0) return;
        at.y -= 70.0f * static_cast<float>(straight);
        const float time = 0.1f * static_cast<float>(straight);
        if (drawing) steps.push_back(engine::EaseSineIn::create(engine::MoveTo::create(time, at)));
        else steps.push_back(engine::DelayTime::create(time));
        straight = 0;
    };
    for (const rules::FallStep& s : path) {
        if (s.dx == 0) {
            straight += -s.dy;
            continue;
        }
        // The pending run must come first: the sideways step is reckoned from the point where that
        // run ends.
        flushStraight();
        at += engine::Vec2(70.0f * static_cast<float>(s.dx), -70.0f);
        if (drawing) steps.push_back(engine::MoveTo::create(0.1f, at));
        else steps.push_back(engine::DelayTime::create(0.1f));
    }
    const bool endsSideways = path.back().dx != 0;
    // A path that ends straight still has its last run pending; without this the piece would jump
    // to its cell.
    flushStraight();
    // Land exactly on the cell, whatever the way there.
    steps.push_back(engine::Place::create(BoardView::restPosition(end, kind)));
    if (!endsSideways) steps.push_back(engine::CallFuncN::create([](engine::Node* n) { static_cast<CObject*>(n)->shakeFallDown(); }));
    // An earlier fall still running would go on pulling the node towards its old target.
    node->stopActionByTag(kFallActionTag);
    board_.view().cancelWaits(node, kFallActionTag);
    engine::Action* fall = engine::Sequence::create(steps);
    fall->setTag(kFallActionTag);
    node->runAction(fall);
}

// ---- Clearing -----------------------------------------------------------------------------------

bool TurnCycle::clearNextGroup() {
    BoardModel& m = board_.model();
    const BoardModel::Layout layout = m.matchLayout();
    if (noGroup_ && *noGroup_ == layout) return false;
    const std::vector<InPos> group = rules::findCrashGroup(m);
    if (group.empty()) {
        noGroup_ = layout;
        return false;
    }
    noGroup_.reset();
    // Remembered before the lock below overwrites it, as it decides where the timer leads
    // afterwards.
    const bool wasCheck = state_ == State::Check;
    set(State::Locked);
    rules::ClearContext ctx;
    const _T_CANDY_MAPS* level = board_.getLevel();
    ctx.effects = level && level->effect > 0;
    ctx.damageNeighbours = board_.getHandlerDelegate() != nullptr;
    // Taken only once a group has been found, so a search that finds nothing does not use up the
    // flag.
    ctx.resetNumbers = takeFirstCheck();
    ctx.movedId = board_.swaps().movedId();
    ctx.combo = combo_;
    EventBatch out;
    // clearGroup changes the model, fills the batch with what there is to show and returns the
    // delay that the next refill waits before its pieces fall.
    board_.setFallDelay(rules::clearGroup(m, group, ctx, out));
    board_.play(out);
    // Going back to Check clears the remaining groups before any refill, since update refills only
    // in Free; from Free the next update starts with the refill.
    setAfter(wasCheck ? State::Check : State::Free, 0.2f);
    return true;
}
