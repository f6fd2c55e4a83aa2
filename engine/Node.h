// Node: an element of the scene tree: a transform, children ordered by z-order, identity (tag,
// name), look (opacity, colour, visibility), actions and timers.
//
// Lifecycle, in one place:
// - A node is *running* while it is in the running scene. Adding a child to a running node
//   enters the child; `Director::replaceScene` enters the new scene and exits the old.
// - Enter runs parent first: `Node::onEnter` marks the node running, resumes its timers, actions
//   and listeners, then enters the children in draw order. An override calls `Node::onEnter()`
//   first, so its own code runs with the children already entered.
// - Exit runs children first, in reverse draw order, then the node itself is paused and marked
//   not running. An override calls `Node::onExit()` last.
// - `cleanup` stops the node's actions and timers and those of all its descendants; removal
//   cleans up unless asked not to, and a destroyed node always drops its actions, timers and
//   listeners.
// Ownership: a parent holds one reference to each child (see Ref.h). The tree is walked over
// snapshots, so children added or removed by enter and exit code are safe.
//
// Example:
//   auto* piece = Sprite::create("pics/candy_1.png");
//   board->addChild(piece, 2, kTagCandy);
//   piece->runAction(MoveTo::create(0.2f, {35, 105}));
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// ---- Types ----------------------------------------------------------------------------------

inline constexpr int kInvalidTag = -1;
// `repeat` of a timer that repeats until it is unscheduled.
inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

// The base of everything on the screen. Made by create() (autoreleased); kept alive by its
// parent once added.
class Node : public Ref {
public:
    // An empty node, autoreleased.
    static Node* create();
    Node();
    // Second stage of construction, called by create(); false means the node is unusable.
    virtual bool init() { return true; }
    ~Node() override;

    // ---- Tree -------------------------------------------------------------------------------

