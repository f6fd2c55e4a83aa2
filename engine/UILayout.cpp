/*
 * Draws a panel's background and can clip its contents. The colour layer and the picture are
 * children created on demand and removed when switched off, while colour and opacity stay in
 * fields that outlast the layer. onSizeChanged fits both to the panel.
 */
#include "engine/UILayout.h"

#include "engine/Renderer.h"

namespace engine::ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    Widget::init();
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    colorType_ = type;
    if (type == BackGroundColorType::NONE) {
        if (colorLayer_) colorLayer_->removeFromParent();
        // Cleared because removal may free the layer, and the setters test this pointer.
        colorLayer_ = nullptr;
        return;
    }
    if (!colorLayer_) {
        // Uses the stored values, so colour and opacity may be set before the type.
        colorLayer_ = LayerColor::create(Color4B(bgColor_, bgOpacity_), getContentSize().width, getContentSize().height);
        Node::addChild(colorLayer_, kRendererZOrder);
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    if (colorLayer_) colorLayer_->setColor(color);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    bgOpacity_ = opacity;
    if (colorLayer_) colorLayer_->setOpacity(opacity);
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (file.empty()) {
        if (bgImage_) bgImage_->removeFromParent();
        bgImage_ = nullptr;
        return;
    }
    if (!bgImage_) {
        bgImage_ = Picture::create();
        Node::addChild(bgImage_, kRendererZOrder + 1);
    }
    bgImage_->load(file, type);
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    // Not remembered without a picture, so setBackGroundImage has to come first.
    if (bgImage_) bgImage_->setScale9Enabled(enabled);
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (bgImage_) bgImage_->setCapInsets(insets);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!clipping_ || !renderer || !isVisible()) {
        Widget::visit(renderer, parentToWorld);
        return;
    }
    const Size& s = getContentSize();
    renderer->beginNode(*this);
    renderer->beginClip(false, 1.0f);
    // What is drawn before beginClipContent is the stencil. parentToWorld stops at the parent, so
    // the panel's own transform is added here, whereas Widget::visit below receives parentToWorld
    // unchanged.
    renderer->drawColorRect(Rect(0, 0, s.width, s.height), parentToWorld.concat(getNodeToParentTransform()),
                            Color4B(255, 255, 255, 255));
    renderer->beginClipContent();
    Widget::visit(renderer, parentToWorld);
    renderer->endClip();
}

void Layout::onSizeChanged() {
    const Size& s = getContentSize();
    if (colorLayer_) colorLayer_->setContentSize(s);
    if (bgImage_) {
        bgImage_->setDrawSize(s);
        bgImage_->setPosition(s.width / 2, s.height / 2);
    }
}

}  // namespace engine::ui
