#include "board/CGhost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardFx.h"
#include "board/Candy.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"

using namespace engine;

namespace {
constexpr int kMealActionTag = 0x6d65;
}

CGhost* CGhost::create(E_CANDY_COLOR recipe) {
    auto* g = new CGhost();
    if (g->init(recipe)) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

CGhost::~CGhost() = default;

bool CGhost::init(E_CANDY_COLOR recipe) {
    recipe_ = recipe;
    setContentSize({70, 70});
    setAnchorPoint({0.5f, 0.5f});
    animation_ = boardfx::createAnimation("bug_" + std::to_string(static_cast<int>(recipe_)));
    animation_->setPosition({35, 35});
    addChild(animation_, 0);
    const Size size = animation_->getContentSize();
    if (size.width > 0 && size.height > 0) textureRect_ = {0, 0, size.width, size.height};
    return true;
}

void CGhost::onEnter() {
    CObject::onEnter();
    if (idleStarted_) return;
    idleStarted_ = true;
    const int wait = Random::source("ghost").uniform(0, 3);
    scheduleOnce([this](float) {
        if (state_ == STATE_IDLE && blood_ > 0) idle();
    }, static_cast<float>(wait), "ghost_idle_start");
}

void CGhost::cleanup() {
    // Only while the food is still in the running scene (not when the whole board goes).
    if (targetFood_ && targetFood_->getTag() < 0 && targetFood_->getParent() &&
        targetFood_->isRunning())
        targetFood_->runAction(RemoveSelf::create());
    CObject::cleanup();
}

bool CGhost::canFall() { return !(board_ && board_->getRopeOf(inPos_, true)); }

void CGhost::setTargetFood(Candy* food) { targetFood_ = food; }

void CGhost::playClip(const char* clip, bool loop, std::function<void()> onComplete) {
    boardfx::playClip(animation_, {"", clip, {}, loop, false}, {}, std::move(onComplete));
}

void CGhost::idle() {
    unschedule("ghost_idle_start");
    playClip("bughuxi", true);
}

void CGhost::relive() {
    blood_ = 2;
    fainted_ = false;
    state_ = STATE_IDLE;
    idle();
}

void CGhost::affected(CObject* by, float delay) {
    if (!board_ || !getParent() || blood_ <= 0) return;
    RefPtr<CGhost> keep(this);
    ChessHandlerDelegate* h = board_->getHandlerDelegate();
    locked_ = true;
    if (blood_ < 2) {
        if (h) h->onCObjectBlast(this);
        blood_ = 0;
        unschedule("ghost_idle_start");
        boardfx::playSound("sounds/SFX/ghost_died.mp3");
        playClip("bugbao", false, [this] { runAction(RemoveSelf::create()); });
        return;
    }
    if (h) h->onCObjectBreak(this);
    --blood_;
    fainted_ = true;
    if (state_ != STATE_FAINTED) {
        state_ = STATE_FAINTED;
        unschedule("ghost_idle_start");
        boardfx::playSound("sounds/SFX/ghost_faint.mp3");
        playClip("bugyun", true);
    }
}

float CGhost::jumpTime(Vec2 delta) { return std::max(std::fabs(delta.x) / kJumpSpeed, kJumpMinTime); }

float CGhost::eat(Candy* candy) {
    if (fainted_ || blood_ <= 0 || !board_ || !candy || !candy->getParent()) return -1;
    RefPtr<Candy> keepCandy(candy);
    state_ = STATE_MOVING;
    setTargetFood(candy);
    boardfx::playSound("sounds/SFX/ghost_move.mp3");

    // The ghost owns the candy's cell from now on; the candy is no board piece any more.
    const InPos from = inPos_, to = candy->getInPos();
    const int tag = candy->getTag();
    candy->setTag(-1);
    board_->_moveCObjectDataTo(this, to);
    setTag(tag);
    board_->markPiecesDirty();

    const Vec2 landing = candy->getPosition() + Vec2(kOffsetX, kOffsetY);
    const Vec2 delta = landing - getPosition();
    animation_->setScaleX(delta.x > 0 ? -1.0f : 1.0f);
    playClip("bugtiao", false);
    const float flight = jumpTime(delta);
    // One hop of height g T^2 / 8 is the ballistic flight under g that lands exactly.
    const float height = kJumpGravity * flight * flight / 8.0f;
    stopActionByTag(kMealActionTag);
    Action* meal = Sequence::create(
        {Spawn::create({Sequence::create({ScaleTo::create(0.134f, 1.18f, 0.6f), ScaleTo::create(0.01f, 1.0f, 1.0f)}),
                        DelayTime::create(0.135f)}),
         JumpTo::create(flight, landing, height, 1), Place::create(landing),
         CallFunc::create([this] {
             RefPtr<Candy> food = targetFood_;
             if (food) swallow(food.get());
         })});
    meal->setTag(kMealActionTag);
    runAction(meal);

    const float dx = static_cast<float>(to.ix - from.ix), dy = static_cast<float>(to.iy - from.iy);
    return 0.1f * std::sqrt(dx * dx + dy * dy);
}

void CGhost::swallow(Candy* candy) {
    if (candy->getParent()) {
        candy->setLocalZOrder(getLocalZOrder() + 1);
        const Vec2 rise(11.7f, 93.1f);
        candy->runAction(Sequence::create(
            {Spawn::create({Sequence::create({MoveBy::create(0.2f, rise),
                                              Spawn::create({MoveBy::create(0.2f, Vec2() - rise), RotateTo::create(0.2f, 125)})}),
                            Sequence::create({DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.8f)})}),
             RemoveSelf::create()}));
    }
    setTargetFood(nullptr);
    // A ghost hit in the air lands fainted (or dying) and does not chew.
    if (state_ != STATE_MOVING || blood_ <= 0) return;
    playClip("bugchi", false, [this] {
        if (state_ != STATE_MOVING) return;
        state_ = STATE_IDLE;
        idle();
    });
}
