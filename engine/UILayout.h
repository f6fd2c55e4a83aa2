// Layout: the panel widget: a container of widgets with an optional background colour or
// picture, that may clip its children to its rectangle. The root of every layout file is one.
// Its anchor is its bottom left corner.
//
//   auto* veil = ui::Layout::create();
//   veil->setContentSize(Director::getInstance()->getWinSize());
//   veil->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
#pragma once

#include "engine/Scene.h"
#include "engine/UIPicture.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    // ---- Background -------------------------------------------------------------------------

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    // A picture stretched over the whole panel ("" removes it).
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);
    Picture* getBackGroundImageRenderer() const { return bgImage_; }

    // ---- Clipping ---------------------------------------------------------------------------

    // Children are drawn, and touched, only inside the panel's rectangle (drawn as a
    // rectangular stencil through the renderer's clipping calls).
    virtual void setClippingEnabled(bool enabled) {
        clipping_ = enabled;
        noteDrawChange();
    }
    bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    void onSizeChanged() override;

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_{150, 200, 255};
    uint8_t bgOpacity_ = 100;
    LayerColor* colorLayer_ = nullptr;  // child
    Picture* bgImage_ = nullptr;        // child
    bool clipping_ = false;
};

}  // namespace engine::ui
