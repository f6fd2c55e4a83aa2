// ScreenArt: the pictures of the screens around the board: the home screen, the level map
// and its float layer, the popups (start, locked level, exit, help, about, unlock tips and
// rewards), the loading screen, and the pictures of their animations.
//
// Every picture is drawn in the board's light (from the top left, soft shadows below) with
// the candy palette: cream panels with a raspberry rim, glossy round buttons with white
// icons, gold stars.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/content/Canvas.h"

namespace content {

// ---- Types ----------------------------------------------------------------------------------

using Painter = std::function<void(Canvas&)>;
using PainterTable = std::map<std::string, Painter>;

// One named rectangle of a picture sheet, in pixels from the top left.
struct SheetFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};
// Paints a whole sheet and says where each frame of it is.
using SheetPainter = std::function<void(Canvas&, std::vector<SheetFrame>&)>;

// ---- Registration ---------------------------------------------------------------------------

// The painters of the popups, buttons, icons, the home screen and the loading screen.
void addInterfacePainters(PainterTable& table);
// The painters of the level map: its pages, the button pieces, marker, bubbles and clouds.
void addMapPainters(PainterTable& table);
// The painters of the animals and characters that the screens' animations show.
void addCreaturePainters(PainterTable& table);

// Paints the sheet `plistName` (a ".plist" the manifest lists) into `out` and fills `frames`.
// False when no painter knows it.
bool paintSheet(const std::string& plistName, Canvas& out, std::vector<SheetFrame>& frames);

// ---- Shared recipes -------------------------------------------------------------------------

// The icons of the game's buttons, white unless `color` says otherwise, centred at `c`,
// about `r` in radius.
enum class Icon {
    Heart, Gem, Back, Calendar, Trophy, Checklist, Wheel, GemPlus, Bolt, Flag, Crown, Gear,
    SpeakerOn, SpeakerOff, Question, Info, Cross, Lock, Play, Gift, Bomb, Hammer, Wand, Refresh,
    PlusMoves, Star, Minus, Plus, Sliders,
};
void drawIcon(Canvas& c, Icon icon, Vec2 at, float r, Color color = rgb(255, 255, 255));
// A glossy round candy button of `base` colour filling the canvas, with `icon` on it.
void paintRoundButton(Canvas& c, Color base, Icon icon);
// A glossy pill (rounded bar) of `base` colour filling the canvas.
void paintPill(Canvas& c, Color base, Color dark);

}  // namespace content
