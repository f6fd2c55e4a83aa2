// OutMovesBossLayer: the out-of-moves panel of a boss level: the boss's blood left, buy five
// moves, the free relive (offered when a video is ready as the panel opens), give up and the
// countdown.
#pragma once

#include "session/_OutMoves.h"

class OutMovesBossLayer : public _OutMoves {
public:
    // The panel for `level` of `game`; null when it cannot be made.
    static OutMovesBossLayer* create(GameMain* game, int level);
    using engine::Layer::init;
    bool init(int level);

    // BitmapLabel_blood; the session copies its own blood text into it.
    engine::ui::TextBMFont* bloodLabel = nullptr;

    void onExit() override;

private:
    OutMovesBossLayer() = default;
};
