// ImageView: a widget that shows one picture. Its size is the picture's unless
// ignoreContentAdaptWithSize(false) lets a set size stretch (or nine-slice) the picture.
//
//   auto* star = ui::ImageView::create("GUI/gameover/gameover_xing1.png");
//   star->loadTexture("GUI/gameover/gameover_xing2.png");
#pragma once

#include "engine/UIPicture.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return picture_->getFile(); }
    // false: the content size is set by hand and the picture fills it; true (default): the
    // content size follows the picture.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return adaptToPicture_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return picture_->isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { picture_->setCapInsets(insets); }
    Picture* getRenderer() const { return picture_; }

protected:
    void onSizeChanged() override;
    void updateLook() override;

private:
    Picture* picture_ = nullptr;  // child
    bool adaptToPicture_ = true;
};

}  // namespace engine::ui
