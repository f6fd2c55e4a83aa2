// Renderer: what a drawing backend offers the nodes. The engine draws nothing without one
// (headless); the desktop front end implements it with OpenGL.
//
// Nodes call these while the director visits the tree, in draw order. A backend may record the
// calls and submit them later; every argument is only valid during the call.
#pragma once

#include <cstddef>

#include "engine/Types.h"

namespace engine {

class Bone;
class Node;
class Sprite;

// ---- Types ----------------------------------------------------------------------------------

// A corner of a filled triangle: node-space position and colour (straight alpha).
struct ColorVertex {
    Vec2 position;
    Color4B color;
};

class ParticleSystem;

// ---- The backend ----------------------------------------------------------------------------

class Renderer {
public:
    virtual ~Renderer() = default;

    // ---- Who draws ---------------------------------------------------------------------------

    // Called by the director before it visits the tree for a frame.
    virtual void beginScene() {}
    // Called by a node's visit just before its own drawing (and by a clipping node before its
    // clip), so that a backend can tell what each node drew from one frame to the next.
    virtual void beginNode(const Node& node) {}

    // ---- Pictures and colours ---------------------------------------------------------------

    // Fills `rect` (node space) under `nodeToWorld` with `color`.
    virtual void drawColorRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4B& color) = 0;
    // Draws a sprite's texture rectangle over its content size, with its displayed colour and
    // opacity, flips, blend mode and grey look.
    virtual void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) = 0;
    // Fills `count / 3` triangles given corner by corner (node space); `opacity` multiplies
    // every corner's alpha.
    virtual void drawTriangles(const ColorVertex* corners, size_t count, const AffineTransform& nodeToWorld,
                               uint8_t opacity) {}
    // Draws the picture an armature bone shows now, centred on the bone's origin, with the
    // bone's displayed colour and opacity.
    virtual void drawBone(const Bone& bone, const AffineTransform& nodeToWorld) {}
    // Draws the live particles of a system (its picture, or plain dots without one), each
    // centred on its position in the system's node space, additively when the system says so.
    virtual void drawParticles(const ParticleSystem& system, const AffineTransform& nodeToWorld) {}

    // ---- Clipping ---------------------------------------------------------------------------
    // A clipping node draws its stencil between beginClip and beginClipContent, then its
    // content, then calls endClip. Clips nest: content is drawn where every enclosing stencil
    // lets it through. The stencil's pixels count where their alpha is above `alphaThreshold`
    // (1 counts the whole quad of every sprite); `inverted` shows the content outside the
    // stencil instead.

    virtual void beginClip(bool inverted, float alphaThreshold) {}
    virtual void beginClipContent() {}
    virtual void endClip() {}
};

}  // namespace engine
