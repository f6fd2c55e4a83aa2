// Widget: the base of the UI widgets that layout files are made of (panels, images, buttons,
// check boxes, texts, loading bars, scroll and list views).
//
// A widget is a node with three flags on top of visibility: enabled (a disabled widget, or one
// inside a disabled widget, gets no touches and a button shows its disabled look), bright (a
// dimmed widget is drawn grey) and touch enabled (only then does it listen to touches, with a
// one-by-one listener that claims the touches inside it and swallows them). A touch lands on a
// widget when it is inside the widget's rectangle, the widget and all its ancestors are
// visible, and every clipping ancestor contains the point too.
//
// The pictures and labels a widget shows are child nodes of its own ("renderers", far below
// every other child); iterate children with dynamic_cast<ui::Widget*> to see only widgets.
//
// Callbacks: addTouchEventListener gets BEGAN, MOVED, then ENDED when the touch is released
// inside the widget or CANCELED when it is released outside (or cancelled); addClickEventListener
// is called after ENDED. A widget may be removed from its callback.
//
//   auto* close = ui::Helper::seekWidgetByName(root, "Button_close");
//   close->addTouchEventListener([](Ref*, ui::TouchEventType t) { if (t == ui::TouchEventType::ENDED) ...; });
#pragma once

#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine::ui {

// ---- Types ----------------------------------------------------------------------------------

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
// Where a picture comes from: a file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
using ClickCallback = std::function<void(Ref* sender)>;

// The z-order of a widget's own picture and label nodes: below every child the game adds.
inline constexpr int kRendererZOrder = -1000000;

class Widget : public Node {
public:
    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // ---- Flags ------------------------------------------------------------------------------

    // A disabled widget gets no touches (nor do the widgets inside it).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A dimmed widget (bright false) is drawn grey; it still gets touches.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Set while a touch is pressed on the widget.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Starts or stops listening to touches.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether a claimed touch stops at this widget (true by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Whether touches are also shown to the enclosing widgets (a scroll view takes over drags).
    void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // ---- Callbacks --------------------------------------------------------------------------

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    // Whether pressing the widget does something (it has a callback): what the keyboard's
    // focus walk offers. A panel that only takes touches to keep them from below is not.
    virtual bool isPressable() const { return touchCallback_ != nullptr || clickCallback_ != nullptr; }
    // Whether the keyboard's focus walk may stop here (true by default): false for a second
    // touch area of something that has its own stop.
    void setFocusEnabled(bool enabled) { focusEnabled_ = enabled; }
    bool isFocusEnabled() const { return focusEnabled_; }

    // ---- Geometry ---------------------------------------------------------------------------

    // Whether `worldPoint` lies in the widget's rectangle (edges included).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping ancestor contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    bool isAncestorsVisible() const;
    bool isAncestorsEnabled() const;
    // The rectangle in world (design) coordinates.
    Rect getWorldBoundingBox() const;
    void setContentSize(const Size& size) override;
    // Older names for the content size.
    void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    // The nearest enclosing widget, or null.
    Widget* getWidgetParent() const;

    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    // ---- Touch handling ---------------------------------------------------------------------

    // The listener's handlers; derived widgets extend them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Called with the touches of a widget inside this one (when it propagates them); passes
    // them on to the enclosing widget by default.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

protected:
    // The touch callbacks, in order; releaseUpEvent also calls the click callback.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Called when the content size changes, for derived widgets to fit their pictures.
    virtual void onSizeChanged() {}
    // Called when enabled, bright or highlighted change, to update the pictures.
    virtual void updateLook() {}
    void propagateTouch(TouchEventType type, Touch* touch);

private:
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool focusEnabled_ = true;
    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
};

}  // namespace engine::ui
