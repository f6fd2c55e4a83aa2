/*
 * Keeps a tree of reference-counted nodes and carries enter, exit, cleanup and drawing through it.
 * Adding and removing children funnel into insertChild and detachChild, which keep the parent
 * link, the child list and the parent's one reference in step and run the lifecycle callbacks.
 * Child order is settled lazily: changes mark the list dirty, and getChildren sorts it before it
 * is used in order. Lifecycle walks go over retained copies of the list because callbacks may
 * change it, while the drawing walks use the live list. Actions, timers and listeners live in the
 * Director's services, keyed by the node, so pausing, resuming and destruction must tell each of
 * them.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// Shared by all nodes and only ever counted up, so a later stamp means a later addition, whichever
// parent is involved. It breaks ties between siblings of equal z-order.
uint64_t gNextArrival = 1;

// For log arguments only: the pointer may lead into the node's own string, so it holds only while
// the node lives and keeps its name. The node must not be null.
const char* nameOf(const Node* n) { return n->getName().empty() ? "(unnamed)" : n->getName().c_str(); }

// Holds a reference to each node of a list for the length of a walk.
struct Snapshot {
    std::vector<Node*> nodes;
    explicit Snapshot(const std::vector<Node*>& list) : nodes(list) {
        // The copied list keeps the iteration valid when a callback edits the children; the
        // reference keeps a node removed meanwhile alive until the walk ends.
        for (Node* n : nodes) n->retain();
    }
    ~Snapshot() {
        for (Node* n : nodes) n->release();
    }
};
}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::Node() : orderOfArrival_(gNextArrival++) {}

// A child held by someone else outlives this node, so its parent link is cleared before the
// release; otherwise it would point at freed memory.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    // These services know the node by its address. Leaving an entry behind could lead to a call
    // into a destroyed node.
    Director* d = Director::getInstance();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    d->getKeyboardFocus()->forget(this);
}

// ---- Tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// The one-argument overload arrives here through virtual dispatch, with the child's present
// z-order, or 0 for null so that the warning is logged here. The tag and name overloads go
// straight to insertChild, so an override of this one does not see them.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logWarn("engine", "can't add a null child to '%s'", nameOf(this));
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        logWarn("engine", "can't add a null child to '%s'", nameOf(this));
        return;
    }
    // Checked before the tag is written, so that a refused child keeps its old tag. insertChild
    // checks again for the callers that did not.
    if (!canAdopt(child)) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        logWarn("engine", "can't add a null child to '%s'", nameOf(this));
        return;
    }
    if (!canAdopt(child)) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

// A child already under this very node is refused too, so no child appears twice in the list and
// one reference per child stays correct. The child must not be null.
bool Node::canAdopt(Node* child) const {
    if (child == this) {
        logWarn("engine", "can't add '%s' to itself", nameOf(this));
        return false;
    }
    if (child->parent_) {
        logWarn("engine", "can't add child '%s' to '%s': it already has a parent '%s'; remove it first",
                nameOf(child), nameOf(this), nameOf(child->parent_));
        return false;
    }
    return true;
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return;
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // A fresh stamp places the child after siblings of equal z-order, however long ago it was
    // created.
    child->orderOfArrival_ = gNextArrival++;
    children_.push_back(child);
    reorderDirty_ = true;
    noteDrawChange();
    // The links are complete by now, so enter code can use its parent. That code may also remove
    // the child or take this node out of the scene, hence the second test before the follow-up
    // callback.
    if (running_) {
        child->onEnter();
        if (child->parent_ == this && running_) child->onEnterTransitionDidFinish();
    }
}

// Exit and cleanup run while the child is still linked, so their code can reach its parent.
// Without cleanup, actions and timers stay registered but paused by onExit, and go on when the
// node is entered again.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A callback has already removed the child, and that nested call gave back the parent's
    // reference; releasing here as well would drop one too many.
    if (it == children_.end()) return;
    (void)index;
    children_.erase(it);
    child->parent_ = nullptr;
    noteDrawChange();
    // May destroy the child, so it comes last.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        logWarn("engine", "can't remove '%s' from '%s': it is not a child of it", nameOf(child), nameOf(this));
        return;
    }
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

// Removes one child per call, the first in draw order, even if several share the tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        logDebug("engine", "removeChildByTag(%d): '%s' has no such child", tag, nameOf(this));
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

// Goes through the virtual removeChild, so overrides see each removal. The parent test skips
// children that earlier exit code took away; children added during the walk are not in the
// snapshot and stay.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    Snapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        if (child->parent_ == this) removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This can destroy the node itself, so nothing may touch members afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Sorting waits until the order is needed, so a run of additions costs one sort. Children with (z,
// stamp) of (2, 5), (0, 6), (2, 7) end up as stamps 6, 5, 7. It is const because lookups need it,
// which is why the list and the flag are mutable.
void Node::sortChildren() const {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Searching for kInvalidTag finds the first untagged child, not null.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::getRoot() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::setUserObject(Ref* object) {
    // Retain comes first: when the same object is set again, releasing first could destroy it.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// The arrival stamp is kept, unlike in reorderChild. With A (stamp 3, z 0) and B (stamp 5, z 1),
// setting A to z 1 draws A before B, while reorderChild(A, 1) draws it after B.
void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // The order belongs to the parent's list, so the parent's flag is the one to set.
    if (parent_) parent_->reorderDirty_ = true;
    noteDrawChange();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        logWarn("engine", "reorderChild: '%s' is not a child of '%s'", child ? nameOf(child) : "null", nameOf(this));
        return;
    }
    // Stamped even when the z-order is unchanged, which moves the child behind its equals in the
    // list and so draws it over them.
    child->orderOfArrival_ = gNextArrival++;
    child->localZOrder_ = localZOrder;
    reorderDirty_ = true;
    noteDrawChange();
}

// ---- Transform ------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    // The negated sine in b makes positive angles clockwise with y pointing up: at 90 degrees a =
    // 0, b = -1, c = 1, d = 0, so the point (1, 0) goes to (0, -1).
    const float radians = rotation_ * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t;
    t.a = scaleX_ * c;
    t.b = -scaleX_ * s;
    t.c = scaleY_ * s;
    t.d = scaleY_ * c;
    // With a zero anchor, position_ places the bottom left corner, and scale and rotation act
    // about that corner too.
    Vec2 anchor = ignoreAnchorPointForPosition_ ? Vec2() : getAnchorPointInPoints();
    // Chosen so that the anchor lands on position_. For a 100 x 50 node with anchor (0.5, 0.5),
    // scale 2 and position (200, 100): tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, as its transform applies after those below it. Nothing is
    // cached, so the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor is subtracted even when it is ignored for positioning. With an anchor at (50,
    // 25), the node point (60, 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    // Only the node's own content size counts; children reaching beyond it do not enlarge the box.
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Look -----------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // Stops at the first ancestor that does not cascade, even if ones above it do. Each step
    // rounds down: 128 under a parent of 128 gives 16384 / 255 = 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered, so that a child added by enter code is entered at once
    // by insertChild. The running test below then keeps a child that was removed and added again
    // from being entered twice.
    running_ = true;
    resumeNode();
    Snapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    Snapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Snapshot snapshot(getChildren());
    for (auto it = snapshot.nodes.rbegin(); it != snapshot.nodes.rend(); ++it)
        if ((*it)->parent_ == this) (*it)->onExitTransitionDidStart();
}

void Node::onExit() {
    Snapshot snapshot(getChildren());
    for (auto it = snapshot.nodes.rbegin(); it != snapshot.nodes.rend(); ++it)
        if ((*it)->parent_ == this && (*it)->running_) (*it)->onExit();
    pauseNode();
    // Cleared last, so the node still counts as running while its children exit.
    running_ = false;
}

// Listeners are left alone here; the destructor drops them. Unlike the other walks there is no
// parent test, so a child removed during the walk is still cleaned up.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Snapshot snapshot(getChildren());
    for (Node* child : snapshot.nodes) child->cleanup();
}

// ---- Actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarn("engine", "runAction on '%s': no action (a create() failed?)", nameOf(this));
        return nullptr;
    }
    // The last argument starts the action paused outside the running scene; resumeNode, called by
    // onEnter, sets it going. Timers are scheduled the same way.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

// Passes the action alone, so nothing here checks that it runs on this node.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- Timers ---------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to the node and relies on the destructor to unschedule it.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_,
                                                           [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_,
                                                     key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pauseNode() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

// Does not look at earlier pauses, so entering the scene also resumes a node that was paused by
// hand.
void Node::resumeNode() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- Drawing --------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    // This is the live list, not a snapshot: code run while drawing must not add, remove or
    // reorder these children.
    const auto& children = getChildren();
    size_t i = 0;
    // Relies on the sorted order: with z-orders -1, 0 and 3, this loop takes the first child and
    // leaves i at 1 for the loop after draw.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) children[i]->visit(renderer, toWorld);
    // The renderer may be null, and draw is still called then, so overrides must allow for it.
    if (renderer) renderer->beginNode(*this);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld);
}

void Node::pauseSubtree() {
    // Calls pauseNode rather than the virtual pause, so a subclass's own meaning of pause is not
    // triggered.
    walkDrawOrder([](Node* n) { n->pauseNode(); });
}

void Node::resumeSubtree() {
    walkDrawOrder([](Node* n) { n->resumeNode(); });
}

// Includes invisible nodes, unlike visit. The list is live here too, so `fn` must not change the
// children of nodes being walked.
void Node::walkDrawOrder(const std::function<void(Node*)>& fn) {
    const auto& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) children[i]->walkDrawOrder(fn);
    fn(this);
    for (; i < children.size(); ++i) children[i]->walkDrawOrder(fn);
}

}  // namespace engine
