/*
 * Animates a ghost that idles, hops onto a candy, swallows it, and can faint, die or revive.
 * Operations such as crash or setRecipe are put to the board first, while the show methods only
 * play looks; some operations fall back to changing the node directly when the board does not take
 * them. blood_, fainted_ and locked_ hold what showState was given, whereas state_ tracks the
 * animation phase, so the two are set separately. A meal runs from showMeal through swallow back
 * to idle.
 */
#include "board/CGhost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardFx.h"
#include "board/Candy.h"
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
    // An animation without a size leaves the texture rectangle as it was.
    if (size.width > 0 && size.height > 0) textureRect_ = {0, 0, size.width, size.height};
    return true;
}

void CGhost::onEnter() {
    CObject::onEnter();
    // The flag keeps a ghost that enters the scene again from scheduling a second start. The start
    // is delayed by a random whole number of seconds, so ghosts entering together need not idle in
    // step.
    if (idleStarted_ || !boardfx::isDrawing()) return;
    idleStarted_ = true;
    const int wait = Random::source("ghost").uniform(0, 3);
    scheduleOnce([this](float) {
        if (state_ == STATE_IDLE && blood_ > 0) idle();
    }, static_cast<float>(wait), "ghost_idle_start");
}

// A ghost removed in the middle of a meal no longer reaches swallow, which would have taken the
// food away. A negative tag marks food that has already left its cell, so it is removed here
// instead of staying in the layer.
void CGhost::cleanup() {
    // Only while the food is still in the running scene (not when the whole board goes).
    if (targetFood_ && targetFood_->getTag() < 0 && targetFood_->getParent() && targetFood_->isRunning())
        targetFood_->runAction(RemoveSelf::create());
    CObject::cleanup();
}

bool CGhost::canFall() { return !(host_ && host_->ropeUnder(inPos_)); }

void CGhost::setTargetFood(Candy* food) { targetFood_ = food; }

// ---- Operations (asked of the board while on one) ---------------------------------------------

void CGhost::affected(CObject* by, float) { ask(PieceCommand::Affected, 0, by); }

void CGhost::crash() { ask(PieceCommand::Crash); }

void CGhost::setRecipe(E_CANDY_COLOR recipe) {
    if (!ask(PieceCommand::SetColor, recipe)) recipe_ = recipe;
}

void CGhost::setLocked(bool locked) {
    if (!ask(PieceCommand::GhostSetLocked, locked ? 1 : 0)) locked_ = locked;
}

void CGhost::relive() {
    if (ask(PieceCommand::GhostRelive)) return;
    // Off the board a revived ghost gets 2 blood and keeps its lock.
    showState(2, false, locked_);
    showRevived();
}

// Returns -1 when there is no board or no candy, otherwise the board's answer.
float CGhost::eat(Candy* candy) {
    if (!host_ || !candy) return -1;
    return host_->ghostEats(*this, *candy);
}

// Only the horizontal distance counts: a straight vertical hop has delta.x = 0 and takes
// kJumpMinTime.
float CGhost::jumpTime(Vec2 delta) { return std::max(std::fabs(delta.x) / kJumpSpeed, kJumpMinTime); }

// ---- Looks ------------------------------------------------------------------------------------------

void CGhost::playClip(const char* clip, bool loop, std::function<void()> onComplete) {
    boardfx::playClip(animation_, {"", clip, {}, loop, false}, {}, std::move(onComplete));
}

void CGhost::idle() {
    // Drops a delayed start still pending, which would otherwise restart the clip later.
    unschedule("ghost_idle_start");
    playClip("bughuxi", true);
}

void CGhost::showState(int blood, bool fainted, bool locked) {
    blood_ = blood;
    fainted_ = fainted;
    locked_ = locked;
}

void CGhost::showRevived() {
    state_ = STATE_IDLE;
    idle();
}

