// SteppedAction: runs an action whose target changes only on the ticks of the director's clock,
// `rate` times a second; the time between ticks is handed on at the next tick, so the action
// keeps its own timing. A slow loop (a pulse, a glow) that need not change on every frame then
// costs a drawn frame per tick, and every loop of one rate changes on the same frames.
//
//   node->runAction(SteppedAction::create(RepeatForever::create(pulse), 30));
#pragma once

#include "engine/Action.h"

namespace engine {

class SteppedAction : public Action {
public:
    // `action` stepped `rate` times a second (every frame when `rate` is 0 or less).
    static SteppedAction* create(Action* action, float rate);
    ~SteppedAction() override;

    SteppedAction* clone() const override;
    bool isDone() const override { return inner_->isDone(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    bool init(Action* action, float rate);
    Action* getInnerAction() const { return inner_; }

private:
    Action* inner_ = nullptr;  // retained
    float rate_ = 0;
    float waiting_ = 0;        // seconds not yet handed on
    int64_t tick_ = -1;        // the clock tick the action last stepped on
    bool started_ = false;
};

}  // namespace engine
