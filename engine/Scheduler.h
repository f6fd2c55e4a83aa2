// Scheduler: per-frame updates and timers on the director's virtual clock.
//
// Updates run every frame in ascending priority, then timers in the order they were scheduled.
// A timer fires when its accumulated time reaches its interval (within a microsecond, so that
// three frames of 1/60 s make 0.05 s exactly); the remainder carries over, so a timer keeps its
// rate whatever the frame length (at most 16 firings per frame). Entries added during an update
// start with the next frame; entries removed during it never run again. While a callback runs,
// its target is retained, so a node may remove itself from its own timer.
// The scheduler does not retain targets: a node unschedules itself when it is destroyed, and
// other targets must do the same. Main thread only; other threads hand work over with
// `Director::runOnMainThread`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // ---- Updates ----------------------------------------------------------------------------

    // Calls `update` every frame for `target` (one update per target; again replaces it).
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(Ref* target);

    // ---- Timers -----------------------------------------------------------------------------

    // Fires `callback` every `interval` s, `repeat` + 1 times (kRepeatForever: forever), the
    // first time after `delay` s. The (target, key) pair names the timer; scheduling it again
    // updates its interval, repeat and delay without restarting its count.
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    // Removes the timer; one removed while timers run does not fire again.
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;
    // Removes the target's update and timers.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // ---- Pausing ----------------------------------------------------------------------------

    // Holds and releases the target's update and timers, those scheduled later included.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // ---- Running ----------------------------------------------------------------------------

    // One frame of `dt` seconds (scaled by the time scale).
    void update(float dt);
    // Multiplies every frame's time (1 by default; tests and fast-forward).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }
    // Timers in the running list (leak checks in tests).
    size_t timerCount() const { return timers_.size(); }

private:
    struct UpdateEntry {
        Ref* target = nullptr;
        int priority = 0;
        Callback fn;
        bool paused = false;
        bool dead = false;
    };
    struct TimerEntry {
        Ref* target = nullptr;
        std::string key;
        Callback fn;
        double interval = 0;
        unsigned repeat = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool paused = false;
        bool dead = false;
    };
    void insertUpdate(UpdateEntry entry);
    void sweep();
    TimerEntry* findTimer(const std::string& key, const Ref* target);
    const TimerEntry* findTimer(const std::string& key, const Ref* target) const;
    void runTimer(TimerEntry& timer, double dt);

    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<TimerEntry> pendingTimers_;
    std::vector<Ref*> pausedTargets_;
    bool updating_ = false;
    bool needsSweep_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace engine