void CGhost::showFaint() {
    // A second call must not restart the sound and the clip. The meal action is not stopped here,
    // so a ghost hit in flight still lands and swallows.
    if (state_ == STATE_FAINTED) return;
    state_ = STATE_FAINTED;
    unschedule("ghost_idle_start");
    boardfx::playSound("sounds/SFX/ghost_faint.mp3");
    playClip("bugyun", true);
}

void CGhost::showDeath(std::function<void()> gone) {
    unschedule("ghost_idle_start");
    boardfx::playSound("sounds/SFX/ghost_died.mp3");
    playClip("bugbao", false, std::move(gone));
}

void CGhost::showMeal(Candy* food, Vec2 landing) {
    state_ = STATE_MOVING;
    setTargetFood(food);
    boardfx::playSound("sounds/SFX/ghost_move.mp3");
    const Vec2 delta = landing - getPosition();
    // The clip is mirrored for a hop to the right; a purely vertical hop keeps it unmirrored.
    animation_->setScaleX(delta.x > 0 ? -1.0f : 1.0f);
    playClip("bugtiao", false);
    const float flight = jumpTime(delta);
    // Only an earlier meal is stopped, by its tag; other actions on the ghost go on.
    stopActionByTag(kMealActionTag);
    FiniteTimeAction* squash = nullptr;
    FiniteTimeAction* jump = nullptr;
    if (boardfx::isDrawing()) {
        squash = Sequence::create({ScaleTo::create(0.134f, 1.18f, 0.6f), ScaleTo::create(0.01f, 1.0f, 1.0f)});
        // One hop of height g T^2 / 8 is the ballistic flight under g that lands exactly.
        jump = JumpTo::create(flight, landing, kJumpGravity * flight * flight / 8.0f, 1);
    } else {
        // The waits match the drawn lengths, 0.134 + 0.01 = 0.144 seconds, so the hop starts at
        // the same time either way. That outlasts the 0.135 delay beside it in the Spawn.
        squash = Sequence::create({DelayTime::create(0.134f), DelayTime::create(0.01f)});
        jump = DelayTime::create(flight);
    }
    Action* meal = Sequence::create({Spawn::create({squash, DelayTime::create(0.135f)}), jump, Place::create(landing),
                                     CallFunc::create([this] {
                                         // Holds the candy through the call, because swallow
                                         // clears targetFood_ before it returns.
                                         RefPtr<Candy> eaten = targetFood_;
                                         if (eaten) swallow(eaten.get());
                                     })});
    meal->setTag(kMealActionTag);
    runAction(meal);
}

void CGhost::swallow(Candy* candy) {
    if (candy->getParent()) {
        // One above the ghost, so the candy is drawn in front of it while it is gulped.
        candy->setLocalZOrder(getLocalZOrder() + 1);
        FiniteTimeAction* gulp = nullptr;
        if (boardfx::isDrawing()) {
            const Vec2 rise(11.7f, 93.1f);
            // The candy rises for 0.2 seconds, then moves back by the same vector while turning
            // and shrinking to 0.8, and is removed after 0.4 seconds. The headless branch waits
            // equally long.
            gulp = Spawn::create({Sequence::create({MoveBy::create(0.2f, rise),
                                                    Spawn::create({MoveBy::create(0.2f, Vec2() - rise), RotateTo::create(0.2f, 125)})}),
                                  Sequence::create({DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.8f)})});
        } else {
            gulp = Spawn::create({Sequence::create({DelayTime::create(0.2f), Spawn::create({DelayTime::create(0.2f), DelayTime::create(0.2f)})}),
                                  Sequence::create({DelayTime::create(0.2f), DelayTime::create(0.2f)})});
        }
        candy->runAction(Sequence::create({gulp, RemoveSelf::create()}));
    }
    setTargetFood(nullptr);
    // A ghost hit in the air lands fainted (or dying) and does not chew.
    if (state_ != STATE_MOVING || blood_ <= 0) return;
    // The ghost may faint while chewing, so the state is checked again before it goes back to
    // idling.
    playClip("bugchi", false, [this] {
        if (state_ != STATE_MOVING) return;
        state_ = STATE_IDLE;
        idle();
    });
}
