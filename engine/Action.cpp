/*
 * Turns frame times into progress for actions and for the composites that contain other actions.
 * An interval's `step` adds up seconds and passes a fraction to `update`; Sequence, Spawn and
 * Repeat convert that fraction back to their own time and drive their children through `update`,
 * not `step`. A child must be started before it is updated and stopped once it finishes. Because a
 * child may call code that stops the whole composite, which clears `target_`, the composites test
 * `target_` again after running a child. Children are retained in `init` and released in the
 * destructor.
 */
#include "engine/Action.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {
namespace {
// Summed frame times can end a hair short of a duration in floating point; without this slack such
// an action would need one more frame.
constexpr float kTimeEpsilon = 1e-6f;

template <typename T>
std::vector<FiniteTimeAction*> cloneAll(const std::vector<T*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : actions) out.push_back(a->clone());
    return out;
}

// Keeps the non-null actions; logs the caller's mistake once per call.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    for (auto* a : actions) {
        if (a) {
            out.push_back(a);
        } else {
            logWarn("engine", "%s::create: a null action in the list was skipped", who);
        }
    }
    return out;
}
}  // namespace

// ---- Action ---------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() { target_ = nullptr; }

// ---- ActionInterval -------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration counts as zero.
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

// Even a zero-length action is not done before its first step, so its `update(1)` is sure to run.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kTimeEpsilon >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // The first call drops its dt but still calls `update`: with 0 for a normal duration, with 1
    // for a zero one. Steps of 0.05 on a 0.2 s action thus give 0, 0.25, 0.5, 0.75 and 1.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = 1.0f;
    if (duration_ > 0) t = elapsed_ + kTimeEpsilon >= duration_ ? 1.0f : std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
    update(t);
}

// ---- ActionInstant --------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before the update, so the action already counts as done while its effect runs.
    done_ = true;
    update(1);
}

// ---- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = withoutNulls(actions, "Sequence");
    float total = 0;
    for (auto* a : actions_) {
        a->retain();
        total += a->getDuration();
        // Durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5. The list is only appended to, so
        // `init` must run once per object.
        ends_.push_back(total);
    }
    return initWithDuration(total);
}

Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}

Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // Giving up here matters: `create` would skip the null and return a sequence with a step
        // missing.
        if (!r) {
            logWarn("engine", "Sequence::reverse: an action in the sequence has no reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one child is running at a time; earlier ones were stopped in `update` when they
    // finished.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float now = t * duration_;
    Node* target = target_;
    // One long frame may finish several children, so each is brought to its end in order and none
    // is skipped. With durations 0.5, 0 and 1, t = 0.4 means 0.6 s: the first gets 1, the instant
    // one runs, and the third starts at 0.1.
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        float start = current_ == 0 ? 0 : ends_[current_ - 1];
        // The test on t ends every remaining child on the last update, whatever rounding did to
        // `now`.
        bool finishes = t >= 1.0f || now + kTimeEpsilon >= ends_[current_];
        if (!finishes) {
            float d = a->getDuration();
            a->update(d > 0 ? std::clamp((now - start) / d, 0.0f, 1.0f) : 1.0f);
            return;
        }
        a->update(1.0f);
        // `currentStarted_` was still true then, so `Sequence::stop` has already stopped this
        // child as well.
        if (!target_) return;  // the sequence was stopped by what the action did
        a->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// ---- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = withoutNulls(actions, "Spawn");
    float longest = 0;
    for (auto* a : actions_) {
        a->retain();
        // The longest child sets the duration; shorter ones finish early and are marked in
        // `finished_`.
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}

Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished children had their `stop` in `update` and must not get a second one.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        float d = a->getDuration();
        // With durations 1 and 2, t = 0.5 is 1 s: the first child ends and the second gets 0.5. A
        // zero-length child always finishes here, which keeps the division below from dividing by
        // zero.
        bool finishes = t >= 1.0f || now + kTimeEpsilon >= d;
        a->update(finishes ? 1.0f : std::clamp(now / d, 0.0f, 1.0f));
        // If the child's update stopped the spawn, `Spawn::stop` has already stopped this child,
        // as it was not yet marked finished.
        if (finishes && target_) {
            finished_[i] = true;
            a->stop();
        }
    }
}

