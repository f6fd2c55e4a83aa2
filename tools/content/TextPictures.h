// TextPictures: pictures of words (a lesson's speech, a button's label), rendered from the
// TrueType fonts with SDL2_ttf, in the largest size that fits the picture.
#pragma once

#include <string>

#include "tools/content/Canvas.h"
#include "tools/content/FontBaker.h"

namespace content {

// ---- Operations -----------------------------------------------------------------------------

// Paints `text` ('|' breaks a line; long lines wrap at spaces, or anywhere in Chinese) into
// `out`, centred, in the largest size from 34 pixels (72 for "title") down that fits. `style` is
// "words" (dark letters on nothing, for the lesson panel), "button" (white letters on a green
// button), "badge" (white letters on a violet pill: notices and stamps) or "title" (large gold
// letters with a thick violet rim, for celebrations).
// Text with any character beyond ASCII is set in the CJK font. False (with a message) when the
// font cannot be opened, the style is unknown or the text does not fit even at 12 pixels.
bool paintText(const FontSources& fonts, const std::string& style, const std::string& text, Canvas& out);

// Whether paintText knows `style`.
bool isTextStyle(const std::string& style);

}  // namespace content
