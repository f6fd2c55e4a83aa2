/*
 * Runs per-frame callbacks and then timers from two lists that keep their size and order while
 * update is running. During that time new entries go to pending lists and removed ones are only
 * marked dead; sweep then erases the dead and takes in the pending. Pausing is remembered per
 * target as well as on each entry, so that entries scheduled later start paused.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
constexpr int kMaxFiringsPerFrame = 16;
}  // namespace

void Scheduler::insertUpdate(UpdateEntry entry) {
    // upper_bound places the entry after those of equal priority, so they run in the order they
    // were added: priority 0 put into -1, 0, 5 lands just before the 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback update) {
    unscheduleUpdate(target);
    paused = paused || isTargetPaused(target);
    UpdateEntry entry;
    entry.target = target;
    entry.priority = priority;
    entry.fn = std::move(update);
    entry.paused = paused;
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto kill = [&](std::vector<UpdateEntry>& list, bool defer) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].target != target || list[i].dead) continue;
            if (defer) {
                list[i].dead = true;
                needsSweep_ = true;
            } else {
                list.erase(list.begin() + static_cast<long>(i));
                // Steps back so that the entry moved into this slot is looked at too; at 0 the
                // index wraps and ++i brings it back to 0.
                --i;
            }
        }
    };
    kill(updates_, updating_);
    kill(pendingUpdates_, false);
}

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const Ref* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Elapsed time, firing count, paused state and whether a delay is still pending stay as they
    // were. A dead entry is not found, so a timer removed earlier in this frame starts afresh.
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        existing->fn = std::move(callback);
        return;
    }
    TimerEntry entry;
    entry.target = target;
    entry.key = key;
    entry.fn = std::move(callback);
    entry.interval = interval;
    entry.repeat = repeat;
    entry.delay = delay;
    // Without a delay the first firing comes after one full interval. With interval 0.5, repeat 2
    // and delay 1 the timer fires at 1, 1.5 and 2 s.
    entry.useDelay = delay > 0;
    entry.paused = paused || isTargetPaused(target);
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (size_t i = 0; i < timers_.size(); ++i) {
        TimerEntry& t = timers_[i];
        if (t.dead || t.target != target || t.key != key) continue;
        if (updating_) {
            t.dead = true;
            needsSweep_ = true;
        } else {
            timers_.erase(timers_.begin() + static_cast<long>(i));
        }
        // No pending entry can match as well, because schedule updates a live timer instead of
        // adding a second one.
        return;
    }
    auto& p = pendingTimers_;
    p.erase(std::remove_if(p.begin(), p.end(), [&](auto& t) { return t.target == target && t.key == key; }),
            p.end());
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdate(target);
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].target != target) continue;
        if (updating_) {
            timers_[i].dead = true;
            needsSweep_ = true;
        } else {
            timers_.erase(timers_.begin() + static_cast<long>(i));
            --i;
        }
    }
    auto& p = pendingTimers_;
    p.erase(std::remove_if(p.begin(), p.end(), [&](auto& t) { return t.target == target; }), p.end());
    // Drops the pause too, so a later object at the same address does not start paused.
    auto& pt = pausedTargets_;
    pt.erase(std::remove(pt.begin(), pt.end(), target), pt.end());
}

void Scheduler::unscheduleAll() {
    if (updating_) {
        for (auto& u : updates_) u.dead = true;
        for (auto& t : timers_) t.dead = true;
        needsSweep_ = true;
    } else {
        updates_.clear();
        timers_.clear();
    }
    pendingUpdates_.clear();
    pendingTimers_.clear();
    pausedTargets_.clear();
}

void Scheduler::pauseTarget(Ref* target) {
    // Listed once however often it is paused, so one resume undoes several pauses.
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.target == target) u.paused = true;
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto& pt = pausedTargets_;
    pt.erase(std::remove(pt.begin(), pt.end(), target), pt.end());
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.target == target) u.paused = false;
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t.target == target) t.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::runTimer(TimerEntry& timer, double dt) {
    // The entry may move when the callback schedules more timers, so work on an index.
    size_t index = static_cast<size_t>(&timer - timers_.data());
    auto fire = [&](double delta) -> bool {
        TimerEntry& t = timers_[index];
        Ref* target = t.target;
        Callback fn = t.fn;  // the callback may replace or remove its own entry
        ++t.timesExecuted;
        // With repeat 2 the third firing is the last, as 3 > 2.
        bool last = t.repeat != kRepeatForever && t.timesExecuted > t.repeat;
        if (last) {
            // Marked before the callback runs, so the callback may schedule the same key again as
            // a new timer.
            t.dead = true;
            needsSweep_ = true;
        }
        if (target) target->retain();
        fn(static_cast<float>(delta));
        if (target) target->release();
        // False when this was the last firing or the callback removed the timer, which ends the
        // catch-up loop.
        return !timers_[index].dead;
    };

    timers_[index].elapsed += dt;
    for (int n = 0; n < kMaxFiringsPerFrame; ++n) {
        TimerEntry& t = timers_[index];
        if (t.dead || t.paused) return;
        if (t.useDelay) {
            if (t.elapsed + kEpsilon < t.delay) return;
            // What exceeds the delay counts towards the next interval: a delay of 1 reached at 1.2
            // s leaves 0.2.
            t.elapsed -= t.delay;
            t.useDelay = false;
            if (!fire(t.delay)) return;
            continue;
        }
        // Fires once with all the time gathered so far, since subtracting an interval of 0 would
        // never use that time up.
        if (t.interval <= 0) {
            double delta = t.elapsed;
            t.elapsed = 0;
            fire(delta);
            return;
        }
        if (t.elapsed + kEpsilon < t.interval) return;
        // The tolerance admits an elapsed time just short of the interval, so the difference is
        // held at 0 or above.
        t.elapsed = std::max(0.0, t.elapsed - t.interval);
        if (!fire(t.interval)) return;
    }
    // A frame of 0.5 s on a 0.01 s timer fires 16 times, and the remaining 0.34 s is lost.
    timers_[index].elapsed = 0;  // far behind: drop the backlog rather than stall the frame
}

void Scheduler::update(float frameDt) {
    double dt = static_cast<double>(frameDt) * timeScale_;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& u = updates_[i];
        if (u.dead || u.paused) continue;
        Ref* target = u.target;
        Callback fn = u.fn;
        if (target) target->retain();
        fn(static_cast<float>(dt));
        if (target) target->release();
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        // A callback earlier in this frame may already have removed or paused the timer.
        if (timers_[i].dead || timers_[i].paused) continue;
        runTimer(timers_[i], dt);
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    if (needsSweep_) {
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return u.dead; }),
                       updates_.end());
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t.dead; }),
                      timers_.end());
        needsSweep_ = false;
    }
    // Added after the dead are erased, each at its priority; timers go to the end, which keeps the
    // order they were scheduled in.
    for (auto& u : pendingUpdates_) insertUpdate(std::move(u));
    pendingUpdates_.clear();
    for (auto& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

}  // namespace engine
