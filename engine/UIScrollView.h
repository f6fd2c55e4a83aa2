// ScrollView: a clipping panel whose children sit in a larger inner container that the player
// drags (vertically, horizontally or both). Released with speed, the container glides on and
// slows down; pulled past an edge (with bounce on), it springs back. All motion runs on the
// director's virtual clock. A drag that starts on a button inside takes the touch over once it
// has moved more than a few points, so the button is not clicked.
//
// Children added to the scroll view go into the inner container; the container's bottom left
// corner is at (0, 0) when scrolled to the bottom left end, and a new view shows the top.
//
//   auto* view = ui::ScrollView::create();
//   view->setContentSize({500, 600});
//   view->setInnerContainerSize({500, 1800});
//   view->addChild(row);
//   view->scrollToBottom(0.5f, true);
#pragma once

#include "engine/UILayout.h"

namespace engine::ui {

enum class ScrollDirection { NONE, VERTICAL, HORIZONTAL, BOTH };
enum class ScrollviewEventType {
    SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT, SCROLLING,
    BOUNCE_TOP, BOUNCE_BOTTOM, BOUNCE_LEFT, BOUNCE_RIGHT, AUTOSCROLL_ENDED,
};

class ScrollView : public Layout {
public:
    using EventCallback = std::function<void(Ref* sender, ScrollviewEventType type)>;

    static ScrollView* create();
    bool init() override;

    // ---- Children ---------------------------------------------------------------------------

    // These go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Layout* getInnerContainer() const { return inner_; }
    // At least the view's own size in each direction.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    // Moves the container (clamped to its range when bounce is off).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }

    // ---- Behaviour --------------------------------------------------------------------------

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    // A scroll view is dragged, not pressed; the keyboard walks the things inside it.
    bool isPressable() const override { return false; }
    // Whether the container is moving by itself (gliding, springing back or scrolling to a place).
    bool isAutoScrolling() const { return autoScrolling_; }

    // ---- Scrolling to a place ---------------------------------------------------------------

    // Over `time` seconds; `attenuated` slows down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    // 0 is the top (left), 100 the bottom (right).
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void stopAutoScroll();

    // ---- Touches ----------------------------------------------------------------------------

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;

protected:
    void onSizeChanged() override;
    // The container positions allowed: x in [minX, 0], y in [minY, 0].
    float minX() const;
    float minY() const;
    Vec2 clamp(Vec2 position) const;
    void send(ScrollviewEventType type);
    // Whether the touch of a child widget has become a drag of the view.
    bool isChildTouchTakenOver() const { return childTakenOver_; }

private:
    void beginDrag(Vec2 at);
    void dragTo(Vec2 at);
    void endDrag();
    void startAutoScroll(Vec2 target, float time, bool attenuated);
    void moveInner(Vec2 position);

    Layout* inner_ = nullptr;  // child
    ScrollDirection direction_ = ScrollDirection::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;
    EventCallback eventCallback_;

    // Dragging
    bool dragging_ = false;
    bool childTakenOver_ = false;  // a child's touch became a drag
    Vec2 pressAt_, lastAt_;
    Vec2 velocity_;                // points per second of the last moves
    double lastMoveTime_ = 0;

    // Moving by itself
    bool autoScrolling_ = false;
    bool gliding_ = false;         // inertia after a release
    Vec2 autoStart_, autoTarget_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = false;
};

}  // namespace engine::ui
