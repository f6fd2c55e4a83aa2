// SessionArt: the pictures of the game screen and its panels: the backdrops above and below the
// board, the display's panels and buttons, the booster icons, the goal tick and the stars, the
// panels' frames, ribbons and buttons, and the pictures of the end-of-level animations.
//
// Frames and buttons that the layouts stretch are drawn for nine-slicing: round corners of a
// fixed size around an even middle.
#pragma once

#include "tools/content/Canvas.h"

namespace content {

// ---- The screen -----------------------------------------------------------------------------

void paintGameBackdrop(Canvas& c);      // below the board, fading out above it
void paintGameTopBackdrop(Canvas& c);   // behind the display and the cat
void paintCatCushion(Canvas& c);        // where the cat stands
void paintHudPanel(Canvas& c);          // a dark glass panel (nine-slice)
void paintGoalTable(Canvas& c);         // the goal strip's holder (nine-slice)
void paintGemIcon(Canvas& c);
void paintTick(Canvas& c);
void paintPauseButton(Canvas& c);
void paintBloodFrame(Canvas& c);
void paintBloodBar(Canvas& c);
void paintToolBar(Canvas& c);           // the booster bar (nine-slice)
void paintToolButton(Canvas& c, int tool);  // 0 refresh, 1 hammer, 2 colour changer, 3 bomb, 4 +5
void paintPriceTag(Canvas& c);
void paintToolToggle(Canvas& c, bool open);
void paintGiftSign(Canvas& c);
void paintVideoButton(Canvas& c);
void paintLevelStar(Canvas& c, bool earned);

// ---- Panels ---------------------------------------------------------------------------------

void paintPanelFrame(Canvas& c);        // cream panel with a brown rim (nine-slice)
void paintRibbon(Canvas& c);
void paintPillButton(Canvas& c, int colour);  // 0 green, 1 blue, 2 orange (nine-slice)
void paintCloseButton(Canvas& c);
void paintTryAgainButton(Canvas& c);
void paintInsetPanel(Canvas& c);        // the goal summary's holder (nine-slice)
void paintCountdownRing(Canvas& c);

// ---- Animations -----------------------------------------------------------------------------

void paintRainCloud(Canvas& c);
void paintButtonGlow(Canvas& c);

}  // namespace content
