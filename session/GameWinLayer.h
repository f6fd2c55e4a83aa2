// GameWinLayer: the win panel: the score counting up, the stars of this play, the best-score
// seal, and the restart, next, menu and close buttons. Building it may open the "level_win"
// interstitial; the session saves the whole result once the panel has raised the best score.
//
// Example (the session, in this order):
//   auto* panel = GameWinLayer::create(game, level);
//   game->addChild(panel, 2, GameMain::TAG_END_PANEL);
//   panel->setScore(score, level);
//   panel->setStarNumber(stars);
#pragma once

#include "engine/Types.h"
#include "session/GameOverLayer.h"

namespace engine::ui {
class ImageView;
}

class GameWinLayer : public GameOverLayer {
public:
    // The panel for `level` of `game`; null when it cannot be made.
    static GameWinLayer* create(GameMain* game, int level);
    using engine::Layer::init;
    bool init(int level);

    // Shows the count-up to `score`, sends the score events and raises the level's best score
    // (the seal shows when this play beat it).
    void setScore(unsigned score, unsigned level);
    // Plays the star animation of 1 to 3 stars, then the seal; other values do nothing.
    void setStarNumber(int stars);

    // Whether a win of `level` opens the "level_win" interstitial: from `startLevel` on, every
    // `intervalLevel` levels.
    static bool opensInterstitial(int level, int startLevel, int intervalLevel);

    bool isNewBest() const { return newBest; }
    int getShownScore() const { return shownScore; }

    void onExit() override;

protected:
    void _widgetInit() override;
    void onClickClose() override;

private:
    GameWinLayer() = default;
    void countUp(float dt);
    void showSeal();

    engine::ui::TextBMFont* scoreLabel = nullptr;
    engine::ui::ImageView* highScoreImage = nullptr;
    bool newBest = false;
    int shownScore = 0;
    int targetScore = 0;
    int countStep = 1;
    int starCount = 0;
    engine::Vec2 starPoint{318, 1045};
};
