// ChessLayer: cell effects (cross, plus, rainbow) and the paced effect queues.
#include <algorithm>
#include <cmath>

#include "board/BoardFx.h"
#include "board/CBox.h"
#include "board/CGem.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/EffectBumper.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"

using namespace engine;

namespace {
// Fires the effect that a cell carries. `crashBox` takes the effect off the cell and branches on
// its type: a cross hits the pieces of its row and column at once, a plus raises the unfrozen
// plain candies of a goal colour, a rainbow clears the candies of one colour and kind. Plus and
// rainbow do their work later, from animation events, queued flights and delayed actions, so they
// hold pieces through `PieceRef` and check them again when the time comes. `shiziEffect` and
// `liuxingEffect` only take items from the queues and show them.
bool isCandyKind(int kind) { return kind == KIND_CANDY || kind == KIND_PAPER_CANDY; }

// Whole degrees, clockwise, of the direction from `a` to `b`.
float degreesTowards(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    // `atan2` counts anticlockwise with y pointing up while node rotation counts clockwise, hence
    // the minus sign. A target straight above gives 90 from `atan2` and -90 here.
    return std::round(-std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
}
}  // namespace

// ---- Firing ---------------------------------------------------------------------------------

bool ChessLayer::crashBox(InPos p) { return crashBox(getBoxOf(p)); }

bool ChessLayer::crashBox(CBox* box) {
    if (!box) return false;
    RefPtr<CBox> keep(box);
    // Cell and type are read before the removal below, because the switch still needs them
    // afterwards.
    const InPos cell = box->getInpos();
    const E_EFFECT_TYPE type = box->getEffectType();
    bool fired = false;
    // The effect leaves the cell before it fires, so that a chain coming back here finds none.
    box->removeEffect();
    switch (type) {
        case EFFECT_PLUS:
            // Plus and rainbow need a candy in the cell, while a cross fires without one. The
            // effect is already off the cell by now, so without a candy it is used up and the
            // result is false.
            if (getCandyByInPos(cell)) {
                raiseGoalColour(cell);
                fired = true;
            }
            break;
        case EFFECT_RAINBOW:
            if (Candy* candy = getCandyByInPos(cell)) {
                fireRainbow(cell, candy);
                fired = true;
            }
            break;
        case EFFECT_CROSS:
            crashCross(cell);
            fired = true;
            break;
        default: break;
    }
    return fired;
}

void ChessLayer::raiseGoalColour(InPos cell) {
    if (!level_) return;
    std::vector<int> candidates;
    for (int k = 0; k < kDestCandySlots; ++k) {
        const _T_DEST_ITEM& goal = level_->dest_candys[k];
        if (goal.num == 0) continue;
        // Goal slots count from 1 on the session's side, from 0 here. Without a session no goal
        // qualifies, and the fallback below takes every goal of the level, finished or not. A
        // colour listed in two slots enters twice and is twice as likely to be drawn.
        if (session_ && session_->remainingGoalCount(k + 1) > 0) candidates.push_back(goal.color);
    }
    if (candidates.empty())
        for (int k = 0; k < kDestCandySlots; ++k)
            if (level_->dest_candys[k].num != 0) candidates.push_back(level_->dest_candys[k].color);
    if (candidates.empty()) return;
    // The return above keeps the upper bound from becoming -1.
    const int pick = Random::source("board").uniform(0, static_cast<int>(candidates.size()) - 1);
    affectedCandysOfColor(geometry::cellCentre(cell), static_cast<E_CANDY_COLOR>(candidates[pick]));
}

void ChessLayer::fireRainbow(InPos cell, Candy* candy) {
    rainbowColor_ = candy->getCandyColor();
    rainbowKind_ = candy->TYPE();
    rainbowCell_ = cell;
    // Each rainbow clears the colour and kind it was fired with from its own cell, also when
    // another rainbow fires before its animation gets there.
    const int color = rainbowColor_, kind = rainbowKind_;
    const Vec2 origin = geometry::cellCentre(cell);
    // Clearing starts at the animation's "fashe" event, not now. Everything the callback needs is
    // captured by value, so the candy may be gone by then.
    boardfx::playAnimation(this, {"tongse_3", "tongse_3", {"fashe"}, false, true}, candy->getPosition(), 22,
                           [this, color, kind, origin](const std::string& e) {
                               if (e != "fashe") return;
                               crashSameCandysWithLines(origin, nullptr, static_cast<E_CANDY_COLOR>(color), kind);
                           });
}

// ---- Cross ----------------------------------------------------------------------------------

void ChessLayer::crashCross(InPos p) {
    // The guard reopens 0.5 s after the sound that closed it, not after the latest cross: crosses
    // at 0, 0.3 and 0.6 s sound at 0 and 0.6.
    if (!crossSoundGuard_) {
        playSound("sounds/SFX/shizi_effect.mp3");
        crossSoundGuard_ = true;
        const std::string key = "cross_guard_" + std::to_string(++timerSerial_);
        scheduleOnce([this](float) { crossSoundGuard_ = false; }, 0.5f, key);
    }
    // Only the picture goes through the queue; the pieces below are hit in this call.
    crossQueue_->showEffect(EffectPoint::create(geometry::cellCentre(p)));

    // The targets are gathered and retained before the first hit, since a hit can take pieces off
    // the board. The centre piece lies in both lists and is added once: on a full board 9 + 8 = 17
    // targets.
    std::vector<RefPtr<CObject>> targets;
    for (CObject* o : getCObjectsOfLine(p.iy)) targets.emplace_back(o);
    for (CObject* o : getCObjectsOfRow(p.ix))
        if (std::find(targets.begin(), targets.end(), RefPtr<CObject>(o)) == targets.end()) targets.emplace_back(o);
    Candy* centre = getCandyByInPos(p);
    // Read before the loop, which hits the centre candy too. Gems turn into candies of this
    // colour, red when the centre holds no candy.
    const E_CANDY_COLOR gemColor = centre ? centre->getCandyColor() : COLOR_RED;
    for (auto& t : targets) {
        CObject* o = t.get();
        // An earlier hit in this loop may have hidden or removed a later target.
        if (!o->isVisible() || !o->getParent()) continue;
        if (o->TYPE() == KIND_CANDY && !static_cast<Candy*>(o)->isFrozen()) {
            if (handler_) handler_->onCObjectBlast(o);
            static_cast<Candy*>(o)->crashQuick();
        } else if (o->TYPE() == KIND_GEM) {
            static_cast<CGem*>(o)->becomeCandy(gemColor, 0);
        } else {
            o->crash();
        }
    }
}

void ChessLayer::shiziEffect(Ref* item) {
    auto* point = dynamic_cast<EffectPoint*>(item);
    if (!point) return;
    Node* cross = boardfx::playAnimation(crossFx_, {"shizi_3", "shizi_3", {}, false, true}, point->point, 0);
    if (cross) cross->setScale(1.5f);
}

// ---- Plus -----------------------------------------------------------------------------------

void ChessLayer::affectedCandysOfColor(Vec2 origin, E_CANDY_COLOR color) {
    playSound("sounds/SFX/jiahao_effect.mp3");
    plusColor_ = color;
    plusOrigin_ = origin;
    boardfx::playAnimation(topFx_, {"jineng4", "zengjia2", {"hit"}, false, true}, origin, 33,
                           [this, origin, color](const std::string& e) {
                               if (e != "hit") return;
                               // The board is read when "hit" arrives, so the candies standing
                               // there at that moment count, not those present when the plus
                               // fired.
                               for (Candy* c : getAllCandys()) {
                                   if (c->TYPE() != KIND_CANDY || c->getCandyColor() != color || c->isFrozen()) continue;
                                   PieceRef<Candy> target(c);
                                   flightQueue_->showEffect(EffectFlight::create(
                                       0.75f, origin, c->getPosition(), [target] {
                                           // The raise happens on arrival and is dropped when the
                                           // candy has gone in the meantime.
                                           if (Candy* t = target.get()) t->addIncresement();
                                       }, c));
                               }
                           });
}

void ChessLayer::liuxingEffect(Ref* item) {
    auto* flight = dynamic_cast<EffectFlight*>(item);
    if (!flight) return;
    // The delayed callback reads the flight 0.5 s from now, so it is kept alive past this call.
    RefPtr<EffectFlight> keep(flight);
    Node* trail = boardfx::playAnimation(topFx_, {"jineng4", "zengjia", {}, false, true}, flight->start, 22);
    if (trail) {
        // The trail is stretched to the distance it covers: 165 points give a scale of 0.5.
        trail->setScaleX(flight->start.distance(flight->end) / 330.0f);
        trail->setRotation(degreesTowards(flight->start, flight->end));
    }
    auto* target = dynamic_cast<Candy*>(flight->target.get());
    const int color = target ? target->getCandyColor() : 0;
    runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([this, keep, color] {
                                    boardfx::playAnimation(topFx_, {"jineng4", "shuaxin_" + std::to_string(color), {}, false, true},
                                                           keep->end, 22);
                                    if (keep->onArrival) keep->onArrival();
                                })}));
}

