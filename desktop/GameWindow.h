// GameWindow: the SDL2 window with its OpenGL ES 2 context. Mouse events come in window points;
// the engine's view works in framebuffer pixels (more than points on a high-density screen),
// so the window converts between the two.
#pragma once

#include <string>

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
    // it cannot.
    bool open(const std::string& title, int width, int height, engine::Size designSize);
    // Size in points (what mouse events use) and in pixels (what the framebuffer has).
    void sizeInPoints(int& width, int& height) const;
    void sizeInPixels(int& width, int& height) const;
    // A window point (x right, y down) in framebuffer pixels (x right, y down), and back.
    engine::Vec2 pointToPixel(float x, float y) const;
    engine::Vec2 pixelToPoint(float x, float y) const;
    void swap();
    unsigned windowId() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace desktop
