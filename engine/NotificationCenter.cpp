/*
 * Delivers posts by walking observers_ by index while callbacks are free to add, remove or post
 * again. posting_ counts the posts in progress: while it is above zero, a removal just clears the
 * entry's alive flag, so the indices stay put, and the outermost post sweeps the dead entries out
 * at its end. Outside a post, a removal sweeps at once.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {
NotificationCenter* gCenter = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!gCenter) gCenter = new NotificationCenter();
    return gCenter;
}

void NotificationCenter::resetForTests() {
    delete gCenter;
    gCenter = nullptr;
}

void NotificationCenter::addObserver(void* target, const std::string& name, Callback callback, Ref* sender) {
    for (const Observer& o : observers_) {
        // Dead entries do not count as duplicates, so a callback can remove its observer and add
        // it again within one post. The sender is not compared: a second add with another sender
        // is dropped too.
        if (o.alive && o.target == target && o.name == name) {
            logWarn("engine", "observer of '%s' added twice for the same target; the first stays", name.c_str());
            return;
        }
    }
    observers_.push_back(Observer{target, name, std::move(callback), sender});
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == target && o.name == name) o.alive = false;
    if (!posting_)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](auto& o) { return !o.alive; }),
                         observers_.end());
}

int NotificationCenter::removeAllObservers(void* target) {
    int n = 0;
    for (Observer& o : observers_) {
        if (o.alive && o.target == target) {
            o.alive = false;
            ++n;
        }
    }
    if (!posting_)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](auto& o) { return !o.alive; }),
                         observers_.end());
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    const size_t count = observers_.size();  // observers added by a callback wait for the next post
    for (size_t i = 0; i < count; ++i) {
        if (!observers_[i].alive || observers_[i].name != name) continue;
        if (observers_[i].sender && observers_[i].sender != object) continue;
        // Copied because the callback may add observers, and a growing vector would move the
        // function out from under its own call.
        Callback cb = observers_[i].callback;
        cb(object);
    }
    if (--posting_ == 0)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](auto& o) { return !o.alive; }),
                         observers_.end());
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [&](auto& o) { return o.alive && o.name == name; }));
}

}  // namespace engine
