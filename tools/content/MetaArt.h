// MetaArt: the pictures of the screens around the level map: the popups' panels, ribbons and
// buttons, the reward icons, the sign-in's day marks, the wheel and its lamp, the task rows,
// the challenge trail, the reward cards, the energy popups and the pictures of their
// animations.
//
// Everything is drawn in the light and outline of the board's pieces, in the candy palette,
// so the screens around the map look like the same game.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/content/Canvas.h"

namespace content {

// ---- Operations -----------------------------------------------------------------------------

// Adds a painter for every picture of the meta screens to `table`, keyed by picture name.
void addMetaPainters(std::map<std::string, std::function<void(Canvas&)>>& table);

}  // namespace content
