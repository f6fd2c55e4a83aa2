// GameMain: the screen on which one level is played, from its start on a map until the player
// leaves it (screen kind 3). The level map and the challenge map build it, set its mode and put
// it on show:
//   GameMain* game = GameMain::create(false, 12);
//   game->setLeversMode(0);
//   engine::Director::getInstance()->replaceScene(MainLayer::createScene(game));
#pragma once

#include "common/MainLayer.h"

// ---- Types ----------------------------------------------------------------------------------

// Which run a level belongs to: the normal levels of the level map, or the challenge levels.
enum LeversMode { LEVERS_MODE_NORMAL = 0, LEVERS_MODE_CHALLENGE = 1 };

// ---- The game screen ------------------------------------------------------------------------

class GameMain : public MainLayer {
public:
    // The screen for `level` in mode 0, autoreleased; null when it cannot be built.
    // `showGiftPanel` shows the pre-level gift panel instead of the start banner.
    static GameMain* create(bool showGiftPanel, int level);

    // Sets the mode before the screen is put on show.
    void setLeversMode(int mode);
    int getLeversMode() const { return leversMode; }
    int getLevel() const { return level; }

    int Tag() override { return 3; }
    void handleMessage(int what, int param1, int param2, engine::Ref* obj) override {}

protected:
    GameMain() = default;
    bool init(bool showGiftPanel, int level);

    int level = 1;
    int leversMode = LEVERS_MODE_NORMAL;
    bool showGiftPanel = false;
};
