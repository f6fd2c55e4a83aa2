/*
 * Turns batches of board events into sounds, animations, node changes and calls to the board's
 * handler. play() takes over a batch and feeds its events in order to playEvent(), which finds the
 * nodes through the board view. Plus and rainbow events start delayed work that later changes the
 * model through the rules and plays a new batch, so one effect can lead to the next. Such delayed
 * steps carry piece ids and look them up again, because a piece may have moved or gone. Crosses
 * and plus flights wait in two paced queues, which advance only when pump() is called.
 */
#include "board/EffectPlayer.h"

#include <algorithm>
#include <cmath>

#include "board/BoardFx.h"
#include "board/BoardView.h"
#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CGhost.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/EffectBumper.h"
#include "board/PaperCandy.h"
#include "board/PieceRules.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"

using namespace engine;

namespace {

using E = BoardEventType;

// Whole degrees, clockwise, of the direction from `a` to `b`.
float degreesTowards(Vec2 a, Vec2 b) {
    // atan2 counts counterclockwise with y pointing up, so the sign is flipped. From (0,0) to
    // (0,10) it gives 90 and the result is -90; to (10,-10) it gives -45 and the result is 45.
    const Vec2 d = b - a;
    return std::round(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
}

}  // namespace

EffectPlayer::EffectPlayer(ChessLayer& board) : board_(board) {
    // create() returns an autoreleased queue, so each one is retained here and released in the
    // destructor. The callbacks capture this player, which therefore has to outlive any pumping of
    // the queues.
    crossQueue_ = EffectBumper::create([this](Ref* item) { shiziEffect(item); });
    crossQueue_->retain();
    flightQueue_ = EffectBumper::create([this](Ref* item) { liuxingEffect(item); });
    flightQueue_->retain();
}

EffectPlayer::~EffectPlayer() {
    crossQueue_->release();
    flightQueue_->release();
}

// ---- Events -----------------------------------------------------------------------------------

void EffectPlayer::play(EventBatch& batch) {
    if (batch.empty()) return;
    // The batch may grow no more: play a copy so that nested batches can reuse theirs.
    EventBatch events;
    std::swap(events, batch);
    // Keeps the board alive until endBatch(), even if a handler called on the way drops the last
    // other reference to it.
    RefPtr<ChessLayer> keep(&board_);
    board_.view().beginBatch();
    for (const BoardEvent& e : events.events) playEvent(events, e);
    board_.view().endBatch();
}

void EffectPlayer::playEvent(const EventBatch& batch, const BoardEvent& e) {
    BoardView& view = board_.view();
    ChessHandlerDelegate* handler = board_.getHandlerDelegate();
    // A negative id marks an event without a piece. The node can also be null when the view no
    // longer has it, so each case checks before use.
    CObject* node = e.id >= 0 ? view.byId(e.id, e.cell) : nullptr;
    // Holds the node through the whole event, since a handler call or a removal below could
    // otherwise free it while it is still in use.
    RefPtr<CObject> keepNode(node);
    switch (e.type) {
        case E::ReportBlast:
            if (handler && node) handler->onCObjectBlast(node);
            break;
        case E::ReportBreak:
            if (handler && node) handler->onCObjectBreak(node);
            break;
        case E::ReportAffected: {
            if (!handler) break;
            std::vector<CObject*> pieces;
            // The ids of a group lie in the batch's shared list, from e.listAt on, e.a of them:
            // with listAt 4 and a 3 this reads entries 4, 5 and 6. Ids without a node are skipped.
            for (int k = 0; k < e.a; ++k)
                if (CObject* p = view.byId(batch.ids[e.listAt + k])) pieces.push_back(p);
            // The handler gets plain pointers, so this second list retains the pieces while it
            // runs.
            std::vector<RefPtr<CObject>> keep(pieces.begin(), pieces.end());
            handler->onCObjectAffected(pieces);
            break;
        }
        case E::ReportCandysCrash: {
            if (!handler) break;
            std::vector<Candy*> group;
            // The cast drops missing nodes and pieces that are not candies, so the group can be
            // shorter than e.a, even empty, and the handler is still called.
            for (int k = 0; k < e.a; ++k)
                if (auto* c = dynamic_cast<Candy*>(view.byId(batch.ids[e.listAt + k]))) group.push_back(c);
            std::vector<RefPtr<Candy>> keep(group.begin(), group.end());
            handler->onCandysCrash(group);
            break;
        }
        case E::ReportMatchBoxEffect:
            if (handler) handler->onMatchBoxEffect(e.a);
            break;
        case E::Sound:
            if (e.sound) boardfx::playSound(e.sound);
            break;

        case E::PieceHidden:
            if (node) node->setVisible(false);
            break;
        case E::PieceVanishing: {
            if (!node) break;
            auto* candy = dynamic_cast<Candy*>(node);
            // A candy of colour 3 plays "xiaochu_3"; a piece that is not a candy falls back to
            // "xiaochu_0".
            const std::string burst = "xiaochu_" + std::to_string(candy ? static_cast<int>(candy->getCandyColor()) : 0);
            boardfx::playAnimation(&board_, {burst, burst, {}, false, true}, node->getPosition(), 22);
            // The candy leaves its cell when the burst has begun; the turn waits for it.
            const int id = e.id;
            ChessLayer* board = &board_;
            auto leave = [board, id](CObject* n) {
                // The cell is looked up when the delay is over, and before the view forgets the
                // node. The model's cell is emptied only if it still holds this id, so a piece
                // that has taken the place meanwhile is left alone.
                const InPos cell = board->view().cellOf(n);
                if (cell.isOnGrid() && board->model().piece(cell).id == id) board->model().at(cell).piece = ModelPiece{};
                board->view().forget(n);
                n->setHost(nullptr);
            };
            if (boardfx::isDrawing()) {
                node->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([leave](Node* n) {
                                                      leave(static_cast<CObject*>(n));
                                                  }),
                                                  RemoveSelf::create()}));
            } else {
                // Without drawing, the same 0.1 s pass through the view's wait instead of an
                // action, so the model's cell is emptied after the same delay in both modes.
                view.wait(node, 0.1f, [leave](CObject* n) {
                    leave(n);
                    n->removeFromParent();
                });
            }
            break;
        }
        case E::PieceRemoved:
            if (node) view.removeNode(node);
            break;
        case E::IceBroken:
            if (auto* candy = dynamic_cast<Candy*>(node)) {
                boardfx::playSound("sounds/SFX/unlock_gate.mp3");
                candy->showFrozen(false);
                boardfx::playAnimation(&board_, {"armature/jineng1/texiao/bingkuai/bingkuai0.plist", "", {}, false, true},
                                       candy->getPosition(), 3);
                if (handler) handler->onCObjectBreak(candy);
            }
            break;
        case E::IceAdded:
            if (auto* candy = dynamic_cast<Candy*>(node)) candy->showFrozen(true);
            break;
        case E::NumberChanged:
            if (auto* candy = dynamic_cast<Candy*>(node)) candy->showNumber(e.a, e.b != 0);
            break;
        case E::PaperFlies: {
            if (!node) break;
            // The node is detached only if it is still registered on the event's cell; otherwise
            // another piece standing there would be taken off.
            if (view.cellOf(node) == e.cell) view.detach(e.cell);
            // A negative tag marks the piece as off the board, which checks such as the one in
            // ChessLayer::ghostTurns() rely on while the paper is still flying.
            node->setTag(-1);
            node->setHost(nullptr);
            // A target off the grid falls back to the piece's own cell.
            const Vec2 to = geometry::cellCentre(e.to.isOnGrid() ? e.to : e.cell);
            if (boardfx::isDrawing()) node->runAction(Sequence::create({MoveTo::create(0.2f, to), RemoveSelf::create()}));
            else view.wait(node, 0.2f, [](CObject* n) { n->removeFromParent(); });
            break;
        }
        case E::PieceReplaced: {
            const auto reason = static_cast<ReplaceReason>(e.b);
            const InPos cell = e.cell;
            // For a replacement, e.a is the new piece's id and e.b the reason. A stone starts with
            // 3, a ghost takes the event's colour, and any other kind is built as a candy of that
            // kind.
            ModelPiece made = e.kind == KIND_STONE   ? ModelPiece::stone(3)
                              : e.kind == KIND_GHOST ? ModelPiece::ghost(e.color)
                                                     : ModelPiece::candy(e.color, e.kind);
            made.id = e.a;
            // The new piece stands on its cell, also when the old one was still on its way there
            // (a paper group that merges as its swap ends).
            const Vec2 at = BoardView::restPosition(cell, made.kind);
            if (reason == ReplaceReason::GemTurned) {
                boardfx::playSound("sounds/SFX/gem_to_candy.mp3");
                boardfx::playAnimation(&board_, {"armature/wenhao/wenhao.plist", "", {}, false, true}, at, 3);
            }
            CObject* fresh = view.makeNode(made);
            if (!fresh) break;
            if (reason == ReplaceReason::Shuffled) {
                // In a shuffle the old node gives up its cell at once but stays visible for 0.17 s
                // while it shrinks, so old and new piece overlap on screen though only the new one
                // is registered.
                if (node && view.cellOf(node) == cell) view.detach(cell);
                view.put(fresh, made, cell, at, geometry::zOrderOfKind(made.kind));
                if (node) {
                    if (boardfx::isDrawing()) node->runAction(Sequence::create({ScaleTo::create(0.17f, 0.5f), RemoveSelf::create()}));
                    else view.wait(node, 0.17f, [](CObject* n) { n->removeFromParent(); });
                }
                // The colour becomes part of the animation's name, so only colours from
                // COLOR_GREEN to COLOR_YELLOW play it.
                if (e.color >= COLOR_GREEN && e.color <= COLOR_YELLOW)
                    boardfx::playAnimation(view.topEffects(), {"shuaxin", "shuaxin_" + std::to_string(e.color), {}, false, true},
                                           at, 22);
                if (boardfx::isDrawing()) {
                    fresh->setScale(0.5f);
                    fresh->runAction(Sequence::create(
                        {ScaleTo::create(0.06f, 1.1f), ScaleTo::create(0.2f, 0.95f), ScaleTo::create(0.17f, 1.0f)}));
                } else {
                    view.wait(fresh, 0.06f + 0.2f + 0.17f);  // the same end as the three steps'
                }
                break;
            }
            // Outside a shuffle the old node goes before the new one is put on the cell. A ghost
            // gets z-order 1 here instead of the order of its kind.
            if (node) view.removeNode(node);
            view.put(fresh, made, cell, at, made.kind == KIND_GHOST ? 1 : geometry::zOrderOfKind(made.kind));
            break;
        }

        case E::StoneHit:
            if (auto* stone = dynamic_cast<CStone*>(node)) {
                if (handler) {
                    // e.a is what the stone has left after the hit. The handler is called before
                    // showHits(), so it still finds the stone as it was shown before.
                    if (e.a <= 0) handler->onCObjectBlast(stone);
                    else handler->onCObjectBreak(stone);
                }
                boardfx::playSound("sounds/SFX/crack_jawbreaker.mp3");
                // The fragments fly only when 2 are left, which for a new stone of 3 is the first
                // hit.
                if (e.a == 2)
                    boardfx::playAnimation(&board_, {"armature/danke/danke/danke_suipian/danke_suipian.plist", "", {}, false, true},
                                           stone->getPosition(), 3);
                if (e.a <= 0) {
                    stone->showHits(0);
                    view.removeNode(stone);
                } else {
                    stone->showHits(e.a);
                }
            }
            break;
        case E::GhostFainted:
            if (auto* ghost = dynamic_cast<CGhost*>(node)) {
                // The lock is shown first with blood and faint unchanged, then the handler is
                // told, and only then does the new blood appear. The handler thus sees a locked
                // ghost with its old blood.
                ghost->showState(ghost->getBlood(), ghost->isFainted(), true);
                if (handler) handler->onCObjectBreak(ghost);
                ghost->showState(e.a, true, true);
                ghost->showFaint();
            }
            break;
        case E::GhostDying:
            if (auto* ghost = dynamic_cast<CGhost*>(node)) {
                ghost->showState(ghost->getBlood(), ghost->isFainted(), true);
                if (handler) handler->onCObjectBlast(ghost);
                ghost->showState(0, ghost->isFainted(), true);
                // The node stays in the scene until showDeath() calls back; only then is it
                // removed.
                ghost->showDeath([ghost] { ghost->runAction(RemoveSelf::create()); });
            }
            break;
        case E::GhostRevived:
            if (auto* ghost = dynamic_cast<CGhost*>(node)) {
                // A revived ghost is shown with 2 blood and awake, but its lock stays as it is;
                // the GhostRested event is the one that clears it.
                ghost->showState(2, false, ghost->isLocked());
                ghost->showRevived();
            }
            break;
        case E::GhostRested:
            if (auto* ghost = dynamic_cast<CGhost*>(node)) ghost->showState(ghost->getBlood(), ghost->isFainted(), false);
            break;
        case E::GhostAte:
            if (auto* ghost = dynamic_cast<CGhost*>(node)) {
                auto* food = dynamic_cast<Candy*>(view.at(e.to));
                // The food is retained because detaching it could drop the last reference before
                // the meal is shown. It has to leave its cell before the ghost is moved there.
                // With no candy on that cell, showMeal() gets null.
                RefPtr<Candy> keepFood(food);
                if (food) view.detach(e.to);
                view.move(e.cell, e.to);
                ghost->showMeal(food, BoardView::restPosition(e.to, KIND_GHOST));
            }
            break;

        case E::EffectSet:
            if (CBox* box = view.box(e.cell)) box->showEffect(static_cast<E_EFFECT_TYPE>(e.a), static_cast<_CRASH_TYPE>(e.b));
            break;
        case E::EffectRemoved:
            // Only the effect is cleared; the box keeps its present crash type.
            if (CBox* box = view.box(e.cell)) box->showEffect(EFFECT_NONE, box->getCrashType());
            break;
        case E::PlusFired: raiseGoalColour(e.cell); break;
        case E::RainbowFired: fireRainbow(e.cell, e.id, e.a, e.b); break;
        case E::CrossFired: crossFired(e.cell); break;
        case E::RopeHit:
            // e.a selects which of the cell's two ropes was hit and e.b is the strength left. The
            // rope is removed once that is 0 or less, after its sound and animation have started.
            if (CRope* rope = view.rope(e.cell, e.a != 0)) {
                RefPtr<CRope> keepRope(rope);
                boardfx::playSound("sounds/SFX/crash_rope.mp3");
                boardfx::playAnimation(view.ropeNode(), {"flash/broken.plist", "", {}, false, true}, rope->getPosition(), 5);
                rope->showStrength(e.b);
                if (e.b <= 0) view.removeRope(e.cell, e.a != 0);
            }
            break;
    }
}

