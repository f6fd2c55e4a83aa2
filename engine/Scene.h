// Scene, Layer and LayerColor: the roots of the screen and full-screen containers.
//
// A Scene fills the design resolution and is what the director runs. A Layer is a full-screen
// node placed by its bottom left corner; a LayerColor fills its rectangle with a colour.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
