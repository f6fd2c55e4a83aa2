/*
 * Shows a slice of a picture whose width follows a percentage. frame_ holds the whole picture and
 * bar_ is the sprite that draws the slice; changes of percentage, direction or size lead to
 * relayout, which cuts the slice from the frame and puts it in its place.
 */
#include "engine/UILoadingBar.h"

#include <algorithm>

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createAutoreleased<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return create(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType type, float percent) {
    LoadingBar* bar = create();
    bar->loadTexture(file, type);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    Widget::init();
    bar_ = Sprite::create();
    // With the anchor at the lower left corner, relayout can give positions as plain left edges.
    bar_->setAnchorPoint({0, 0});
    Node::addChild(bar_, kRendererZOrder);
    return true;
}

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    SpriteFrame* frame = nullptr;
    if (type == TextureResType::PLIST) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
    } else if (!file.empty()) {
        Texture2D* texture = TextureCache::getInstance()->addImage(file);
        Size s = texture->getContentSize();
        frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, s.width, s.height));
    }
    // With no frame, the content size becomes empty and relayout hides the sprite.
    frame_.reset(frame);
    if (frame_) bar_->setTexture(frame_->getTexture());
    setContentSize(frame_ ? frame_->getRect().size : Size());
}

void LoadingBar::setPercent(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == percent_) return;
    percent_ = percent;
    relayout();
}

void LoadingBar::setDirection(LoadingBarDirection direction) {
    direction_ = direction;
    relayout();
}

void LoadingBar::onSizeChanged() { relayout(); }

void LoadingBar::updateLook() { bar_->setGray(!isBright()); }

void LoadingBar::relayout() {
    // The base init runs before the sprite is made, so a size change can come too early.
    if (!bar_) return;
    if (!frame_) {
        bar_->setVisible(false);
        return;
    }
    Rect r = frame_->getRect();
    // A picture 200 wide at 25 percent shows 50. RIGHT takes the last 50 of the picture; in a
    // widget 400 wide sx is 2, so the slice starts at 400 - 50 * 2 = 300.
    float shownWidth = r.size.width * percent_ / 100;
    Rect part(direction_ == LoadingBarDirection::LEFT ? r.origin.x : r.getMaxX() - shownWidth, r.origin.y, shownWidth,
              r.size.height);
    bar_->setTextureRect(part);
    bar_->setVisible(shownWidth > 0);
    // The picture fills the widget's size; the shown part keeps its place in it.
    const Size& s = getContentSize();
    // A frame without width or height gets scale 1 instead of a division by zero.
    float sx = r.size.width > 0 ? s.width / r.size.width : 1;
    float sy = r.size.height > 0 ? s.height / r.size.height : 1;
    bar_->setScale(sx, sy);
    bar_->setPosition(direction_ == LoadingBarDirection::LEFT ? 0 : s.width - shownWidth * sx, 0);
}

}  // namespace engine::ui
