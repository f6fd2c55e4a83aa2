// GameFailedLayer: the failure panel: the raining cloud over the cat, the summary of the goals
// (drawn by the session into getCollectBg()), try again and close.
//
// Example:
//   auto* panel = GameFailedLayer::create(game, level);
//   game->addChild(panel, 2, GameMain::TAG_END_PANEL);
#pragma once

#include "session/GameOverLayer.h"

class GameFailedLayer : public GameOverLayer {
public:
    // The panel for `level` of `game`; null when it cannot be made.
    static GameFailedLayer* create(GameMain* game, int level);
    using engine::Layer::init;
    bool init(int level);

protected:
    void _widgetInit() override;
    void onClickClose() override;

private:
    GameFailedLayer() = default;
    void onTryAgain();
};
