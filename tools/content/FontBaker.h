// FontBaker: bitmap fonts in the BMFont text format, baked from TrueType fonts with SDL2_ttf.
//
// Latin glyphs come from a bold sans font, Chinese ones from a CJK font; each glyph is drawn
// with the font's style (gradient fill, outline, drop shadow) onto one page picture beside the
// ".fnt" file.
#pragma once

#include <string>
#include <vector>

namespace content {

// ---- Types ----------------------------------------------------------------------------------

struct FontSources {
    std::string latin;   // a .ttf for ASCII
    std::string cjk;     // a .ttf or .ttc for everything else
};

// ---- Operations -----------------------------------------------------------------------------

// Bakes `fntPath` (and its page) under `outDir` at `pixelSize` in `style` with the given code
// points. False (with a message) when a font cannot be opened or a file cannot be written.
bool bakeFont(const FontSources& fonts, const std::string& outDir, const std::string& fntPath, int pixelSize,
              const std::string& style, const std::vector<char32_t>& codePoints);

// Names of the styles bakeFont knows.
bool isFontStyle(const std::string& style);

// The code points of a UTF-8 text that are not ASCII, in order of appearance.
std::vector<char32_t> nonAsciiCodePoints(const std::string& utf8);

}  // namespace content
