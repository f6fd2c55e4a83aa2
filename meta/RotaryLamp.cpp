/*
 * Drives the lamp with two timers counted down by update: stepTimer_ moves the lit cell round the
 * ring, idle or spinning, while phaseTimer_ takes a spin through its phases and then lets it stop
 * on target_.
 */
#include "meta/RotaryLamp.h"

namespace {
constexpr float kPhaseStep[] = {0.3f, 0.08f, 0.2f, 0.2f};  // step delay in each phase
constexpr float kPhaseLength[] = {2.4f, 0.5f, 0.3f};        // lengths of phases 1 to 3
constexpr float kIdleFirstStep = 0.7f;
constexpr float kIdleStep = 0.8f;
}  // namespace

void RotaryLamp::start(int target) {
    state_ = State::Spinning;
    target_ = target;
    phase_ = 0;
    // Zero ends phase 0 in the first update; the 0.3 s wait already in stepTimer_ still runs out
    // before the 0.08 s steps begin.
    phaseTimer_ = 0;
    stepTimer_ = kPhaseStep[0];
    spinTime_ = 0;
}

void RotaryLamp::ready() {
    state_ = State::Idle;
    target_ = -1;
    stepTimer_ = kIdleFirstStep;
}

RotaryLamp::Event RotaryLamp::update(float dt) {
    if (state_ == State::Stopped) return Event::None;
    Event event = Event::None;
    stepTimer_ -= dt;
    if (stepTimer_ <= 0) {
        lit_ = (lit_ + 1) % kCells;
        stepTimer_ = state_ == State::Spinning ? kPhaseStep[phase_] : kIdleStep;
        event = Event::Stepped;
    }
    if (state_ != State::Spinning) return event;
    spinTime_ += dt;
    phaseTimer_ -= dt;
    if (phaseTimer_ > 0) return event;
    if (phase_ < 3) {
        phaseTimer_ = kPhaseLength[phase_];
        ++phase_;
        return event;
    }
    // Tested on each update once phase 3 has run out, and Stopped replaces a Stepped from the same
    // call. At 0.2 s a step, the farthest target needs seven more steps, about 1.4 s.
    if (lit_ == target_) {
        state_ = State::Stopped;
        return Event::Stopped;
    }
    return event;
}
