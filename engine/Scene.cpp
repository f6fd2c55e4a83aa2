/*
 * Sets up full-window containers and a layer that fills its rectangle with one colour. The create
 * functions of LayerColor all end in the initWithColor that takes a size, and draw passes the
 * resulting size, colour and opacity to the renderer.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
    // The layer has not joined the pool yet, so it is deleted directly.
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Named with its class because a plain init() would call LayerColor's override, which comes
    // back here without end.
    Layer::init();
    // Replaces the window size that Layer::init has just set.
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    // Alpha is kept as the node's opacity, and draw joins it to the colour again through the
    // displayed values.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer) renderer->drawColorRect(Rect(0, 0, getContentSize().width, getContentSize().height), nodeToWorld,
                                          Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
