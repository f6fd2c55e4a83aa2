// Renderer: what a drawing backend offers the nodes. The engine draws nothing without one
// (headless); the desktop front end implements it with OpenGL.
#pragma once

#include "engine/Types.h"

namespace engine {

class Sprite;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Fills `rect` (node space) under `nodeToWorld` with `color`.
    virtual void drawColorRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) = 0;
    // Draws a sprite's texture rectangle over its content size, with its displayed colour and
    // opacity, flips, blend mode and grey look.
    virtual void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) = 0;
};

}  // namespace engine
