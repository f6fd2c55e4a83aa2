// Pieces: one painter per board picture. Each fills the whole canvas it is given, whatever its
// size, centred.
#pragma once

#include "tools/content/Canvas.h"

namespace content {

// ---- Types ----------------------------------------------------------------------------------

enum class CandyLook { Plain, Highlighted, Cup };

// ---- Candies and collectables ---------------------------------------------------------------

void paintCandy(Canvas& c, int color, CandyLook look);
void paintPaperCandy(Canvas& c, int color, bool highlighted);
void paintGem(Canvas& c);
void paintShard(Canvas& c, int color);            // a bit of a burst candy

// ---- Obstacles ------------------------------------------------------------------------------

void paintIce(Canvas& c);
void paintStone(Canvas& c, int hitsLeft);         // 3 whole, 2 cracked, 1 crumbling
void paintStoneChip(Canvas& c);
void paintGhost(Canvas& c, int recipe, bool fainted);
void paintCannon(Canvas& c);                      // facing right
void paintRope(Canvas& c, bool damaged);          // vertical

// ---- The board ------------------------------------------------------------------------------

void paintCellBackground(Canvas& c, int parity);  // 1 even cells, 2 odd cells
void paintBorder(Canvas& c, bool horizontal);
void paintDimmer(Canvas& c);

// ---- Effects, tools and session pictures ----------------------------------------------------

void paintPlusTile(Canvas& c);
void paintPlusBadge(Canvas& c);
void paintRainbow(Canvas& c);
void paintRainbowRing(Canvas& c);
void paintCrossMark(Canvas& c);
void paintBeam(Canvas& c);
void paintStreak(Canvas& c);
void paintLightning(Canvas& c);
void paintSpark(Canvas& c);
void paintGlow(Canvas& c);
// The toast's body: a round dark pill for nine-slicing.
void paintToastBody(Canvas& c);
// The busy indicator's spinner: a ring of dots fading along the turn.
void paintBusySpinner(Canvas& c);
void paintStar(Canvas& c);
void paintGoalCup(Canvas& c);
void paintHammer(Canvas& c);

}  // namespace content
