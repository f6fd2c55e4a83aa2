// MetaSessionHooks: hands the game screen the screens of this layer that it opens: the gift
// before a level, the offers after a win of a reward level (the video gift box when a video
// can be offered, else the reward cards), the reward popup, the video deck's next reward, the
// out-of-moves offer of a challenge level, the novice tasks' count of won levels, and the
// challenge map it goes back to, and the settings popup of the pause panel. The start-up calls `install` once.
//
// Example: MetaSessionHooks::install();
#pragma once

class MetaSessionHooks {
public:
    // Registers every hook and the challenge map's route.
    static void install();
};
