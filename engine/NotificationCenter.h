// NotificationCenter: named notifications with any number of observers.
//
// An observer is a (target, name) pair with a callback; posting a name calls every observer of
// that name, in the order they were added, with the posted object. Observers added during a
// post hear the next one; observers removed during it are not called. Targets are not retained:
// remove a target's observers before it goes (MainLayer's exit does this for screens).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    // The process-wide centre, made on first use. Main thread only.
    static NotificationCenter* getInstance();
    // Drops every observer (tests).
    static void resetForTests();

    // Adds an observer of `name` for `target`; `sender` non-null restricts it to posts of that
    // object. Adding the same target and name twice is ignored with a log line.
    void addObserver(void* target, const std::string& name, Callback callback, Ref* sender = nullptr);
    // Removes the target's observer of `name`; one removed during a post is not called.
    void removeObserver(void* target, const std::string& name);
    // Removes every observer of `target`; returns how many.
    int removeAllObservers(void* target);
    // Calls every observer of `name` now, on this thread, with `object` (not retained; null
    // when the post carries none).
    void postNotification(const std::string& name, Ref* object = nullptr);
    // Observers of `name` registered now.
    size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        void* target;
        std::string name;
        Callback callback;
        Ref* sender;
        bool alive = true;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace engine