// ---- Rainbow --------------------------------------------------------------------------------

void ChessLayer::crashSameCandysWithLines(Vec2 origin, Candy* source, E_CANDY_COLOR color, int kind) {
    playSound("sounds/SFX/rainbow_effect.mp3");
    // Callers hand over the rainbow colour and kind they fire with.
    rainbowColor_ = color;
    rainbowKind_ = kind;
    std::vector<RefPtr<Candy>> targets;
    // Kind must match as well as colour: a rainbow fired with a plain candy leaves paper candies
    // of the same colour alone.
    for (Candy* c : getAllCandys())
        if (c->isVisible() && isCandyKind(c->TYPE()) && c->getCandyColor() == color && c->TYPE() == kind)
            targets.emplace_back(c);
    (void)source;
    lineOrigin_ = origin;
    Node* glow = boardfx::createPicture("images/guangban.png");
    glow->setPosition(origin);
    topFx_->addChild(glow, 45);
    glow->runAction(Sequence::create({ScaleTo::create(1.0f, 0.0f), RemoveSelf::create()}));

    // Dim every candy that is not a target.
    topFx_->removeChildByTag(TAG_DIM_COVER);
    Node* cover = Node::create();
    topFx_->addChild(cover, 11, TAG_DIM_COVER);
    for (Candy* c : getAllCandys()) {
        Node* shade = boardfx::createPicture("images/chessStencial.png");
        shade->setPosition(c->getPosition());
        const bool isTarget = std::find(targets.begin(), targets.end(), RefPtr<Candy>(c)) != targets.end();
        // Targets get a fully transparent shade, so they stay bright among the dimmed candies.
        shade->setOpacity(isTarget ? 0 : 120);
        cover->addChild(shade);
    }
    float last = 0;
    for (size_t k = 0; k < targets.size(); ++k) {
        PieceRef<Candy> target(targets[k].get());
        // Lines start 0.035 s apart and each candy is crashed 0.23 s after its line: the third
        // target (k = 2) gets its line at 0.07 s and is crashed at 0.30 s.
        const float wait = 0.035f * static_cast<float>(k);
        last = wait;
        runAction(Sequence::create({DelayTime::create(wait), CallFunc::create([this, target, origin] {
                                        if (Candy* t = target.get()) drawRainbowLine(origin, t);
                                    }),
                                    DelayTime::create(0.23f), CallFunc::create([this, target] {
                                        if (Candy* t = target.get()) crashCandyWithBezier(t);
                                    })}));
    }
    // The dimming ends when the last line starts, before the last candy is crashed. With no
    // targets the delay is 0.
    runAction(Sequence::create({DelayTime::create(last), CallFunc::create([this] { topFx_->removeChildByTag(TAG_DIM_COVER); })}));
}

void ChessLayer::drawRainbowLine(Vec2 origin, Candy* target) {
    // A candy at this height or above gets no line or sound, but it is still crashed, as the
    // caller does that in a separate step.
    if (!target || target->getPositionY() >= 770) return;
    playSound("sounds/SFX/lingt_.mp3");
    Node* line = boardfx::playAnimation(this, {"jineng2", "tongse_4", {}, false, true}, origin, 32);
    if (line) {
        line->setScaleX(origin.distance(target->getPosition()) / 203.0f);
        line->setRotation(degreesTowards(origin, target->getPosition()));
    }
}

void ChessLayer::crashCandyWithBezier(Candy* candy) {
    // A candy already cleared (hidden while its burst plays) is not reported a second time.
    if (!candy || !candy->getParent() || !candy->isVisible()) return;
    // Keeps the candy alive through the handler call and the crash, either of which may take it
    // off the board.
    RefPtr<Candy> keep(candy);
    // A frozen candy is crashed without being reported as a blast, as in `crashCross`.
    if (!candy->isFrozen() && handler_) handler_->onCObjectBlast(candy);
    candy->crash();
}