// ---- Plus ---------------------------------------------------------------------------------------

void EffectPlayer::raiseGoalColour(InPos cell) {
    const _T_CANDY_MAPS* level = board_.getLevel();
    if (!level) return;
    ChessSessionOps* session = board_.getSessionOps();
    // Without a session each goal counts as having 0 left. If no colour qualifies, the plus has no
    // effect.
    const std::vector<int> candidates =
        rules::plusColours(*level, [session](int goal) { return session ? session->remainingGoalCount(goal) : 0; });
    if (candidates.empty()) return;
    // uniform() is given the last index as its upper bound: with three candidates the range is 0
    // to 2.
    const int pick = board_.random().uniform(0, static_cast<int>(candidates.size()) - 1);
    affectedCandysOfColor(geometry::cellCentre(cell), candidates[pick]);
}

void EffectPlayer::affectedCandysOfColor(Vec2 origin, int color) {
    boardfx::playSound("sounds/SFX/jiahao_effect.mp3");
    ChessLayer* board = &board_;
    boardfx::playAnimation(board_.view().topEffects(), {"jineng4", "zengjia2", {"hit"}, false, true}, origin, 33,
                           [this, board, origin, color](const std::string& e) {
                               if (e != "hit") return;
                               // The targets are chosen when the animation reaches "hit", not when
                               // the plus fires, so they match the board at that moment. Each one
                               // gets its own flight in the queue.
                               for (int id : rules::plusTargets(board->model(), color)) {
                                   CObject* target = board->view().byId(id);
                                   // A target that has no node still gets a flight, which ends
                                   // where it began, so its number is raised all the same.
                                   const Vec2 end = target ? target->getPosition() : origin;
                                   flightQueue_->showEffect(EffectFlight::create(
                                       0.75f, origin, end,
                                       [board, id] {
                                           // The piece is looked up by id on arrival, since it may
                                           // have moved during the flight. If it has left the
                                           // board, nothing is raised.
                                           const InPos at = board->model().find(id);
                                           if (!at.isOnGrid()) return;
                                           EventBatch out;
                                           rules::raiseNumber(board->model(), at, out);
                                           board->play(out);
                                       },
                                       target));
                               }
                           });
}

