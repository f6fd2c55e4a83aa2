// TextArt: words drawn into pictures (the descriptions of unlocked features, the loading
// tips, the end of the map), in the fonts the bitmap fonts are baked from: a bold sans for
// Latin text, the CJK font for everything else.
#pragma once

#include <string>

#include "tools/content/Canvas.h"
#include "tools/content/FontBaker.h"

namespace content {

// ---- Types ----------------------------------------------------------------------------------

struct TextStyle {
    float size = 32;                     // pixel size of the font
    Color top = rgb(255, 255, 255);      // fill at the top of the letters
    Color bottom = rgb(255, 226, 160);   // fill at the bottom
    Color outline = rgb(120, 40, 90);
    float outlineWidth = 3;              // pixels; 0 for none
    float shadow = 0.35f;                // opacity of a soft shadow below; 0 for none
    float lineGap = 1.15f;               // line height as a share of the size
};

// ---- Operations -----------------------------------------------------------------------------

// The fonts to draw with (main sets them from its options before painting).
void setTextFonts(const FontSources& fonts);

// Draws `utf8` (lines cut at '\n') centred on (cx, cy), shrunk to fit `maxWidth` pixels when
// it is wider (0: no limit). False (with a message) when no font can be opened.
bool drawText(Canvas& c, const std::string& utf8, float cx, float cy, const TextStyle& style, float maxWidth = 0);

}  // namespace content
