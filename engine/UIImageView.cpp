/*
 * Wraps one picture in a widget and keeps their sizes in step: adaptToPicture_ decides whether a
 * load sets the content size from the picture or fits the picture to the existing size.
 */
#include "engine/UIImageView.h"

namespace engine::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* view = create();
    view->loadTexture(file, type);
    return view;
}

bool ImageView::init() {
    Widget::init();
    picture_ = Picture::create();
    Node::addChild(picture_, kRendererZOrder);
    return true;
}

void ImageView::loadTexture(const std::string& file, TextureResType type) {
    picture_->load(file, type);
    if (adaptToPicture_)
        setContentSize(picture_->getPictureSize());
    else
        onSizeChanged();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    if (ignore) setContentSize(picture_->getPictureSize());
}

void ImageView::setScale9Enabled(bool enabled) {
    picture_->setScale9Enabled(enabled);
    // Keeps later loads from overwriting the size to stretch to; switching nine-slice off leaves
    // the flag false.
    if (enabled) adaptToPicture_ = false;
}

void ImageView::onSizeChanged() {
    const Size& s = getContentSize();
    picture_->setDrawSize(s);
    picture_->setPosition(s.width / 2, s.height / 2);
}

void ImageView::updateLook() { picture_->setGray(!isBright()); }

}  // namespace engine::ui
