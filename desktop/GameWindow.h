// GameWindow: the SDL2 window with its OpenGL ES 2 context, and the mapping from window points
// to design points (exact fit: each axis stretched on its own, y flipped to point up).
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
    // A window point (x right, y down) in design coordinates.
    engine::Vec2 toDesign(float x, float y) const;
    void swap();
    unsigned windowId() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    engine::Size design_{640, 1136};
};

// Window point to design point for a window of `width` by `height` points (exact fit).
engine::Vec2 windowToDesign(float x, float y, int width, int height, engine::Size design);

}  // namespace desktop
