// GamePauseLayer: the pause panel: restart (not in a challenge), back to the map, resume.
// Each button reports itself as an item used (7, 8, 9) and as "stop_1" to "stop_3" under the
// level's key ("level_12", "level_delicious_3"). "Button_settings" opens the settings popup over
// the panel (SessionHooks::settingsPanel), on the game screen with tag kSettingsTag.
#pragma once

#include <string>

#include "engine/Scene.h"

class GameMain;
namespace engine::ui {
class Layout;
}

class GamePauseLayer : public engine::Layer {
public:
    // The tag of the settings popup on the game screen.
    static constexpr int kSettingsTag = 18;
    // The panel for `level` of `game`; null when it cannot be made.
    static GamePauseLayer* create(GameMain* game, int level);
    using engine::Layer::init;
    bool init(int level);

    void onExit() override;

private:
    GamePauseLayer() = default;
    void bind(const std::string& name, const char* item, int stop, void (GamePauseLayer::*action)());
    void onRestart();
    void onBack();
    void onResume();
    void onSettings();

    GameMain* game = nullptr;
    engine::ui::Layout* layoutRoot = nullptr;
    int level = 0;
};
