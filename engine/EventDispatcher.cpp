/*
 * Keeps one flat, retained list of listeners and, for each incoming event, builds a freshly sorted
 * copy of those with the matching type. Each dispatch retains that copy, rechecks every listener
 * just before calling it, stops when a callback stops the event, and releases the copy at the end.
 * This lets callbacks add or remove listeners while a dispatch is running. Touches carry extra
 * state: a listener that claims a finger when it goes down receives its later moves and its end,
 * and open touches are kept by finger id until they end or are cancelled.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }
EventListenerScroll* EventListenerScroll::create() { return createAutoreleased<EventListenerScroll>(); }

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback) {
    return createAutoreleased<EventListenerCustom>(name, std::move(callback));
}

EventDispatcher::~EventDispatcher() {
    // Touches still open are released without a cancellation callback, because the listeners are
    // gone by then.
    removeAllEventListeners();
    for (auto& [id, touch] : touches_) touch->release();
}

void EventDispatcher::add(EventListener* listener) {
    // The list owns one reference, given back in removeEventListener. The running number breaks
    // ties in ordered(): of two listeners with equal priority, the one added first hears first.
    listener->retain();
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logWarn("engine", "addEventListenerWithSceneGraphPriority: needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        logWarn("engine", "can't add a listener to '%s': it is already added; create another listener",
                node->getName().c_str());
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A listener on a node that is not running starts asleep, until resumeEventListenersForTarget
    // wakes it.
    listener->paused_ = !node->isRunning();
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        logWarn("engine", "addEventListenerWithFixedPriority: priority 0 is for scene-graph listeners; using 1");
        priority = 1;
    }
    if (listener->registered_) {
        logWarn("engine", "can't add a listener twice; create another listener");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> cb) {
    auto* listener = EventListenerCustom::create(name, std::move(cb));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The search compares pointers only, so null or a listener already removed is ignored: neither
    // is in the list.
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    // The fields are reset before the release, which may destroy the listener. A dispatch in
    // progress holds its own reference and skips the listener because listening() reads this flag.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Matches are gathered first because removeEventListener erases from listeners_, which would
    // break a loop running over it.
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->type_ == EventListener::Type::CUSTOM && static_cast<EventListenerCustom*>(l)->name_ == name)
            doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    auto all = listeners_;
    for (auto* l : all) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto* l : listeners_)
        if (l->node_ == node) l->paused_ = true;
    if (recursive)
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

// Clearing the flag is not enough to be heard: listening() also wants the node to be running.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto* l : listeners_)
        if (l->node_ == node) l->paused_ = false;
    if (recursive)
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

// Asked right before each call, since an earlier callback of the same dispatch may have removed,
// disabled or paused this listener. Fixed-priority listeners have no node and pass the last check.
bool EventDispatcher::listening(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_ || l->paused_) return false;
    return !l->node_ || l->node_->isRunning();
}

// Disabled and paused listeners stay in the result, because listening() filters them at delivery.
// SIZE_MAX marks a node not met in the running scene; without a running scene, all scene-graph
// listeners are dropped.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type) {
    std::vector<EventListener*> out;
    // Draw-order rank of each node that has a listener, found by one walk of the running scene.
    // Kept as a small sorted list: a scene has few listener nodes and many others.
    std::vector<std::pair<const Node*, size_t>> rank;
    for (auto* l : listeners_) {
        if (l->type_ != type) continue;
        out.push_back(l);
        if (l->node_) rank.emplace_back(l->node_, SIZE_MAX);
    }
    auto rankOf = [&rank](const Node* n) -> size_t* {
        auto it = std::lower_bound(rank.begin(), rank.end(), n, [](const auto& e, const Node* k) { return e.first < k; });
        return it != rank.end() && it->first == n ? &it->second : nullptr;
    };
    if (!rank.empty()) {
        // Sorting by pointer lets rankOf search by halving. A node with several listeners shrinks
        // to one entry, as its pairs are all equal while they still hold SIZE_MAX.
        std::sort(rank.begin(), rank.end());
        rank.erase(std::unique(rank.begin(), rank.end()), rank.end());
        if (Node* scene = Director::getInstance()->getRunningScene()) {
            if (rank.size() == 1) {
                // One node: its rank orders nothing; only whether it is in the running scene counts.
                for (const Node* n = rank.front().first; n; n = n->getParent())
                    if (n == scene) rank.front().second = 0;
            } else {
                // Nodes without listeners are counted too, so ranks may have gaps; only their
                // order matters.
                size_t next = 0;
                scene->walkDrawOrder([&](Node* n) {
                    if (size_t* r = rankOf(n)) *r = next;
                    ++next;
                });
            }
        }
        // Listeners of nodes outside the running scene hear nothing.
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](EventListener* l) { return l->node_ && *rankOf(l->node_) == SIZE_MAX; }),
                  out.end());
    }
    // Key: band (0 negative fixed, 1 scene graph, 2 positive fixed), then position in the band.
    auto key = [&](const EventListener* l) {
        // The rank is negated so that the node drawn last sorts first: ranks 3 and 7 become -3 and
        // -7, and -7 comes first. Fixed priorities just ascend: -5, -1, then the scene graph, then
        // 1 and 4.
        if (l->node_) return std::make_tuple(1, -static_cast<long long>(*rankOf(l->node_)), l->order_);
        int band = l->fixedPriority_ < 0 ? 0 : 2;
        return std::make_tuple(band, static_cast<long long>(l->fixedPriority_), l->order_);
    };
    std::stable_sort(out.begin(), out.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    return out;
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int touchId, Vec2 location) {
    if (!enabled_) return;
    Touch* touch = nullptr;
    auto found = touches_.find(touchId);
    if (code == EventTouch::EventCode::BEGAN) {
        if (found != touches_.end()) {  // a began without its end: end the old touch first
            // The nested call erases the map entry, so `found` is no longer valid after it and is
            // not used again.
            dispatchTouch(EventTouch::EventCode::CANCELLED, touchId, found->second->getLocation());
        }
        touch = new Touch(touchId, location);
        touches_[touchId] = touch;
    } else {
        if (found == touches_.end()) return;  // a move or end of a touch that never began
        touch = found->second;
        touch->moveTo(location);
    }
    // This extra reference keeps the touch alive to the end of the method, even when a callback
    // ends the same finger and the map lets go of it.
    touch->retain();

    EventTouch event(code);
    auto listeners = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
    // Held so that a listener removed by a callback still exists when the loop reaches it.
    for (auto* l : listeners) l->retain();
    ++dispatching_;
    for (auto* base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!listening(l)) continue;
        event.setCurrentTarget(l->node_);
        if (code == EventTouch::EventCode::BEGAN) {
            if (!l->onTouchBegan) continue;
            bool claimed = l->onTouchBegan(touch, &event);
            // A listener that removed itself in its callback gets no claim and swallows nothing,
            // so the touch goes on to the next one.
            if (claimed && l->registered_) {
                l->claimed_.insert(touchId);
                if (l->swallow_) break;
            }
        } else {
            if (!l->claimed_.count(touchId)) continue;
            // Read before the callback, so a change made there counts from the next event.
            bool swallow = l->swallow_;
            if (code == EventTouch::EventCode::MOVED) {
                if (l->onTouchMoved) l->onTouchMoved(touch, &event);
            } else {
                // The claim goes before the callback runs, so a nested dispatch for the same
                // finger does not end it twice for this listener.
                l->claimed_.erase(touchId);
                auto& cb = code == EventTouch::EventCode::ENDED ? l->onTouchEnded : l->onTouchCancelled;
                if (cb) cb(touch, &event);
            }
            if (swallow) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    for (auto* l : listeners) l->release();

    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Listeners that did not hear the end (a swallower stopped it) forget the touch too.
        for (auto* base : listeners_)
            if (base->type_ == EventListener::Type::TOUCH_ONE_BY_ONE)
                static_cast<EventListenerTouchOneByOne*>(base)->claimed_.erase(touchId);
        auto it = touches_.find(touchId);
        // A callback may have ended this touch already or begun another under the same id; the
        // comparison leaves such a newer touch in the map.
        if (it != touches_.end() && it->second == touch) {
            touches_.erase(it);
            touch->release();
        }
    }
    touch->release();
}

void EventDispatcher::cancelAllTouches() {
    // Ids and positions are copied first because a dispatch erases its touch from the map. The
    // cancellation carries the last known position.
    std::vector<std::pair<int, Vec2>> open;
    for (auto& [id, touch] : touches_) open.emplace_back(id, touch->getLocation());
    for (auto& [id, at] : open) dispatchTouch(EventTouch::EventCode::CANCELLED, id, at);
}

// Keys have no claims: a release is offered to the listeners in order whether or not they heard
// the press, until one stops the event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(key, pressed);
    auto listeners = ordered(EventListener::Type::KEYBOARD);
    for (auto* l : listeners) l->retain();
    for (auto* base : listeners) {
        if (!listening(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(l->node_);
        auto& cb = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (cb) cb(key, &event);
        if (event.isStopped()) break;
    }
    for (auto* l : listeners) l->release();
}

// The location is not compared with any node here; a listener that cares where the pointer is has
// to check the event itself.
void EventDispatcher::dispatchScroll(Vec2 location, float scrollX, float scrollY) {
    if (!enabled_) return;
    EventScroll event(location, scrollX, scrollY);
    auto listeners = ordered(EventListener::Type::SCROLL);
    for (auto* l : listeners) l->retain();
    for (auto* base : listeners) {
        if (!listening(base)) continue;
        auto* l = static_cast<EventListenerScroll*>(base);
        event.setCurrentTarget(l->node_);
        if (l->onScroll) l->onScroll(&event);
        if (event.isStopped()) break;
    }
    for (auto* l : listeners) l->release();
}

// Not gated by enabled_, so custom events get through while input is switched off. The sorted list
// holds custom listeners of all names, and the loop picks those of this one.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom event(name, userData);
    auto listeners = ordered(EventListener::Type::CUSTOM);
    for (auto* l : listeners) l->retain();
    for (auto* base : listeners) {
        auto* l = static_cast<EventListenerCustom*>(base);
        if (l->name_ != name || !listening(l)) continue;
        event.setCurrentTarget(l->node_);
        if (l->callback_) l->callback_(&event);
        if (event.isStopped()) break;
    }
    for (auto* l : listeners) l->release();
}

}  // namespace engine
