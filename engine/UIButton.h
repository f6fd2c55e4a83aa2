// Button: a widget with a normal, a pressed and a disabled picture and an optional title.
// Pressed, it shows the pressed picture, or (without one) its normal picture grown by the zoom
// scale; disabled, it shows the disabled picture, or its normal picture grey; dimmed (bright
// false), its normal picture grey. Buttons listen to touches from creation.
//
//   auto* ok = ui::Button::create("GUI/common/ok.png", "GUI/common/ok_down.png");
//   ok->addClickEventListener([](Ref*) { ... });
#pragma once

#include "engine/Label.h"
#include "engine/UIPicture.h"
#include "engine/UIWidget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // ---- Pictures ---------------------------------------------------------------------------

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& insets);
    // See ImageView: false lets a set size stretch the pictures.
    void ignoreContentAdaptWithSize(bool ignore);
    // Whether pressing grows the normal picture when there is no pressed picture (default on).
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; updateLook(); }
    bool isPressedActionEnabled() const { return pressedAction_; }
    // How much it grows: 0.1 is 110 %.
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // The picture shown now: 0 normal, 1 pressed, 2 disabled (tests and effects).
    int getShownPicture() const;
    Picture* getNormalRenderer() const { return normal_; }
    Picture* getPressedRenderer() const { return pressed_; }
    Picture* getDisabledRenderer() const { return disabled_; }

    // ---- Title ------------------------------------------------------------------------------

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);
    // The title label, created on first use.
    Label* getTitleRenderer();

protected:
    void onSizeChanged() override;
    void updateLook() override;

private:
    void fitToNormal();

    Picture* normal_ = nullptr;    // children
    Picture* pressed_ = nullptr;
    Picture* disabled_ = nullptr;
    Label* title_ = nullptr;       // child, created on first use
    std::string titleFont_ = "arial";
    float titleSize_ = 20;
    bool adaptToPicture_ = true;
    bool pressedAction_ = true;
    float zoomScale_ = 0.1f;
};

}  // namespace engine::ui
