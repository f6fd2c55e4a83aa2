/*
 * Scrolls by moving one inner container under a clipped view. Touches on the view itself and
 * touches passed on from child widgets both feed beginDrag(), dragTo() and endDrag(), which may
 * leave a glide or a spring back for update() to carry on. update() does nothing while a drag is
 * on, and a new drag stops other motion. Drags, glides and timed scrolls move the container
 * through moveInner(), which reports the events. Positions run from minX() and minY() up to 0,
 * with the top at minY().
 */
#include "engine/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace engine::ui {
namespace {
constexpr float kTakeOverDistance = 10;   // points a child's touch moves before the view takes it
constexpr float kMinGlideSpeed = 60;      // points per second below which a release does not glide
constexpr float kStopSpeed = 8;           // a glide ends below this speed
// A glide at 60 points per second drops to the stop speed of 8 in a little under 0.6 seconds.
constexpr float kGlideDecay = 0.03f;      // the speed left after one second of gliding
constexpr float kSpringBackTime = 0.2f;   // seconds to spring back from past an edge
constexpr double kStaleMove = 0.1;        // a release this long after the last move has no speed
}  // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    Layout::init();
    inner_ = Layout::create();
    // Node::addChild is named outright because this class's own addChild() would pass the
    // container to itself.
    Node::addChild(inner_, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// ---- Children -----------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_)
        inner_->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    const Size old = inner_->getContentSize();
    // Keep what the top left corner of the view shows.
    float fromTop = inner_->getPositionY() + old.height - view.height;
    Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    inner_->setContentSize(fitted);
    // With a view 600 high, growing the container from 600 to 1800 moves y from 0 to -1200, which
    // still shows the top. The position is set directly, so no scroll events are sent.
    Vec2 p(inner_->getPositionX(), view.height - fitted.height + fromTop);
    inner_->setPosition(clamp(p));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { moveInner(bounce_ ? position : clamp(position)); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!inner_) return;
    // Passing the old size back widens the container to the new view where needed and clamps its
    // position again.
    setInnerContainerSize(inner_->getContentSize());
}

// The cap at 0 keeps the lower bound from passing the upper one, which std::clamp requires, when
// the container is no larger than the view.
float ScrollView::minX() const { return std::min(0.0f, getContentSize().width - inner_->getContentSize().width); }
float ScrollView::minY() const { return std::min(0.0f, getContentSize().height - inner_->getContentSize().height); }

Vec2 ScrollView::clamp(Vec2 p) const { return {std::clamp(p.x, minX(), 0.0f), std::clamp(p.y, minY(), 0.0f)}; }

void ScrollView::send(ScrollviewEventType type) {
    if (eventCallback_) {
        // The copy lets a listener replace itself with addEventListener() while it is running.
        auto cb = eventCallback_;
        cb(this, type);
    }
}

void ScrollView::moveInner(Vec2 p) {
    Vec2 old = inner_->getPosition();
    if (p == old) return;
    // A listener may drop the last reference to the view, so keep holds it until the remaining
    // events are sent.
    RefPtr<ScrollView> keep(this);
    inner_->setPosition(p);
    send(ScrollviewEventType::SCROLLING);
    // An edge event needs a crossing: with minY() at -1200, moving from -1190 to -1210 sends
    // SCROLL_TO_TOP, but springing back from -1210 to -1200 does not.
    auto reached = [](float was, float now, float edge, bool below) {
        return below ? (now <= edge && was > edge) : (now >= edge && was < edge);
    };
    if (reached(old.y, p.y, minY(), true)) send(ScrollviewEventType::SCROLL_TO_TOP);
    if (reached(old.y, p.y, 0, false)) send(ScrollviewEventType::SCROLL_TO_BOTTOM);
    if (reached(old.x, p.x, 0, false)) send(ScrollviewEventType::SCROLL_TO_LEFT);
    if (reached(old.x, p.x, minX(), true)) send(ScrollviewEventType::SCROLL_TO_RIGHT);
}

