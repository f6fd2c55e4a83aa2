// OutMovesCpoyDlicLayer: the out-of-moves offer inside a challenge level: a strip of the run's
// levels with the cat over the one being played, and five more moves for 38 gems (gem order 5;
// the game screen adds the moves when it hears the order). Closing it gives the level up,
// which ends the run. Panel name: out_moves_cpoy_dlic.
//
// Example (the game screen):
//   addChild(OutMovesCpoyDlicLayer::create(level, [this] { giveUp(); }), 30);
#pragma once

#include <functional>

#include "meta/MetaPopup.h"

class OutMovesCpoyDlicLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_OutMoves_Cpoy_%d.json";
    static constexpr int kOrder = 5;
    static constexpr int kStages = 5;

    // The offer in challenge level `level`; `onGiveUp` runs when the player closes it.
    static OutMovesCpoyDlicLayer* create(int level, std::function<void()> onGiveUp);

    // The first level the strip shows, and the place (1 to 5) of `level` in it.
    static int windowStart(int level);
    static int placeInWindow(int level);

    // "Button_buy": gem order 5; bought, the offer closes and the level goes on.
    void buy();
    // "Button_close": the level is given up.
    void giveUp();

private:
    OutMovesCpoyDlicLayer() = default;
    bool initWith(int level, std::function<void()> onGiveUp);
    void buildStrip();

    int level_ = 1;
    std::function<void()> onGiveUp_;
};
