// Painters: the board's pictures, each drawn from shapes into a canvas of the size the manifest
// gives for it.
//
// Candies come in six colours and six shapes (green hexagon, red heart, blue drop, purple
// diamond, yellow star, orange ball), so a player who cannot tell the colours apart can still
// play by shape. Every picture is drawn in the same light: from the top left, with a dark
// outline, a soft shadow below and a glossy highlight.
#pragma once

#include <string>
#include <vector>

#include "tools/content/Canvas.h"

namespace content {

// ---- Operations -----------------------------------------------------------------------------

// Paints the picture the game knows as `name` (a path such as "images/candy/guo(2).png") into
// `out`. False when no painter knows the name.
bool paintPicture(const std::string& name, Canvas& out);

// Every picture name a painter knows, for messages.
std::vector<std::string> knownPictureNames();

// A board mock-up with every piece on the cell backgrounds and inside the frame, for looking at
// the pictures together; `pictureDir` is where the generated pictures are.
Canvas contactSheet(const std::string& pictureDir);

}  // namespace content