// ---- Scrolling to a place -------------------------------------------------------------------------

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated) {
    gliding_ = false;
    // Without a duration the move happens at once, with no AUTOSCROLL_ENDED, and update() never
    // divides by a zero autoTime_.
    if (time <= 0) {
        autoScrolling_ = false;
        moveInner(target);
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoTime_ = time;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
}

void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    gliding_ = false;
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), minY()}, time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) { startAutoScroll({inner_->getPositionX(), 0}, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { startAutoScroll({0, inner_->getPositionY()}, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll({minX(), inner_->getPositionY()}, time, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100;
    // The top is at minY(), so the fraction is turned round: 25 percent with a minY() of -1200
    // gives -900.
    startAutoScroll({inner_->getPositionX(), minY() * (1 - p)}, time, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100;
    startAutoScroll({minX() * p, inner_->getPositionY()}, time, attenuated);
}
void ScrollView::jumpToTop() { scrollToTop(0, false); }
void ScrollView::jumpToBottom() { scrollToBottom(0, false); }
void ScrollView::jumpToLeft() { scrollToLeft(0, false); }
void ScrollView::jumpToRight() { scrollToRight(0, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }

void ScrollView::update(float dt) {
    if (dragging_ || !autoScrolling_ || dt <= 0) return;
    RefPtr<ScrollView> keep(this);
    if (gliding_) {
        Vec2 p = inner_->getPosition() + velocity_ * dt;
        // Raising to the power dt makes the slowdown independent of the frame rate: two
        // half-second steps leave 3 percent, as one full second does.
        velocity_ = velocity_ * std::pow(kGlideDecay, dt);
        Vec2 inside = clamp(p);
        bool hitEdge = !(inside == p);
        moveInner(inside);
        if (hitEdge || velocity_.length() < kStopSpeed) {
            stopAutoScroll();
            send(ScrollviewEventType::AUTOSCROLL_ENDED);
        }
        return;
    }
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoTime_);
    // Cubic easing out: half the time covers 0.875 of the way.
    if (autoAttenuated_) t = 1 - (1 - t) * (1 - t) * (1 - t);
    moveInner(autoStart_ + (autoTarget_ - autoStart_) * t);
    if (autoElapsed_ >= autoTime_) {
        // Lands exactly on the target, since rounding above could stop just short of an edge and
        // miss its event.
        moveInner(autoTarget_);
        // Stopped before the event, so a scroll that a listener starts from it is not cancelled.
        stopAutoScroll();
        send(ScrollviewEventType::AUTOSCROLL_ENDED);
    }
}

// ---- Dragging -------------------------------------------------------------------------------------

void ScrollView::beginDrag(Vec2 at) {
    stopAutoScroll();
    dragging_ = true;
    // Cleared only here, so it can still be read after the touch has ended.
    childTakenOver_ = false;
    pressAt_ = lastAt_ = at;
    velocity_ = Vec2();
    lastMoveTime_ = Director::getInstance()->getTotalTime();
}

void ScrollView::dragTo(Vec2 at) {
    if (!dragging_) return;
    Vec2 delta = at - lastAt_;
    lastAt_ = at;
    if (direction_ == ScrollDirection::VERTICAL) delta.x = 0;
    if (direction_ == ScrollDirection::HORIZONTAL) delta.y = 0;
    if (direction_ == ScrollDirection::NONE) delta = Vec2();
    Vec2 p = inner_->getPosition();
    Vec2 next = p + delta;
    if (!bounce_) {
        next = clamp(next);
    } else {
        // The whole step is halved when it starts or ends outside: from y -4 a drag of 10 would
        // reach 6, so it goes to 1.
        Vec2 inside = clamp(p);
        // Past an edge the container follows the finger at half speed.
        if (!(inside == p) || !(clamp(next) == next)) next = p + delta * 0.5f;
    }
    double now = Director::getInstance()->getTotalTime();
    // Two moves within one clock reading would divide by zero; with the floor, 5 points then count
    // as 300 points per second.
    double dt = std::max(now - lastMoveTime_, 1.0 / 60);
    velocity_ = (next - p) / static_cast<float>(dt);  // what the container really moved
    lastMoveTime_ = now;
    moveInner(next);
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    Vec2 p = inner_->getPosition();
    Vec2 inside = clamp(p);
    if (!(inside == p)) {
        // Started before the events, so a listener can replace the spring back with its own
        // scroll.
        startAutoScroll(inside, kSpringBackTime, true);
        if (p.y < minY()) send(ScrollviewEventType::BOUNCE_TOP);
        if (p.y > 0) send(ScrollviewEventType::BOUNCE_BOTTOM);
        if (p.x > 0) send(ScrollviewEventType::BOUNCE_LEFT);
        if (p.x < minX()) send(ScrollviewEventType::BOUNCE_RIGHT);
        return;
    }
    // velocity_ is not reset while a finger rests, so the idle time has to rule out a glide with
    // the old speed.
    double idle = Director::getInstance()->getTotalTime() - lastMoveTime_;
    if (inertia_ && idle <= kStaleMove && velocity_.length() >= kMinGlideSpeed) {
        autoScrolling_ = true;
        gliding_ = true;
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    beginDrag(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    dragTo(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    Vec2 at = touch->getLocation();
    switch (type) {
        case TouchEventType::BEGAN:
            beginDrag(at);
            break;
        case TouchEventType::MOVED: {
            Vec2 moved = at - pressAt_;
            // Distance counts only along the scroll direction, so a sideways slip in a vertical
            // view does not take the touch from a button.
            float along = direction_ == ScrollDirection::VERTICAL     ? std::fabs(moved.y)
                          : direction_ == ScrollDirection::HORIZONTAL ? std::fabs(moved.x)
                                                                      : moved.length();
            if (!childTakenOver_ && along > kTakeOverDistance && direction_ != ScrollDirection::NONE) {
                childTakenOver_ = true;
                lastAt_ = at;  // the drag starts here, without a jump
            }
            if (childTakenOver_) {
                sender->setHighlighted(false);
                dragTo(at);
            }
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            // A press that never became a drag also ends here; if it caught a spring back midway,
            // endDrag() starts that again.
            endDrag();
            break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

}  // namespace engine::ui
