// Events: touches, keys, mouse-wheel scrolls and named custom events, and the listeners that
// receive them.
//
// Touch listeners are one-by-one: a listener claims a touch by returning true from
// onTouchBegan and then alone among the unclaiming listeners receives its moves, end or
// cancellation; a claiming listener that swallows stops the touch from reaching the listeners
// after it. Listeners attached to a node are asked in scene-graph order, the node drawn on top
// first, and sleep while their node is not running.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// ---- Touches and keys -----------------------------------------------------------------------

// One finger (or the mouse) on the screen, in design coordinates. The dispatcher owns it from
// began to ended or cancelled; a listener that keeps it past its callback retains it.
class Touch : public Ref {
public:
    Touch(int id, Vec2 start) : id_(id), start_(start), previous_(start), location_(start) {}
    // The finger's number, the same from began to ended.
    int getID() const { return id_; }
    // Where the finger is now, where it was at the last event, where it came down.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // The way moved since the last event.
    Vec2 getDelta() const { return location_ - previous_; }
    // Called by the dispatcher for each move.
    void moveTo(Vec2 location) { previous_ = location_; location_ = location; }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

// The keys the game listens to (the back key above all).
enum class KeyCode {
    KEY_NONE,
    KEY_BACK,  // the phone's back key; Escape on a desktop
    KEY_MENU,
    KEY_ESCAPE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_TAB,
    KEY_BACK_TAB,  // Shift and Tab
    KEY_F1,
    KEY_F2,
    KEY_F12,
};

// ---- Events ---------------------------------------------------------------------------------

// What a listener is handed with each call; lives on the dispatcher's stack, valid during it.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, SCROLL, CUSTOM };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops the event from reaching further listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called; valid during the call.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

// A touch event: which phase of the touch it is.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), code_(code) {}
    EventCode getEventCode() const { return code_; }

private:
    EventCode code_;
};

// A key pressed or released.
class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

// A turn of the mouse wheel (or a two-finger swipe on a touchpad) over a point of the screen.
// Amounts are in wheel steps: scrollY above 0 when the wheel turns away from the player (the
// content should move down, showing what lies above), scrollX above 0 to the right.
class EventScroll : public Event {
public:
    EventScroll(Vec2 location, float scrollX, float scrollY)
        : Event(Type::SCROLL), location_(location), scrollX_(scrollX), scrollY_(scrollY) {}
    // Where the pointer is, in design coordinates.
    Vec2 getLocation() const { return location_; }
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }

private:
    Vec2 location_;
    float scrollX_, scrollY_;
};

// A named event with an optional pointer that is not owned.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::CUSTOM), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_;
};

// Custom events the director posts when the application leaves and returns to the screen.
inline constexpr const char* kEventComeToBackground = "event_come_to_background";
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// ---- Listeners ------------------------------------------------------------------------------

// The base of every listener. Made autoreleased; the dispatcher retains it once added.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, SCROLL, CUSTOM };
    Type getType() const { return type_; }
    // A disabled listener hears nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the scene orders this listener; null for fixed priority.
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

// Hears touches one at a time, claiming each with onTouchBegan (see the header comment).
class EventListenerTouchOneByOne : public EventListener {
public:
    // An empty listener, autoreleased; set the callbacks, then add it to the dispatcher.
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool init() { return true; }

    // Return true to claim the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener keeps the touches it claims from the listeners after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // Whether this listener claimed finger `touchId` and still holds it.
    bool hasClaimed(int touchId) const { return claimed_.count(touchId) != 0; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::set<int> claimed_;
};

// Hears keys: onKeyReleased with KeyCode::KEY_BACK is the back key.
class EventListenerKeyboard : public EventListener {
public:
    // An empty listener, autoreleased.
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Hears mouse-wheel scrolls, in the same order as touches; stopPropagation keeps a scroll from
// the listeners after this one.
class EventListenerScroll : public EventListener {
public:
    // An empty listener, autoreleased.
    static EventListenerScroll* create();
    EventListenerScroll() : EventListener(Type::SCROLL) {}
    bool init() { return true; }
    std::function<void(EventScroll*)> onScroll;
};

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    // A listener calling `callback` for events named `name`, autoreleased.
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    bool init(const std::string& name, std::function<void(EventCustom*)> callback) {
        name_ = name;
        callback_ = std::move(callback);
        return true;
    }
    const std::string& getEventName() const { return name_; }

private:
    friend class EventDispatcher;
    std::string name_;
    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
