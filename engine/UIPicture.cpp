/*
 * Turns a file or a cached sprite frame into child sprites that fill the node's content size.
 * load() keeps the frame retained, and relayout() throws the old sprites away and rebuilds them
 * from the frame, the content size, the nine-slice settings and the grey flag. The setters that
 * change the layout therefore store their value first and call relayout() after it. A pointer from
 * getSprite() lasts only until the next rebuild.
 */
#include "engine/UIPicture.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine::ui {

Picture* Picture::create() { return createAutoreleased<Picture>(); }

bool Picture::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

Picture::~Picture() {
    if (frame_) frame_->release();
}

bool Picture::load(const std::string& file, TextureResType type) {
    // A repeated request keeps the sprites, but a file that gave no frame before is looked up
    // again.
    if (file == file_ && type == type_ && (frame_ || file.empty())) return frame_ != nullptr || file.empty();
    file_ = file;
    type_ = type;
    SpriteFrame* frame = nullptr;
    if (!file.empty()) {
        if (type == TextureResType::PLIST) {
            frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
        } else {
            Texture2D* texture = TextureCache::getInstance()->addImage(file);
            Size s = texture->getContentSize();
            frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, s.width, s.height));
        }
    }
    // Retaining the new frame before releasing the old one keeps it alive when both are the same
    // object.
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    pictureSize_ = frame_ ? frame_->getOriginalSize() : Size();
    // relayout() reads the content size, so it must be settled first; a size from setDrawSize()
    // outlives later loads.
    if (!sizeSet_) setContentSize(pictureSize_);
    relayout();
    return frame_ != nullptr || file.empty();
}

void Picture::setDrawSize(const Size& size) {
    sizeSet_ = true;
    setContentSize(size);
    relayout();
}

void Picture::setScale9Enabled(bool enabled) {
    if (enabled == scale9_) return;
    scale9_ = enabled;
    relayout();
}

void Picture::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    if (scale9_) relayout();
}

void Picture::setGray(bool gray) {
    gray_ = gray;
    for (Sprite* s : slices_) s->setGray(gray);
}

void Picture::relayout() {
    for (Sprite* s : slices_) s->removeFromParent();
    slices_.clear();
    sprite_ = nullptr;
    if (!frame_) return;
    Size draw = getContentSize();
    const Rect& r = frame_->getRect();
    // Rotated or empty frames fall back to one stretched sprite, even with scale9_ on.
    bool nine = scale9_ && !frame_->isRotated() && r.size.width > 0 && r.size.height > 0;
    if (!nine) {
        Sprite* s = Sprite::createWithSpriteFrame(frame_);
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        if (pictureSize_.width > 0 && pictureSize_.height > 0)
            s->setScale(draw.width / pictureSize_.width, draw.height / pictureSize_.height);
        s->setGray(gray_);
        addChild(s);
        slices_.push_back(s);
        sprite_ = s;
        return;
    }
    // Nine slices: source columns and rows from the insets, destination ones from the size.
    Rect in = capInsets_;
    // A 30 by 30 frame without insets gives columns of 10, 10 and 10; drawn 100 wide they become
    // 10, 80 and 10, so only the middle is scaled, by 8.
    if (in.size.width <= 0 || in.size.height <= 0)
        in = Rect(r.size.width / 3, r.size.height / 3, r.size.width / 3, r.size.height / 3);
    float sx[3] = {in.origin.x, in.size.width, r.size.width - in.getMaxX()};
    float sy[3] = {in.origin.y, in.size.height, r.size.height - in.getMaxY()};  // top to bottom
    for (float& v : sx) v = std::max(0.0f, v);
    for (float& v : sy) v = std::max(0.0f, v);
    float dx[3] = {sx[0], std::max(0.0f, draw.width - sx[0] - sx[2]), sx[2]};
    float dy[3] = {sy[0], std::max(0.0f, draw.height - sy[0] - sy[2]), sy[2]};
    float srcX = r.origin.x;
    float dstX = 0;
    for (int col = 0; col < 3; ++col) {
        float srcY = r.origin.y;
        // Source rows run down from the top of the texture while node y runs up, so dstTop starts
        // at the draw height and falls.
        float dstTop = draw.height;
        for (int row = 0; row < 3; ++row) {
            // Empty strips make no sprite, which also keeps the scale below from dividing by zero.
            if (sx[col] > 0 && sy[row] > 0) {
                Sprite* s = Sprite::createWithTexture(frame_->getTexture(), Rect(srcX, srcY, sx[col], sy[row]));
                s->setAnchorPoint({0, 0});
                s->setPosition(dstX, dstTop - dy[row]);
                s->setScale(dx[col] / sx[col], dy[row] / sy[row]);
                s->setGray(gray_);
                addChild(s);
                slices_.push_back(s);
            }
            srcY += sy[row];
            dstTop -= dy[row];
        }
        srcX += sx[col];
        dstX += dx[col];
    }
    sprite_ = slices_.empty() ? nullptr : slices_.front();
}

}  // namespace engine::ui
