// LeverPlayLayer: the start popup of a level on the map: the level's number, the stars won so
// far, the goals to collect, a pulsing play button and a close button. Play with energy flies
// an energy heart into the button, puts the loading screen on top and starts the level; with
// no energy it closes and opens the energy shop instead. Starting costs no energy (a level
// takes one only when it is failed or left).
//
//   auto* play = LeverPlayLayer::create(12, false);
//   map->addChild(play, 50, MetaScreens::kTagPlay);
#pragma once

#include "meta/MetaPopup.h"

class LeverPlayLayer : public MetaPopup {
public:
    // The popup for `level`; `showHand` points a hand at the play button after 5 seconds.
    // Autoreleased.
    static LeverPlayLayer* create(int level, bool showHand);

    int getLevel() const { return level_; }
    // Shows `stars` (0 to 3) lit.
    void showStars(int stars);

    // What the play button does (public for the map's next-level flow and tests).
    void onPlay();
    // Replaces the scene with the game screen of the level (normal mode, no gift panel).
    void startLevel();
    // Replaces the scene with the game screen of `level` in normal mode; false (logged) when
    // it cannot be built.
    static bool startGame(int level, bool showGiftPanel);

private:
    LeverPlayLayer() = default;
    bool initPlay(int level, bool showHand);
    void showGoals();
    void flyEnergy();
    void showLoading();

    int level_ = 1;
    engine::ui::Widget* playButton_ = nullptr;
    bool starting_ = false;
};
