/*
 * Gathers frame time in waiting_ and hands it to the wrapped action in lumps, one each time the
 * director's clock tick changes for rate_. startWithTarget() empties that store and clears
 * started_, so the step after it always goes through.
 */
#include "engine/SteppedAction.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

SteppedAction* SteppedAction::create(Action* action, float rate) { return createAutoreleased<SteppedAction>(action, rate); }

bool SteppedAction::init(Action* action, float rate) {
    if (!action) {
        logWarn("engine", "SteppedAction::create: no action to step");
        return false;
    }
    inner_ = action;
    inner_->retain();
    rate_ = rate;
    return true;
}

SteppedAction::~SteppedAction() {
    if (inner_) inner_->release();
}

SteppedAction* SteppedAction::clone() const { return create(inner_->clone(), rate_); }

void SteppedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    waiting_ = 0;
    started_ = false;
}

void SteppedAction::stop() {
    inner_->stop();
    Action::stop();
}

void SteppedAction::step(float dt) {
    waiting_ += dt;
    Director* director = Director::getInstance();
    if (rate_ > 0) director->noteClockTicks(rate_, true);
    // At a rate of 30 with frames of 1/60 s, two frames tend to share a tick, so the inner action
    // gets about 1/30 s at once.
    const int64_t tick = director->getClockTick(rate_);
    // The first step shows the action's start at once; later ones wait for the next tick.
    if (started_ && rate_ > 0 && tick == tick_) return;
    started_ = true;
    tick_ = tick;
    const float handed = waiting_;
    waiting_ = 0;
    inner_->step(handed);
}

}  // namespace engine
