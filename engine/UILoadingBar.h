// LoadingBar: a widget that shows the part of its picture given by a percentage, from the
// left edge (LEFT, the default) or from the right edge (RIGHT).
//
//   auto* blood = ui::Helper::seekWidgetByName<ui::LoadingBar>(root, "ProgressBar_blood");
//   blood->setPercent(100);
#pragma once

#include "engine/Sprite.h"
#include "engine/UIWidget.h"

namespace engine::ui {

enum class LoadingBarDirection { LEFT, RIGHT };

class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    static LoadingBar* create(const std::string& file, TextureResType type, float percent = 0);
    bool init() override;

    // The content size becomes the picture's; a size set afterwards stretches the picture.
    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(LoadingBarDirection direction);
    LoadingBarDirection getDirection() const { return direction_; }
    // The sprite showing the visible part.
    Sprite* getBarRenderer() const { return bar_; }

protected:
    void onSizeChanged() override;
    void updateLook() override;

private:
    void relayout();
    Sprite* bar_ = nullptr;  // child
    RefPtr<SpriteFrame> frame_;
    float percent_ = 100;
    LoadingBarDirection direction_ = LoadingBarDirection::LEFT;
};

}  // namespace engine::ui
