/*
 * Checks who hears an injected touch, key or scroll, and who hears a posted notification.
 * Listeners are tied to nodes, so the z order of the nodes decides who is asked first, and the
 * callbacks write what they hear into a log that is compared as a whole. Several tests remove
 * nodes, listeners or observers from inside a callback, while the dispatcher or the notification
 * center is still going through its list. Injected events are delivered during the inject call
 * itself, without a frame in between.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/EventDispatcher.h"

namespace engine::test {
namespace {

using Touches = EngineTest;

// A node with a touch listener that records what it hears.
struct Pad {
    // Plain pointers that hold no reference: a Pad is good only as long as something else, such as
    // the scene, keeps its node and listener alive.
    Node* node;
    EventListenerTouchOneByOne* listener;
    std::vector<std::string>* log;
};

// `claims` becomes the answer of onTouchBegan and decides whether the pad hears the rest of the
// touch. `swallows` decides whether a claimed touch is kept from the pads below. `z` counts among
// the children of `parent` only.
Pad makePad(Node* parent, const std::string& name, int z, bool claims, bool swallows, std::vector<std::string>* log) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n, z);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallows);
    // Captures by value because the callbacks outlive this call: `name` is copied, while `log`
    // stays a pointer to the test's vector, which must live as long as touches are injected.
    l->onTouchBegan = [=](Touch*, Event*) {
        log->push_back(name + " began");
        return claims;
    };
    l->onTouchMoved = [=](Touch*, Event*) { log->push_back(name + " moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { log->push_back(name + " ended"); };
    l->onTouchCancelled = [=](Touch*, Event*) { log->push_back(name + " cancelled"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    return {n, l, log};
}

TEST_F(Touches, TopmostFirstClaimingAndSwallowing) {
    std::vector<std::string> log;
    makePad(scene, "board", 0, true, false, &log);
    Pad popup = makePad(scene, "popup", 10, false, true, &log);  // on top, does not claim
    // Its z of 1 is less than the popup's 10, but it ranks within the popup, so the order is
    // button, popup, board.
    makePad(popup.node, "button", 1, true, true, &log);          // child of the popup: above it

    director()->injectTouchBegan(0, 10, 10);
    director()->injectTouchMoved(0, 20, 10);
    director()->injectTouchEnded(0, 20, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button ended"}))
        << "the swallowing button keeps the touch from the popup and the board";

    log.clear();
    // Takes the button along as its child. The board, silent during the first touch, is now the
    // only pad left to ask.
    popup.node->removeFromParent();
    director()->injectTouchBegan(1, 10, 10);
    director()->injectTouchEnded(1, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"board began", "board ended"}));
}

TEST_F(Touches, OnlyClaimersHearTheRestAndNonSwallowersShare) {
    std::vector<std::string> log;
    makePad(scene, "low", 0, true, false, &log);
    makePad(scene, "mid", 1, false, false, &log);
    makePad(scene, "high", 2, true, false, &log);
    director()->injectTouchBegan(0, 0, 0);
    director()->injectTouchEnded(0, 0, 0);
    // "mid" is asked but does not claim, so it has no "ended" line. "high" claims without
    // swallowing, so the walk goes on down to "low".
    EXPECT_EQ(log, (std::vector<std::string>{"high began", "mid began", "low began", "high ended", "low ended"}));
}

TEST_F(Touches, ListenersSleepOffSceneAndRemovedDuringDispatchHearNothing) {
    std::vector<std::string> log;
    Pad a = makePad(scene, "a", 1, true, false, &log);
    Pad b = makePad(scene, "b", 0, true, false, &log);
    // Replaces the recorder from makePad. "b" is lower and still waiting for its turn in this same
    // walk when its listener is removed.
    a.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a began");
        director()->getEventDispatcher()->removeEventListener(b.listener);
        return true;
    };
    director()->injectTouchBegan(0, 0, 0);
    director()->injectTouchEnded(0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "a ended"}));

    log.clear();
    // Leaving the parent may drop the last reference, so the test holds its own until the release
    // at the end.
    a.node->retain();
    // Passing false detaches the node without cleaning it up, so its listener is only asleep and
    // not removed.
    a.node->removeFromParentAndCleanup(false);
    director()->injectTouchBegan(1, 0, 0);
    EXPECT_TRUE(log.empty());
    director()->injectTouchCancelled(1, 0, 0);
    a.node->release();
}

TEST_F(Touches, ANodeDestroyedDuringDispatchHearsNothingMore) {
    std::vector<std::string> log;
    Pad top = makePad(scene, "top", 2, false, false, &log);
    Pad low = makePad(scene, "low", 1, true, false, &log);
    Pad held = makePad(scene, "held", 0, true, false, &log);
    director()->step(0);  // the scene alone holds the pads now
    top.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top began");
        low.node->removeFromParent();  // destroyed here, in the middle of the walk
        return false;
    };
    // Taken before the touch exists, so the final difference is just "low" and "held" with one
    // listener each: 4 objects.
    int64_t before = Ref::liveCount();
    director()->injectTouchBegan(0, 0, 0);
    // Set after "began", when "held" has already claimed the touch. The second move and the end
    // then find no claimer, so one "held moved" is logged. The removal comes last in the callback
    // because it may destroy the listener that owns it.
    held.listener->onTouchMoved = [&](Touch*, Event*) {
        log.push_back("held moved");
        held.node->removeFromParent();  // a claimer that leaves during its own move
    };
    director()->injectTouchMoved(0, 5, 0);
    director()->injectTouchMoved(0, 9, 0);
    director()->injectTouchEnded(0, 9, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "held began", "held moved"}));
    EXPECT_EQ(Ref::liveCount(), before - 4) << "both nodes and their listeners are gone";
}

TEST_F(Touches, BackgroundCancelsTouchesInProgress) {
    std::vector<std::string> log;
    makePad(scene, "board", 0, true, false, &log);
    director()->injectTouchBegan(0, 0, 0);
    // The cancel is delivered inside this call; no step is needed for the log line to appear.
    director()->enterBackground();
    director()->injectTouchEnded(0, 0, 0);  // the end of a cancelled touch is ignored
    EXPECT_EQ(log, (std::vector<std::string>{"board began", "board cancelled"}));
    director()->enterForeground();
}

TEST_F(Touches, BackKeyReachesKeyboardListeners) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<KeyCode> released;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(k); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, n);
    director()->injectKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::KEY_BACK}));
    n->removeFromParent();
    // Drops references the pool may still hold, so the node and its listener are really destroyed
    // before the second key.
    director()->step(0);
    director()->injectKeyReleased(KeyCode::KEY_BACK);
    EXPECT_EQ(released.size(), 1u) << "a destroyed node's listener is gone";
}

TEST_F(Touches, ScrollsGoTopmostFirstUntilOneStopsThem) {
    std::vector<std::string> heard;
    auto listen = [&](const std::string& name, int z, bool stops) {
        Node* n = Node::create();
        scene->addChild(n, z);
        auto* l = EventListenerScroll::create();
        // `name` and `stops` are parameters of `listen` and gone when the callback runs, so they
        // are copied; only `heard` is shared.
        l->onScroll = [&heard, name, stops](EventScroll* e) {
            heard.push_back(name + " " + std::to_string(int(e->getScrollY())) + " at " +
                            std::to_string(int(e->getLocation().y)));
            if (stops) e->stopPropagation();
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    };
    listen("map", 0, true);
    Node* popup = listen("popup", 5, false);
    // The popup hears it first and lets it pass, and the map below hears it next.
    director()->injectScroll(100, 300, 0, -2);
    EXPECT_EQ(heard, (std::vector<std::string>{"popup -2 at 300", "map -2 at 300"}));
    heard.clear();
    popup->setVisible(false);
    // At z 9 it is above the other two and stops the scroll, so the map, which heard the first
    // one, hears nothing.
    listen("veil", 9, true);
    director()->injectScroll(0, 0, 0, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"veil 1 at 0"})) << "a listener that stops the scroll keeps it";
}

using Notifications = EngineTest;

// An observer is identified by a target pointer and a name. The addresses of `a`, `b` and `order`
// serve only as such targets; the integers are never read.
TEST_F(Notifications, ObserversByNameInOrderWithObject) {
    auto* nc = NotificationCenter::getInstance();
    int a = 0, b = 0;
    std::vector<std::string> order;
    // Attached to nothing, but no frame runs in this test, so the pool keeps it alive for both
    // posts.
    Ref* coin = Node::create();
    nc->addObserver(&a, "MSG_CHANGE_COIN", [&](Ref* o) {
        order.push_back("a");
        EXPECT_EQ(o, coin);
        nc->removeObserver(&b, "MSG_CHANGE_COIN");  // removed during the post: not called
        nc->addObserver(&order, "MSG_CHANGE_COIN", [&](Ref*) { order.push_back("late"); });
    });
    nc->addObserver(&b, "MSG_CHANGE_COIN", [&](Ref*) { order.push_back("b"); });
    nc->addObserver(&b, "MSG_CHANGE_ENERGY", [&](Ref*) { order.push_back("energy"); });
    nc->postNotification("MSG_CHANGE_COIN", coin);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    order.clear();
    nc->postNotification("MSG_CHANGE_COIN", coin);
    // An observer added during a post waits for the next one, so "late" appears only now, after
    // "a".
    EXPECT_EQ(order, (std::vector<std::string>{"a", "late"}));
    // One and not two: the coin observer of `b` was already removed during the first post, which
    // leaves the energy one.
    EXPECT_EQ(nc->removeAllObservers(&b), 1);
    order.clear();
    nc->postNotification("MSG_CHANGE_ENERGY");
    EXPECT_TRUE(order.empty());
}

}  // namespace
}  // namespace engine::test