void EffectPlayer::liuxingEffect(Ref* item) {
    auto* flight = dynamic_cast<EffectFlight*>(item);
    if (!flight) return;
    // The queue gives up its reference after this callback, so the flight is retained here and
    // again by the lambda below until it has landed.
    RefPtr<EffectFlight> keep(flight);
    int color = 0;
    if (boardfx::isDrawing()) {
        Node* trail = boardfx::playAnimation(board_.view().topEffects(), {"jineng4", "zengjia", {}, false, true}, flight->start, 22);
        if (trail) {
            // The trail is stretched to the distance, with 330 as scale 1: a flight of 165 gets
            // scale 0.5.
            trail->setScaleX(flight->start.distance(flight->end) / 330.0f);
            trail->setRotation(degreesTowards(flight->start, flight->end));
        }
        // The colour is read at the start because the target is not kept alive and may be gone on
        // landing. It stays 0 if the target is no candy.
        if (auto* target = dynamic_cast<Candy*>(flight->target.get())) color = target->getCandyColor();
    }
    ChessLayer* board = &board_;
    // The landing comes 0.5 s after the flight left the queue, with or without drawing, because
    // onArrival changes the model. The action runs on the board, so it does not depend on the
    // target's node.
    board_.runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([board, keep, color] {
                                           if (boardfx::isDrawing())
                                               boardfx::playAnimation(board->view().topEffects(),
                                                                      {"jineng4", "shuaxin_" + std::to_string(color), {}, false, true},
                                                                      keep->end, 22);
                                           if (keep->onArrival) keep->onArrival();
                                       })}));
}

