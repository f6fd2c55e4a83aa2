// Scene, Layer and LayerColor: the roots of the screen and full-screen containers.
//
// A Scene fills the design resolution and is what the director runs. A Layer is a full-screen
// node placed by its bottom left corner; a LayerColor fills its rectangle with a colour.
#pragma once

#include "engine/Node.h"

namespace engine {

// The root of a screen; the director retains the running scene (see Director.h).
class Scene : public Node {
public:
    // An empty scene of the window's size, autoreleased.
    static Scene* create();
    bool init() override;
};

// A full-screen container placed by its bottom left corner.
class Layer : public Node {
public:
    // An empty layer of the window's size, autoreleased.
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour; its opacity is the colour's alpha (a popup's dark veil).
class LayerColor : public Layer {
public:
    // Transparent black, the window's size, autoreleased.
    static LayerColor* create();
    // `color` over the window's size, autoreleased.
    static LayerColor* create(const Color4B& color);
    // `color` over `width` by `height` points from its corner, autoreleased.
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    // Fills the content rectangle with the displayed colour and opacity.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
