// GameWindow: the SDL2 window with its OpenGL ES 2 context. Mouse events come in window points;
// the engine's view works in framebuffer pixels (more than points on a high-density screen),
// so the window converts between the two.
//
// Presenting: where the window system can copy part of the back buffer to the screen (GLX with
// GLX_MESA_copy_sub_buffer, which Mesa's software and hardware drivers offer on X11), a frame
// is shown by copying its changed rectangles, and the back buffer keeps its pixels for the next
// frame. Elsewhere the buffers are swapped whole, and what is left in the back buffer is not
// to be trusted.
#pragma once

#include <string>
#include <vector>

#include "desktop/DamageRegion.h"
#include "engine/Types.h"

struct SDL_Window;

namespace desktop {

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens a resizable window of `width` by `height` points (0: the design size's shape,
    // fitted to the screen) with a current context with a stencil buffer; false (logged) when
    // it cannot. `fullScreen` makes it cover the screen from the start.
    bool open(const std::string& title, int width, int height, engine::Size designSize, bool fullScreen = false);
    // Size in points (what mouse events use) and in pixels (what the framebuffer has).
    void sizeInPoints(int& width, int& height) const;
    void sizeInPixels(int& width, int& height) const;
    // A window point (x right, y down) in framebuffer pixels (x right, y down), and back.
    engine::Vec2 pointToPixel(float x, float y) const;
    engine::Vec2 pixelToPoint(float x, float y) const;
    void swap();
    unsigned windowId() const;

    // `designSize` times `share`, made smaller (its shape kept) until it fits the screen's usable
    // area, in points.
    static void fittedSize(engine::Size designSize, float share, int& width, int& height);
    // Full screen (the desktop's size, no mode change) or back to a window.
    void setFullScreen(bool on);
    bool isFullScreen() const;
    // A window of `width` by `height` points, centred on the screen.
    void resizeTo(int width, int height);

    // Whether presenting leaves the back buffer as it was drawn (no swap).
    bool keepsBackBuffer() const { return copySubBuffer_ != nullptr; }
    // Shows `rects` of the back buffer (framebuffer pixels, bottom left origin), or swaps.
    void present(const std::vector<PixelRect>& rects);
    // Shows the whole back buffer again (the window was uncovered); false when a swap would be
    // needed, which shows nothing reliable: the frame must be drawn again.
    bool presentAgain();

private:
    // Finds the partial copy when the context is GLX and offers it.
    void findCopySubBuffer();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* display_ = nullptr;        // the X display, for the partial copy
    unsigned long drawable_ = 0;     // the X window
    void (*copySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;
};

}  // namespace desktop