// ---- Rainbow ------------------------------------------------------------------------------------

void EffectPlayer::fireRainbow(InPos cell, int id, int color, int kind) {
    // Each rainbow clears the colour and kind it was fired with from its own cell, also when
    // another rainbow fires before its animation gets there.
    const Vec2 origin = geometry::cellCentre(cell);
    CObject* candy = board_.view().byId(id);
    // The opening animation plays where the candy's node is now, while the lines later start from
    // the centre of the cell.
    const Vec2 at = candy ? candy->getPosition() : origin;
    boardfx::playAnimation(&board_, {"tongse_3", "tongse_3", {"fashe"}, false, true}, at, 22,
                           [this, color, kind, origin](const std::string& e) {
                               if (e != "fashe") return;
                               crashSameCandysWithLines(origin, color, kind);
                           });
}

void EffectPlayer::crashSameCandysWithLines(Vec2 origin, int color, int kind) {
    boardfx::playSound("sounds/SFX/rainbow_effect.mp3");
    // The list of targets is fixed here, once, as ids. Candies that match later are not added, and
    // crashCandyWithBezier() checks each id again when its turn comes.
    const std::vector<int> targets = rules::rainbowTargets(board_.model(), color, kind);
    Node* top = board_.view().topEffects();
    const bool drawing = boardfx::isDrawing();
    if (drawing) {
        Node* glow = boardfx::createPicture("images/guangban.png");
        glow->setPosition(origin);
        top->addChild(glow, 45);
        glow->runAction(Sequence::create({ScaleTo::create(1.0f, 0.0f), RemoveSelf::create()}));
        // Dim every candy that is not a target.
        top->removeChildByTag(ChessLayer::TAG_DIM_COVER);
        Node* cover = Node::create();
        top->addChild(cover, 11, ChessLayer::TAG_DIM_COVER);
        for (const InPos& p : board_.model().cellsInBoardOrder()) {
            const ModelPiece& piece = board_.model().piece(p);
            if (!piece.isCandy()) continue;
            CObject* node = board_.view().at(p);
            if (!node) continue;
            Node* shade = boardfx::createPicture("images/chessStencial.png");
            shade->setPosition(node->getPosition());
            const bool isTarget = std::find(targets.begin(), targets.end(), piece.id) != targets.end();
            shade->setOpacity(isTarget ? 0 : 120);
            cover->addChild(shade);
        }
    }
    float last = 0;
    for (size_t k = 0; k < targets.size(); ++k) {
        const int id = targets[k];
        // The lines start 0.035 s apart and each candy is crashed 0.23 s after its line: the third
        // target (k = 2) gets its line at 0.07 s and is crashed at 0.30 s.
        const float wait = 0.035f * static_cast<float>(k);
        last = wait;
        board_.runAction(Sequence::create({DelayTime::create(wait), CallFunc::create([this, origin, id] { drawRainbowLine(origin, id); }),
                                           DelayTime::create(0.23f), CallFunc::create([this, id] { crashCandyWithBezier(id); })}));
    }
    // The cover goes when the last line starts, before that candy is crashed: with five targets
    // after 0.14 s, with one or none without delay.
    if (drawing)
        board_.runAction(Sequence::create(
            {DelayTime::create(last), CallFunc::create([top] { top->removeChildByTag(ChessLayer::TAG_DIM_COVER); })}));
}

