// GameOverLayer: what the win and the failure panels share: their layout opened with the pop-up
// animation, the level label, the close button, and switching the game screen's pause button
// off while they are on show. Buttons act on release.
//
// Example: the failure panel.
//   auto* panel = GameFailedLayer::create(game, 12);
//   game->addChild(panel, 2, GameMain::TAG_END_PANEL);
#pragma once

#include <functional>
#include <string>

#include "engine/Scene.h"

class GameMain;
namespace engine {
class Touch;
namespace ui {
class Layout;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

class GameOverLayer : public engine::Layer {
public:
    // Stores the level and writes it into BitmapLabel_lever.
    void setLever(int level);
    int getLever() const { return level; }
    // The holder of the failed level's goal summary (Image_bg_collects), or null.
    engine::ui::Widget* getCollectBg() const;
    engine::ui::Layout* getLayoutRoot() const { return layoutRoot; }

    void onEnter() override;
    void onExit() override;

protected:
    GameOverLayer() = default;
    // Loads `layoutFile` (or the stand-in `fallback`), adds it with the open animation, then
    // runs _widgetInit.
    bool initPanel(GameMain* game, int level, const std::string& layoutFile, const char* fallback);

    // Looks up Panel_root, BitmapLabel_lever and Button_close; panels extend it.
    virtual void _widgetInit();
    // Button_close was released.
    virtual void onClickClose() {}
    // Calls `action` when `name` (under Panel_root) is released; the widget, or null.
    engine::ui::Widget* onRelease(const std::string& name, std::function<void()> action);

    GameMain* game = nullptr;  // the screen this panel is a child of
    engine::ui::TextBMFont* levelLabel = nullptr;
    engine::ui::Widget* panelRoot = nullptr;
    engine::ui::Layout* layoutRoot = nullptr;
    int level = 0;
};
