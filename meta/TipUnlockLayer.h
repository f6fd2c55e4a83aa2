// TipUnlockLayer: the popup that celebrates a gate the player has just reached: a turning
// halo with the feature's icon popping in it, twinkling stars and the feature's description.
// It closes itself after 5 seconds or when the player lifts a finger, and then calls its close
// callback (the map flies the icon to the feature's button).
//
//   auto* tip = TipUnlockLayer::create();
//   tip->setUnlockInfo(*gate);
//   tip->setCloseCallback([this, gate] { levelUnlockCallback(*gate); });
//   map->addChild(tip, 50, MetaScreens::kTagUnlockTip);
#pragma once

#include <functional>
#include <string>

#include "engine/Scene.h"
#include "player/ConfigLeverUnlock.h"

namespace engine {
class Sprite;
namespace ui {
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine

class TipUnlockLayer : public engine::Layer {
public:
    static constexpr float kAutoCloseSeconds = 5;

    // The empty popup (veil, layout, stars, turning halo), autoreleased.
    static TipUnlockLayer* create();

    // Shows gate `info`: its unlock kind's icon and description.
    void setUnlockInfo(const _UnlockInfo& info);
    // Seconds before it closes by itself (0: only on a touch).
    void setAutoClose(float seconds) { autoClose_ = seconds; }
    // Called once when it has closed.
    void setCloseCallback(std::function<void()> callback) { onClose_ = std::move(callback); }

    // Closes it (and calls the close callback) now.
    void close();

    void onEnter() override;

    engine::Sprite* getIcon() const { return icon_; }
    engine::Sprite* getDescription() const { return description_; }

private:
    TipUnlockLayer() = default;
    bool init() override;
    void showIcon(const std::string& path, float scale, float popFactor);
    void showDescription(const std::string& path, bool chinese);

    engine::ui::Layout* layout_ = nullptr;
    engine::ui::Widget* circle_ = nullptr;
    engine::ui::Widget* rewardBg_ = nullptr;
    engine::Sprite* icon_ = nullptr;
    engine::Sprite* description_ = nullptr;
    float autoClose_ = kAutoCloseSeconds;
    bool closed_ = false;
    std::function<void()> onClose_;
};
