/*
 * Owns the SDL window and its OpenGL ES 2 context, and shows finished frames. open creates both,
 * then looks for a GLX call that copies parts of the back buffer to the window. What it finds
 * decides how present and presentAgain work afterwards: copying rectangles, or swapping whole
 * buffers. The remaining methods change the window's size or mode and convert between points and
 * pixels, which differ on high-density screens.
 */
#include "desktop/GameWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace desktop {

namespace {

// Pixels per point on each axis of `window` (1 when it has no size yet).
engine::Vec2 pixelsPerPoint(SDL_Window* window) {
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // Neither factor is ever zero, so pixelToPoint can divide by them.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {1, 1};
    return {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
}

}  // namespace

// The context goes before the window it was made for. The null checks let this clean up after an
// open that stopped halfway.
GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::fittedSize(engine::Size designSize, float share, int& width, int& height) {
    SDL_Rect usable{0, 0, 640, 1136};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 1136};
    // The smallest of the three factors wins, which keeps the design's shape. With 1920 by 1040
    // usable, a 640 by 1136 design and share 1, the height decides: 980/1136 is about 0.863, so
    // the window is about 552 by 980.
    float scale = std::min({share, (usable.w - 40) / designSize.width, (usable.h - 60) / designSize.height});
    // The floor holds even when the usable area is smaller, and keeps the size positive.
    scale = std::max(scale, 0.25f);
    width = static_cast<int>(designSize.width * scale);
    height = static_cast<int>(designSize.height * scale);
}

void GameWindow::setFullScreen(bool on) {
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::logWarn("desktop", "cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
}

bool GameWindow::isFullScreen() const {
    // SDL's desktop full screen value contains the plain full screen bit as well, so the whole
    // mask is compared; a non-zero test would also accept exclusive full screen.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void GameWindow::resizeTo(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
    // Centred after the resize, because the centred position depends on the new size.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool GameWindow::open(const std::string& title, int width, int height, engine::Size designSize, bool fullScreen) {
    // The design shape at the largest size that fits the screen's usable area, at most 1:1.
    if (width <= 0 || height <= 0) fittedSize(designSize, 1.0f, width, height);
    // Full screen from the start at the screen's own size, so the window never grows under its
    // context (which a software rasteriser does not follow).
    SDL_Rect screen{0, 0, 0, 0};
    if (fullScreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
        width = screen.w;
        height = screen.h;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // GLRenderer clips with one stencil bit per nesting level, so the window's framebuffer needs a
    // stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
        engine::logError("desktop", "cannot open a window: %s", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        engine::logError("desktop", "cannot make an OpenGL ES 2 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Waits for the display's refresh where the driver allows it, otherwise swaps at once. Both
    // this and findCopySubBuffer need the context to be current.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    findCopySubBuffer();
    return true;
}

// Every early return leaves copySubBuffer_ unset, and that pointer alone selects swapping in
// present.
void GameWindow::findCopySubBuffer() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL may have made an EGL context on X11; the copy is GLX's, so a GLX context must be current.
    using CurrentContext = void* (*)();
    using Extensions = const char* (*)(void*, int);
    auto current = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    // With an EGL context current, GLX reports none and the search ends here.
    if (!current || !extensions || !current()) return;
    const char* list = extensions(info.info.x11.display, 0);
    if (!list || !std::strstr(list, "GLX_MESA_copy_sub_buffer")) return;
    copySubBuffer_ = reinterpret_cast<decltype(copySubBuffer_)>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    display_ = info.info.x11.display;
    drawable_ = info.info.x11.window;
    if (copySubBuffer_) engine::logInfo("desktop", "frames are shown by copying what changed (GLX_MESA_copy_sub_buffer)");
#endif
}

// Without the copy call the rectangles are ignored and the whole back buffer is swapped, even for
// an empty list. With it, an empty list shows nothing new, and the back buffer keeps its pixels
// for the next frame.
void GameWindow::present(const std::vector<PixelRect>& rects) {
    if (!copySubBuffer_) {
        swap();
        return;
    }
    for (const PixelRect& r : rects)
        if (!r.empty()) copySubBuffer_(display_, drawable_, r.x0, r.y0, r.width(), r.height());
}

bool GameWindow::presentAgain() {
    // After a swap the back buffer's content is undefined, so there is nothing to show again and
    // the caller has to draw.
    if (!copySubBuffer_) return false;
    int w = 0, h = 0;
    sizeInPixels(w, h);
    copySubBuffer_(display_, drawable_, 0, 0, w, h);
    return true;
}

void GameWindow::sizeInPoints(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void GameWindow::sizeInPixels(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// Scales only; y is not flipped. In a window 800 points and 1600 pixels wide, x = 10 becomes 20.
engine::Vec2 GameWindow::pointToPixel(float x, float y) const {
    const engine::Vec2 k = pixelsPerPoint(window_);
    return {x * k.x, y * k.y};
}

engine::Vec2 GameWindow::pixelToPoint(float x, float y) const {
    const engine::Vec2 k = pixelsPerPoint(window_);
    return {x / k.x, y / k.y};
}

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

unsigned GameWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

}  // namespace desktop
