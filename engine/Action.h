// Action: something a node does over time: the base classes and the composites.
//
// An action runs on one target node through the ActionManager (`node->runAction(a)`), which
// retains it while it runs. `step(dt)` is called once per frame; interval actions turn elapsed
// time into a fraction t in [0, 1] and call `update(t)`. The first step of an interval action
// counts zero time, so a 0.2 s move started in frame N arrives 12 frames later at 60 frames a
// second. `clone()` makes a fresh copy to run on another node.
// Concrete actions live in ActionInterval.h, ActionInstant.h and ActionEase.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// ---- Base classes ---------------------------------------------------------------------------

class Action : public Ref {
public:
    // A fresh copy, autoreleased, not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, autoreleased; null when there is none.
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    // Called when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    // Called once per frame with the frame's seconds.
    virtual void step(float dt) {}
    // Called with the fraction done, 0 to 1.
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = -1;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// An action that happens at once, in one step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool done_ = false;
};

// ---- Composites -----------------------------------------------------------------------------

// Runs its actions one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Two-action form.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<float> ends_;                 // end time of each action, in seconds
    size_t current_ = 0;                      // first action not finished
    bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

    bool init(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned total_ = 0;
    bool innerStarted_ = false;
};

// Runs an interval action again and again until stopped.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    bool init(ActionInterval* action);
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;  // retained
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    bool init(float duration) { return initWithDuration(duration); }
};

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;
    bool init(std::function<void()> fn);

private:
    std::function<void()> fn_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;
    bool init(std::function<void(Node*)> fn);

private:
    std::function<void(Node*)> fn_;
};

// Runs an action on another node than the one it was run on.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool init(Node* target, FiniteTimeAction* action);

private:
    Node* forced_ = nullptr;             // retained
    FiniteTimeAction* action_ = nullptr;  // retained
};

// Scales the speed of an action.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    Speed* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    bool init(ActionInterval* action, float speed);

private:
    ActionInterval* inner_ = nullptr;  // retained
    float speed_ = 1;
};

}  // namespace engine