// ---- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logWarn("engine", "Repeat::create: no action to repeat");
        return false;
    }
    inner_ = action;
    inner_->retain();
    times_ = times;
    // Zero times gives a zero duration, and `isDone` is true from the start because `total_`
    // already equals `times_`.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    total_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const { return total_ >= times_ || ActionInterval::isDone(); }

void Repeat::update(float t) {
    // Progress counted in repetitions: 3 times at t = 0.5 is 1.5, so one run is complete and the
    // second is halfway. At the end, or with a zero duration, it is the full count, so an instant
    // action runs all its times in one update.
    const float loops = duration_ > 0 && t < 1.0f ? t * static_cast<float>(times_) : static_cast<float>(times_);
    Node* target = target_;
    while (total_ < times_ && target_) {
        if (!innerStarted_) {
            // Each repetition starts the inner action afresh, which resets state such as a
            // sequence's current child.
            inner_->startWithTarget(target);
            innerStarted_ = true;
        }
        if (loops + kTimeEpsilon < static_cast<float>(total_ + 1)) {
            inner_->update(std::clamp(loops - static_cast<float>(total_), 0.0f, 1.0f));
            return;
        }
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        innerStarted_ = false;
        ++total_;
    }
}

// ---- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        logWarn("engine", "RepeatForever::create: no action to repeat");
        return false;
    }
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Steps the inner action directly, so this action's own elapsed time stays at zero and plays no
// part.
void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    // Time past the end goes into the next run so that the loop does not drift: a 1 s action at
    // 1.05 s carries 0.05. The clamp covers an action that is done slightly before its full
    // duration.
    float carry = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
    inner_->stop();
    inner_->startWithTarget(target);
    // A freshly started action ignores the dt of its first step; this empty step uses that up so
    // that the carry below counts.
    inner_->step(0.0f);
    // The empty step may itself have stopped this action, hence the second look at `target_`.
    if (carry > 0 && target_) inner_->step(carry);
}

// ---- DelayTime ------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

// ---- CallFunc -------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) { return createAutoreleased<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void()> fn) {
    // The duration stays 0, so inside a sequence the call takes no time and runs in the same
    // update in which the action before it ends.
    fn_ = std::move(fn);
    return true;
}

CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::update(float) {
    // An empty function is allowed and does nothing.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createAutoreleased<CallFuncN>(std::move(fn)); }

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}

CallFuncN* CallFuncN::clone() const { return create(fn_); }

void CallFuncN::update(float) {
    // Inside a TargetedAction this is the forced node, not the node the outer action was run on.
    if (fn_) fn_(target_);
}

// ---- TargetedAction -------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        logWarn("engine", "TargetedAction::create: needs a target and an action");
        return false;
    }
    forced_ = target;
    // Keeps the node alive as long as the action, even if nothing else holds it.
    forced_->retain();
    action_ = action;
    action_->retain();
    return initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    if (forced_) forced_->release();
    if (action_) action_->release();
}

TargetedAction* TargetedAction::clone() const { return create(forced_, action_->clone()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the inner action gets the forced node; `target_` here remains the node this was run on.
    action_->startWithTarget(forced_);
}

void TargetedAction::stop() {
    action_->stop();
    ActionInterval::stop();
}

// Both durations are equal, so the fraction passes through unchanged.
void TargetedAction::update(float t) { action_->update(t); }

// ---- Speed ----------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) { return createAutoreleased<Speed>(action, speed); }

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    // Speed has no duration of its own, since it derives from Action directly, so it cannot be a
    // child of the composites here.
    speed_ = speed;
    return true;
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// Speed 2 turns a 0.05 s frame into 0.1 s for the inner action; a change through `setSpeed`
// applies from the next step.
void Speed::step(float dt) { inner_->step(dt * speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

}  // namespace engine
