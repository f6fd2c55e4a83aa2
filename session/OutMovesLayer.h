// OutMovesLayer: the out-of-moves panel of a normal level: buy five moves (with its glow), the
// free relive by video (shown while a video can be offered, checked every half second), give
// up, the cat and the countdown.
#pragma once

#include "session/_OutMoves.h"

class OutMovesLayer : public _OutMoves {
public:
    // The panel for `level` of `game`; null when it cannot be made.
    static OutMovesLayer* create(GameMain* game, int level);
    using engine::Layer::init;
    bool init(int level);

    void onExit() override;

private:
    OutMovesLayer() = default;
    void checkRelive(float dt);
};