void EffectPlayer::drawRainbowLine(Vec2 origin, int id) {
    CObject* target = board_.view().byId(id);
    // A target that has gone or stands at a height of 770 or more gets neither line nor sound. It
    // can still be crashed, because that step is scheduled separately.
    if (!target || target->getPositionY() >= 770) return;
    boardfx::playSound("sounds/SFX/lingt_.mp3");
    if (!boardfx::isDrawing()) return;
    Node* line = boardfx::playAnimation(&board_, {"jineng2", "tongse_4", {}, false, true}, origin, 32);
    if (line) {
        // A length of 203 is scale 1, so a target 406 away doubles the line.
        line->setScaleX(origin.distance(target->getPosition()) / 203.0f);
        line->setRotation(degreesTowards(origin, target->getPosition()));
    }
}

void EffectPlayer::crashCandyWithBezier(int id) {
    // A candy already cleared (hidden while its burst plays) is not reported a second time.
    const InPos at = board_.model().find(id);
    if (!at.isOnGrid()) return;
    const ModelPiece& candy = board_.model().piece(at);
    if (!candy.isCandy() || candy.hidden) return;
    EventBatch out;
    // The blast report is added before crashPiece() appends its own events, so the handler hears
    // of the candy before those change its node. A frozen candy gets no blast report here.
    if (!candy.frozen) out.add(BoardEventType::ReportBlast, at, id);
    rules::crashPiece(board_.model(), at, out);
    board_.play(out);
}

