// EventDispatcher: delivers touches, keys and custom events to listeners.
//
// Order: fixed-priority listeners below zero (ascending), then scene-graph listeners with the
// node drawn on top first, then fixed-priority listeners above zero (ascending). Listeners
// added during a dispatch hear the next event; listeners removed during one hear nothing more.
// A listener attached to a node is removed when the node is destroyed.
#pragma once

#include <map>
#include <vector>

#include "engine/Event.h"

namespace engine {

class EventDispatcher {
public:
    ~EventDispatcher();

    // Attaches `listener` to `node`; it hears events while the node is running. Retains the
    // listener. A listener can be added once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Adds a listener ordered by `priority` (not 0) instead of by a node.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Adds a custom-event listener with fixed priority 1 and returns it.
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> cb);
    // Removing releases the listener; one removed during a dispatch hears nothing more.
    void removeEventListener(EventListener* listener);
    // The listeners attached to `node` (and to its descendants when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    // Sleeps and wakes the node's listeners (the node's onExit and onEnter do this).
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    // A disabled dispatcher delivers no touches, keys or scrolls.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Listeners registered now (leak checks in tests).
    size_t listenerCount() const { return listeners_.size(); }

    // ---- Dispatching ------------------------------------------------------------------------

    // One touch event of finger `touchId` (design coordinates). A began for a finger already
    // down cancels the old touch first; moves and ends of a finger that is not down are ignored.
    void dispatchTouch(EventTouch::EventCode code, int touchId, Vec2 location);
    // A key pressed or released, to keyboard listeners in the same order as touches.
    void dispatchKey(KeyCode key, bool pressed);
    // A mouse-wheel scroll over `location` (design coordinates), to scroll listeners.
    void dispatchScroll(Vec2 location, float scrollX, float scrollY);
    // Calls the listeners of `name`; `userData` is not owned and valid during the call.
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    // Ends every touch in progress with a cancellation (the application went to the background).
    void cancelAllTouches();

private:
    void add(EventListener* listener);
    std::vector<EventListener*> ordered(EventListener::Type type);
    bool listening(const EventListener* l) const;

    std::vector<EventListener*> listeners_;  // retained
    std::map<int, Touch*> touches_;          // touches in progress, retained
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
