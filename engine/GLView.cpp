/*
 * Turns a frame size, a requested design size and a policy into one consistent mapping between
 * window pixels and design points. The setters for frame, design resolution and margins check
 * their input, store it and call `updateFitting`, which derives the scales, the effective design
 * size and the viewport together. The conversions and the visible-area getters then work from
 * those stored results, so a change to any of the three inputs must be followed by a new fitting.
 */
#include "engine/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

GLView* GLView::create(const std::string& viewName) {
    return createAutoreleased<GLView>(viewName, Size(640, 1136), 1.0f);
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    return createAutoreleased<GLView>(viewName, rect.size, frameZoomFactor);
}

bool GLView::init(const std::string& viewName, const Size& frameSize, float frameZoomFactor) {
    name_ = viewName;
    frame_ = frameSize;
    zoom_ = frameZoomFactor > 0 ? frameZoomFactor : 1.0f;
    requestedDesign_ = design_ = frameSize;
    updateFitting();
    return true;
}

void GLView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        logWarn("engine", "view '%s': frame size %gx%g refused; it must be positive", name_.c_str(), width, height);
        return;
    }
    frame_ = {width, height};
    updateFitting();
}

void GLView::setFrameZoomFactor(float zoom) {
    if (zoom <= 0) {
        logWarn("engine", "view '%s': frame zoom %g refused; it must be positive", name_.c_str(), zoom);
        return;
    }
    // No new fitting here: the zoom takes no part in the scales or the viewport.
    zoom_ = zoom;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        logWarn("engine", "view '%s': design resolution %gx%g refused; it must be positive", name_.c_str(), width,
                height);
        return;
    }
    requestedDesign_ = {width, height};
    policy_ = policy;
    updateFitting();
}

void GLView::updateFitting() {
    // Starts again from the size asked for, because FIXED_HEIGHT and FIXED_WIDTH overwrite one
    // side of `design_`; without this, successive resizes would build on an already adjusted size.
    design_ = requestedDesign_;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // Fits the design plus margins, but `design_` stays as asked. With frame and design
            // both 640 by 1136 and a margin width of 20, the scale is min(640/680, 1), about 0.94.
            scaleX_ = scaleY_ = std::min(frame_.width / (design_.width + 2 * margins_.width),
                                         frame_.height / (design_.height + 2 * margins_.height));
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // Rounded up to whole points, so the design never falls short of the frame: a 750 by
            // 1334 frame with a 640 by 1136 design gives 638.7, hence 639.
            design_.width = std::ceil(frame_.width / scaleX_);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            design_.height = std::ceil(frame_.height / scaleY_);
            break;
    }
    const float w = design_.width * scaleX_, h = design_.height * scaleY_;
    // Centred; the origin goes negative where the scaled design is larger than the frame, as with
    // NO_BORDER.
    viewport_ = Rect((frame_.width - w) / 2, (frame_.height - h) / 2, w, h);
}

void GLView::setFitMargins(const Size& margins) {
    if (margins.width < 0 || margins.height < 0) {
        logWarn("engine", "view '%s': fit margins %gx%g refused; they must not be negative", name_.c_str(),
                margins.width, margins.height);
        return;
    }
    margins_ = margins;
    updateFitting();
}

Rect GLView::getFittedRect() const {
    if (policy_ != ResolutionPolicy::SHOW_ALL) return viewport_;
    const float mx = margins_.width * scaleX_, my = margins_.height * scaleY_;
    return Rect(viewport_.origin.x - mx, viewport_.origin.y - my, viewport_.size.width + 2 * mx,
                viewport_.size.height + 2 * my);
}

Size GLView::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NO_BORDER) return design_;
    // A 1280 by 1136 frame with a 640 by 1136 design has scale 2, so 640 by 568 points are visible
    // and `getVisibleOrigin` gives (0, 284).
    return {frame_.width / scaleX_, frame_.height / scaleY_};
}

Vec2 GLView::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(design_.width - visible.width) / 2, (design_.height - visible.height) / 2};
}

Vec2 GLView::convertFrameToDesign(const Vec2& framePoint) const {
    // The frame's y runs down from the top, the viewport's up from the bottom, so y is flipped
    // before the offset is removed.
    const float fromBottom = frame_.height - framePoint.y;
    return {(framePoint.x - viewport_.origin.x) / scaleX_, (fromBottom - viewport_.origin.y) / scaleY_};
}

Vec2 GLView::convertDesignToFrame(const Vec2& designPoint) const {
    const float fromBottom = designPoint.y * scaleY_ + viewport_.origin.y;
    return {designPoint.x * scaleX_ + viewport_.origin.x, frame_.height - fromBottom};
}

}  // namespace engine
