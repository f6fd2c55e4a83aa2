// GLView: the window the game is shown in and how the design resolution maps onto it.
//
// The game lays everything out in design points (640 by 1136, y up) and leaves the fitting to
// the view: the resolution policy turns the window's frame size into a scale per axis, a
// viewport and a visible area. The view itself draws nothing; a front end that opens a real
// window sizes it from the frame size and zoom and converts its mouse positions with
// `convertFrameToDesign`. Headless programs may run without a view: the director then uses its
// own design size with the exact-fit policy.
//
//   auto* view = GLView::create("tivra3x12");
//   Director::getInstance()->setOpenGLView(view);
//   view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

enum class ResolutionPolicy {
    EXACT_FIT,     // the design area fills the frame, stretched on each axis on its own
    NO_BORDER,     // one scale that fills the frame; the design area's edges may be cut off
    SHOW_ALL,      // one scale that shows the whole design area (and its fit margins); bars beside it
    FIXED_HEIGHT,  // the design height fills the frame; the design width follows the frame
    FIXED_WIDTH,   // the design width fills the frame; the design height follows the frame
};

class GLView : public Ref {
public:
    // A view with a 640 by 1136 frame and the same design resolution (exact fit), autoreleased.
    static GLView* create(const std::string& viewName);
    // A view whose frame is `rect`'s size, autoreleased.
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    bool init(const std::string& viewName, const Size& frameSize, float frameZoomFactor);

    // ---- The window -------------------------------------------------------------------------

    // The name shown as the window's title.
    const std::string& getViewName() const { return name_; }
    // The window's size in frame pixels; the fitting is worked out again.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frame_; }
    // A desktop window is the frame size times this factor (only there does it matter).
    void setFrameZoomFactor(float zoom);
    float getFrameZoomFactor() const { return zoom_; }
    // Asks the front end to close the window; the director's `end` does the same.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // ---- The design resolution --------------------------------------------------------------

    // The size the game lays out in and how it is fitted to the frame. FIXED_HEIGHT and
    // FIXED_WIDTH change the other dimension of the design size to follow the frame's shape.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Design points on each side of the design area that SHOW_ALL keeps in view as well, for
    // what reaches a little past the design area's edges (a 9-wide board's frame does).
    void setFitMargins(const Size& margins);
    const Size& getFitMargins() const { return margins_; }
    // The design area grown by the fit margins, in frame pixels from the bottom left corner:
    // where the game may be seen (the viewport itself with other policies).
    Rect getFittedRect() const;
    // Frame pixels per design point on each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lies in the frame, in frame pixels from the bottom left corner.
    const Rect& getViewPortRect() const { return viewport_; }
    // The part of the design area that can be seen, in design points (smaller than the design
    // size only with NO_BORDER), and its bottom left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // ---- Coordinates ------------------------------------------------------------------------

    // A point of the frame (pixels, y down from the top, as window systems report them) in
    // design points (y up). Points outside the viewport map outside the design area.
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;
    // The reverse: a design point in frame pixels, y down.
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;

private:
    void updateFitting();

    std::string name_;
    Size frame_{640, 1136};
    float zoom_ = 1.0f;
    Size requestedDesign_{640, 1136};  // as asked, before FIXED_* adjust one side
    Size design_{640, 1136};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    Size margins_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    Rect viewport_{0, 0, 640, 1136};
    bool ended_ = false;
};

}  // namespace engine