// ---- Cross --------------------------------------------------------------------------------------

void EffectPlayer::crossFired(InPos cell) {
    // Crosses fired within 0.5 s of the first share its sound. The serial number gives each timer
    // its own key, "cross_guard_1", then "cross_guard_2" and so on.
    if (!crossSoundGuard_) {
        boardfx::playSound("sounds/SFX/shizi_effect.mp3");
        crossSoundGuard_ = true;
        const std::string key = "cross_guard_" + std::to_string(++timerSerial_);
        board_.scheduleOnce([this](float) { crossSoundGuard_ = false; }, 0.5f, key);
    }
    // A cross in this queue is only a picture, so it is left out when nothing is drawn. Plus
    // flights are queued in both modes, since their landing changes the model.
    if (boardfx::isDrawing()) crossQueue_->showEffect(EffectPoint::create(geometry::cellCentre(cell)));
}

void EffectPlayer::shiziEffect(Ref* item) {
    auto* point = dynamic_cast<EffectPoint*>(item);
    if (!point) return;
    Node* cross = boardfx::playAnimation(board_.view().crossEffects(), {"shizi_3", "shizi_3", {}, false, true}, point->point, 0);
    if (cross) cross->setScale(1.5f);
}

// ---- The paced queues ---------------------------------------------------------------------------

void EffectPlayer::pump() {
    // Each call releases at most one item from each queue, so a long row of crosses does not hold
    // up the flights.
    crossQueue_->pump();
    flightQueue_->pump();
}

// Counts only flights still waiting in the queue; one that has been released but has not landed
// yet is not included.
size_t EffectPlayer::pendingFlights() const { return flightQueue_->pending(); }
