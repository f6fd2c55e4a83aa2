/*
 * Turns the touches a listener delivers to a node into highlight changes, notices to the enclosing
 * widgets and callbacks. A press is claimed in onTouchBegan after the visibility, enabled and hit
 * checks; its moves and its release or cancel then come in through the other handlers. Each
 * handler tells the enclosing widgets through propagateTouch before it runs the widget's own
 * callback, and highlighted_ carries from one step to the next whether the touch is inside.
 * Changes of the enabled, bright and highlighted flags end in updateLook, the hook for derived
 * widgets.
 */
#include "engine/UIWidget.h"

#include "engine/Director.h"
#include "engine/UILayout.h"

namespace engine::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() {
    // The listener's lambdas hold a raw this, so it must leave the dispatcher before the widget is
    // gone.
    if (listener_ && listener_->isRegistered()) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool Widget::init() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- Flags ------------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Cleared directly instead of through setHighlighted, so that the one updateLook below covers
    // both changes.
    if (!enabled) highlighted_ = false;
    updateLook();
}

void Widget::setBright(bool bright) {
    if (bright == bright_) return;
    bright_ = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateLook();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        listener_.reset(EventListenerTouchOneByOne::create());
        // swallow_ may have been set while there was no listener, so each new listener is given it
        // here.
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    } else {
        if (listener_ && listener_->isRegistered()) dispatcher->removeEventListener(listener_.get());
        listener_.reset();
        // With the listener gone no release arrives to end a press, so the highlight is dropped
        // here.
        highlighted_ = false;
        updateLook();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

// ---- Geometry -----------------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    // In the widget's own space the rectangle starts at (0, 0) whatever the anchor point, and the
    // node's position, scale and rotation are already accounted for.
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        // A single clipping layout that misses the point refuses it, so the cut-off part of a
        // child takes no touches.
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isAncestorsEnabled() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

Rect Widget::getWorldBoundingBox() const {
    const Size& s = getContentSize();
    return getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

void Widget::setContentSize(const Size& size) {
    // The node takes the size first, so that onSizeChanged reads the new one.
    Node::setContentSize(size);
    onSizeChanged();
}

// Null when there is no parent or the direct parent is not a widget; propagation ends there.
Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

// ---- Touch handling ------------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    touchBegan_ = p;
    // Returning false leaves the touch unclaimed, so no move or release follows; touchBegan_ is
    // updated even then.
    if (!isVisible() || !enabled_ || !isAncestorsVisible() || !isAncestorsEnabled()) return false;
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    RefPtr<Widget> keep(this);  // a callback may remove the widget
    setHighlighted(true);
    propagateTouch(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    Vec2 p = touch->getLocation();
    touchMoved_ = p;
    // Sliding out clears the highlight and sliding back sets it again; setHighlighted ignores an
    // unchanged value, so updateLook runs only on a crossing.
    setHighlighted(hitTest(p) && isClippingParentContainsPoint(p));
    propagateTouch(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    // The enclosing widgets are told before highlighted_ is read: one that clears the highlight in
    // interceptTouchEvent turns this release into a cancel.
    propagateTouch(TouchEventType::ENDED, touch);
    bool inside = highlighted_;
    setHighlighted(false);
    // enabled_ is checked again because the widget may have been disabled during the press and
    // highlighted once more by a later move.
    if (inside && enabled_)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    propagateTouch(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!propagate_) return;
    // The sender is passed on unchanged, so an outer widget sees where the touch started; each
    // level's own propagate_ decides whether it goes further.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagateTouch(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::pushDownEvent() {
    if (touchCallback_) {
        auto cb = touchCallback_;  // the callback may replace itself
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (touchCallback_) {
        auto cb = touchCallback_;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    if (touchCallback_) {
        auto cb = touchCallback_;
        cb(this, TouchEventType::ENDED);
    }
    // Read only after the touch callback has run, so a click callback set or cleared by it already
    // counts.
    if (clickCallback_) {
        auto cb = clickCallback_;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    if (touchCallback_) {
        auto cb = touchCallback_;
        cb(this, TouchEventType::CANCELED);
    }
}

}  // namespace engine::ui
