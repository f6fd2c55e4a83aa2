// OffscreenSurface: an OpenGL ES 2 context with no window, drawing into a framebuffer object
// of a fixed size; for screenshots and pixel tests.
//
// It uses EGL on Mesa's surfaceless platform, which needs neither a display server nor a GPU
// (Mesa's software rasteriser, llvmpipe, draws), and falls back to EGL's default display
// with a configless context where the surfaceless platform is missing.
//
//   OffscreenSurface surface;
//   if (!surface.create(640, 1136)) return;   // logged
//   ... draw ...
//   auto pixels = renderer.readPixels(640, 1136);
#pragma once

#include <string>

namespace desktop {

class OffscreenSurface {
public:
    OffscreenSurface() = default;
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Makes the context current with a colour and stencil framebuffer of that size bound;
    // false (logged) when no context can be made.
    bool create(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Makes the context current again if another was, and binds the framebuffer.
    void bind() const;
    // What made the context, for logs and reports: "EGL surfaceless, llvmpipe ...".
    const std::string& describe() const { return description_; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0, color_ = 0, depthStencil_ = 0;
    int width_ = 0, height_ = 0;
    std::string description_;
};

}  // namespace desktop
