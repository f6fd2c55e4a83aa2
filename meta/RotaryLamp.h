// RotaryLamp: the lamp that runs round the wheel's eight cells. Idle, it steps slowly; a spin
// makes it race and then slow down until it stops on the cell drawn before it started.
//
// A spin runs in phases: a first step after 0.3 s, then 2.4 s of fast steps (0.08 s), 0.5 s of
// slow steps (0.2 s) and 0.3 s more; after those 3.2 s it stops as soon as the target is lit.
// Idle, the first step comes after 0.7 s and the others every 0.8 s. Plain logic on the
// screen's clock: the wheel calls `update` every 0.02 s and lights the cell it reports.
//
// Example:
//   lamp.start(5);
//   while (lamp.update(0.02f) != RotaryLamp::Event::Stopped) {}
#pragma once

class RotaryLamp {
public:
    static constexpr int kCells = 8;
    static constexpr float kTick = 0.02f;  // how often the wheel updates the lamp

    enum class Event { None, Stepped, Stopped };
    enum class State { Idle, Spinning, Stopped };

    // ---- Running ----
    // Starts a spin towards `target` (0 to 7) from the cell lit now.
    void start(int target);
    // Back to idle stepping (after the prize was shown).
    void ready();
    // Advances by `dt` seconds: Stepped when the next cell lit, Stopped when the spin ended on
    // its target (reported once), None otherwise. A stopped lamp stays still until ready().
    Event update(float dt);

    // ---- State ----
    int litCell() const { return lit_; }
    int target() const { return target_; }
    State state() const { return state_; }
    // Seconds since the spin started.
    float spinTime() const { return spinTime_; }

private:
    State state_ = State::Idle;
    int lit_ = 0;
    int target_ = -1;
    int phase_ = 0;
    float stepTimer_ = 0.7f;
    float phaseTimer_ = 0;
    float spinTime_ = 0;
};