    // Adds `child` (which must have no parent) with the given z-order, tag or name. The child is
    // entered at once when this node is running. A refused child is left exactly as it was.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes a child; `cleanup` also stops its actions and timers (and its descendants').
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }

    // The first child with the tag or name, in draw order; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
    template <typename T>
    T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // Children in draw order: ascending z-order, then order of addition. Valid until the next
    // change to the children.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The running scene's root when this node is in it, else the topmost ancestor.
    Node* getRoot();

    // ---- Identity ---------------------------------------------------------------------------

    // A number and a name that the parent's lookups find the node by (kInvalidTag, "" unset).
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // Arbitrary pointer, not owned.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // Arbitrary object, retained while set.
    Ref* getUserObject() const { return userObject_; }
    void setUserObject(Ref* object);

    // ---- Order ------------------------------------------------------------------------------

    // Draw order among siblings: lower first; negative z is drawn under the parent.
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    // Gives `child` a new z-order and puts it after its new equals, as if added again.
    void reorderChild(Node* child, int localZOrder);

    // ---- Transform --------------------------------------------------------------------------

    // Where the anchor point stands in the parent's space.
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Anchor in fractions of the content size: (0, 0) bottom left, (0.5, 0.5) centre.
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // Scenes and layers are placed by their bottom left corner whatever their anchor.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
    // The node's own rectangle, from (0, 0) in node space.
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }
    // Scale about the anchor point; getScale is the x scale (the two are equal after setScale).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { setScaleX(scaleX); setScaleY(scaleY); }
    virtual void setScaleX(float scaleX) { scaleX_ = scaleX; }
    virtual void setScaleY(float scaleY) { scaleY_ = scaleY; }
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; }

    // Node space to parent space, and the inverses and world (scene) versions.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // A world point in node space (from the content's bottom left corner), and back.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // A touch's location in node space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- Look -------------------------------------------------------------------------------

    // An invisible node is not drawn, nor are its children; it still runs and hears touches.
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    // 0 transparent to 255 opaque.
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // Opacity times the parent's displayed opacity when cascading is on for the parent.
    uint8_t getDisplayedOpacity() const;
    // A tint multiplied into what the node draws (white leaves it as it is).
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    // Colour times the parents' colours, as far up as they cascade.
    Color3B getDisplayedColor() const;
    // Whether this node's opacity and colour multiply into its children's.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // ---- Lifecycle --------------------------------------------------------------------------

    // Called when the node enters the running scene (see the header comment for the order).
    virtual void onEnter();
    // Called after onEnter, once the node's scene is shown.
    virtual void onEnterTransitionDidFinish();
    // Called before onExit when the node is about to leave the running scene.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the running scene.
    virtual void onExit();
    // Whether the node is in the running scene (between onEnter and onExit).
    bool isRunning() const { return running_; }
    // Stops actions and timers of this node and all its descendants.
    virtual void cleanup();

    // ---- Actions ----------------------------------------------------------------------------

    // Starts `action` on this node (paused while the node is not running) and returns it.
    // The action manager retains the action until it ends or is stopped.
    Action* runAction(Action* action);
    // Stopping releases the action; one stopped from inside a running action is not stepped
    // again. ByTag stops the first action with the tag, AllActionsByTag every one.
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    // The first running action with the tag, or null; valid while it runs.
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- Timers -----------------------------------------------------------------------------

    // Calls update(dt) every frame, lower priorities first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    // Stops the per-frame update.
    void unscheduleUpdate();
    // Called every frame after scheduleUpdate.
    virtual void update(float dt) {}
    // Calls `callback` every `interval` seconds (0: every frame), `repeat` + 1 times in all
    // (kRepeatForever: until unscheduled), first after `delay` seconds. `key` names the timer on
    // this node; scheduling a key again replaces its interval.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
    }
    void schedule(std::function<void(float)> callback, const std::string& key) {
        schedule(std::move(callback), 0.0f, kRepeatForever, 0.0f, key);
    }
    // Calls `callback` once after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    // Removes the timer of `key`; a timer removed during the frame does not fire again.
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Removes the update and every timer of this node.
    void unscheduleAllCallbacks();

    // Member-function timers: `schedule(&Board::tick, 0.05f)`; the key is made from the member.
    template <typename T>
    void schedule(void (T::*selector)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, interval, repeat, delay,
                 selectorKey(selector));
    }
    template <typename T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        schedule(selector, 0.0f, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <typename T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(selectorKey(selector)); }

    // Pauses and resumes this node's timers, actions and listeners (not its children's).
    // Entering and leaving the scene do the same through their own non-virtual path, so a
    // subclass may give pause and resume a meaning of its own.
    virtual void pause() { pauseNode(); }
    virtual void resume() { resumeNode(); }
    // The same for this node and every node below it, so that a part of the screen whose play
    // is over rests: its idle loops stop and cost nothing. Resuming the subtree resumes every
    // node in it, also one paused on its own before.
    void pauseSubtree();
    void resumeSubtree();

    // ---- Drawing ----------------------------------------------------------------------------

    // Draws this node and its children through `renderer`: negative z children, the node, the
    // others. Invisible nodes are skipped with their children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Draws this node alone with its node-to-world transform; nothing for a plain node.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld) {}

protected:
    // Walks the subtree in draw order, calling `fn` on each node (the walk order of touches).
    void walkDrawOrder(const std::function<void(Node*)>& fn);
    friend class EventDispatcher;

private:
    template <typename M>
    static std::string selectorKey(M member) {
        std::string key = "sel:";
        const auto* bytes = reinterpret_cast<const unsigned char*>(&member);
        static const char kHex[] = "0123456789abcdef";
        for (size_t i = 0; i < sizeof member; ++i) {
            key += kHex[bytes[i] >> 4];
            key += kHex[bytes[i] & 15];
        }
        return key;
    }
    void pauseNode();
    void resumeNode();
    // Whether `child` may be added here (not this node, no parent yet); logs why not.
    bool canAdopt(Node* child) const;
    void insertChild(Node* child, int localZOrder);
    void sortChildren() const;
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorPointForPosition_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    // Where the action manager keeps this node's actions (its own bookkeeping).
    friend class ActionManager;
    mutable size_t actionSlot_ = SIZE_MAX;
};

}  // namespace engine
