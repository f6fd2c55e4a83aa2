// Renderer: what a drawing backend offers the nodes. The engine draws nothing without one
// (headless); the desktop front end implements it with OpenGL.
#pragma once

#include "engine/Types.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Fills `rect` (node space) under `nodeToWorld` with `color`.
    virtual void drawColorRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) = 0;
};

}  // namespace engine
