/*
 * Turns text into child sprites of a label in one of two ways. A bitmap font gives one pooled
 * sprite per drawn character, cut from the font's page textures; a TrueType or system font is
 * rasterized through FreeType into a single picture shown by one sprite. Creators and setters
 * store their values and run updateContent, which hides the old result and rebuilds it from the
 * fields. Both ways share the UTF-8 decoding, the line breaking and the alignment helpers. Parsed
 * bitmap fonts and opened faces live in global caches shared by the labels, with no lock around
 * them, so labels and cache purges belong on one thread.
 */
#include "engine/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {
namespace {

constexpr const char* kTag = "label";

// Keyed by the file name as given. A null value stands for a font that could not be loaded, so a
// hit still has to be checked.
std::unordered_map<std::string, std::shared_ptr<const BMFontConfiguration>> gBMFonts;
std::set<std::string> gLoggedFonts;  // fonts already logged as missing or broken
std::string gSystemFontPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// The set is keyed by the name alone: a second failure of the same font, even for another reason,
// stays silent until BMFontConfiguration::purgeCache empties the set.
void logFontOnce(const std::string& name, const char* what) {
    if (gLoggedFonts.insert(name).second) logWarn(kTag, "%s font '%s'; the label shows nothing", what, name.c_str());
}

// ---- Line breaking ----------------------------------------------------------------------------

bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Chinese, Japanese and Korean characters, and their punctuation: a line may break on either side.
bool isCJK(uint32_t c) {
    // The wide space 0x3000 falls in the first range, so it counts both as a space and as CJK;
    // breakLines tests for spaces separately where the difference matters.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Holds indices rather than characters, so that layoutBMFont can record in letterOfChar_ which
// sprite belongs to which character of the text.
struct Line {
    std::vector<int> chars;  // indices into the text, trailing spaces dropped
    float width = 0;
};

// Splits `text` into lines at "\n" and, with maxWidth > 0, where the next character would pass
// maxWidth: after the last space or beside a CJK character of the line, else before the character.
// `advance(prev, c)` is the pen movement of c after prev (0 for none).
template <typename Advance>
std::vector<Line> breakLines(const std::u32string& text, float maxWidth, Advance advance) {
    // There is a line from the start, so empty text gives one empty line, and a "\n" at the end of
    // the text gives an empty last line.
    std::vector<Line> lines(1);
    // Drops the trailing spaces, then adds the advances up afresh from prev 0. The running pen
    // can't serve as the width, because it counts those spaces and may include characters carried
    // to the next line.
    auto measure = [&](Line& line) {
        while (!line.chars.empty() && isSpace(text[line.chars.back()])) line.chars.pop_back();
        float w = 0;
        uint32_t prev = 0;
        for (int i : line.chars) {
            w += advance(prev, text[i]);
            prev = text[i];
        }
        line.width = w;
    };
    float pen = 0;
    uint32_t prev = 0;
    size_t lastBreak = 0;  // a break may come before line.chars[lastBreak] (0: none)
    bool wrapped = false;  // the current line began at a wrap
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c == '\n') {
            measure(lines.back());
            lines.emplace_back();
            pen = 0, prev = 0, lastBreak = 0, wrapped = false;
            continue;
        }
        float adv = advance(prev, c);
        // A line needs at least one character before it can wrap, so a character wider than
        // maxWidth still gets a line instead of looping or vanishing. Spaces may run past the
        // limit, since measure drops them at the end of a line.
        if (maxWidth > 0 && !lines.back().chars.empty() && pen + adv > maxWidth && !isSpace(c)) {
            // Break before c when it is CJK or nothing earlier allows a break; else carry the word.
            Line& line = lines.back();
            // With advances of 10 and maxWidth 50, "ab cdef" reaches pen 50 after d. At e,
            // lastBreak is 3 (after the space), so the line keeps "ab" with width 20, "cd" moves
            // down with pen 20, and e and f follow it to give "cdef".
            size_t cut = lastBreak > 0 && !isCJK(c) ? lastBreak : line.chars.size();
            Line next;
            next.chars.assign(line.chars.begin() + static_cast<long>(cut), line.chars.end());
            line.chars.resize(cut);
            measure(line);
            while (!next.chars.empty() && isSpace(text[next.chars.front()])) next.chars.erase(next.chars.begin());
            // This may reallocate the vector, so `line` must not be used past this point.
            lines.push_back(std::move(next));
            // The carried characters came after the last allowed break, so none of them offers a
            // new one and lastBreak starts at 0. The pen is measured again from the line start,
            // without the kerning against the character left behind.
            pen = 0, prev = 0, lastBreak = 0, wrapped = true;
            for (int k : lines.back().chars) {
                pen += advance(prev, text[k]);
                prev = text[k];
            }
            // The character before c may have changed with the wrap, and its kerning with it.
            adv = advance(prev, c);
        }
        Line& line = lines.back();
        // Only wrapped lines lose their leading spaces; an indent at the start of the text or
        // after "\n" is kept.
        if (isSpace(c) && line.chars.empty() && wrapped) continue;  // no space at the start of a wrapped line
        // Allows a break between a Latin word and the CJK character after it; the assignment after
        // the push allows one behind the character.
        if (isCJK(c) && !line.chars.empty()) lastBreak = line.chars.size();
        line.chars.push_back(static_cast<int>(i));
        pen += adv;
        prev = c;
        if (isSpace(c) || isCJK(c)) lastBreak = line.chars.size();
    }
    measure(lines.back());
    return lines;
}

// Offset of the line's left edge in the box: a line of 60 in a box of 100 starts at 20 centred and
// at 40 on the right. A line wider than its box gives a negative offset and sticks out.
float alignX(TextHAlignment h, float boxWidth, float lineWidth) {
    switch (h) {
        case TextHAlignment::CENTER: return (boxWidth - lineWidth) / 2;
        case TextHAlignment::RIGHT: return boxWidth - lineWidth;
        default: return 0;
    }
}

// The top of a text block of `blockHeight` in a box of `boxHeight`, y up.
float alignTop(TextVAlignment v, float boxHeight, float blockHeight) {
    // A block of 40 in a box of 100 has its top at 70 centred (it spans 30 to 70), at 40 on the
    // bottom and at 100 on top.
    switch (v) {
        case TextVAlignment::CENTER: return (boxHeight + blockHeight) / 2;
        case TextVAlignment::BOTTOM: return blockHeight;
        default: return boxHeight;
    }
}

// The pixel size a TrueType face is opened at for `fontSize`: 1 to kMaxFontSize, 12 for a
// size that is not a number. Logged when the size was brought within.
int pixelSizeOf(float fontSize) {
    // Must come before the rounding, as std::lround has no defined result for infinity or NaN.
    // Both end up here.
    if (!std::isfinite(fontSize)) {
        logWarn(kTag, "font size is not a number; drawn at 12 pixels");
        return 12;
    }
    if (fontSize > Label::kMaxFontSize) {
        logWarn(kTag, "font size %g is above %g; drawn at %g pixels", fontSize, Label::kMaxFontSize, Label::kMaxFontSize);
        return static_cast<int>(Label::kMaxFontSize);
    }
    // Zero, negative sizes and fractions that round to 0 open at 1 pixel.
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

// Whole pixels covering `length` points, kept within what fits a picture side twice over (a
// larger text area is refused by its caller).
int64_t pixelsOf(float length) {
    const float limit = 2.0f * kMaxPictureSide;
    // Written as a negated comparison so that NaN, which compares false with everything, takes the
    // limit too and never reaches the integer cast.
    if (!(length < limit)) return static_cast<int64_t>(limit);
    return static_cast<int64_t>(std::ceil(length));
}

// ---- BMFont text format -----------------------------------------------------------------------

// "key=value key="quoted value"" into a map.
std::unordered_map<std::string, std::string> parseFields(const std::string& line) {
    // Reads pairs such as `id=0 file="my font.png"`; a quoted value may hold spaces but no escaped
    // quotes. A key that comes twice keeps its last value.
    std::unordered_map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        // A word without "=" is dropped. The index then rests on a space or the end of the line,
        // so the loop still moves on.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line; the index then passes the
            // end, which stops the loop.
            if (end == std::string::npos) end = line.size();
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            value = line.substr(start, i - start);
        }
        out[key] = value;
    }
    return out;
}

// True only when the whole value is a decimal integer. `out` may be written even on false: "12px"
// leaves 12 in it, so callers must look at the result first.
bool number(const std::unordered_map<std::string, std::string>& f, const char* key, long& out) {
    auto it = f.find(key);
    if (it == f.end() || it->second.empty()) return false;
    char* end = nullptr;
    out = std::strtol(it->second.c_str(), &end, 10);
    return end && *end == '\0';
}

// Values that are not whole integers, such as "12.5", give the fallback, not a rounded number.
float numberOr(const std::unordered_map<std::string, std::string>& f, const char* key, float fallback) {
    long v = 0;
    return number(f, key, v) ? static_cast<float>(v) : fallback;
}

// Keeps the slash so that a page name can be appended directly: "fonts/a.fnt" gives "fonts/". A
// bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- TrueType -----------------------------------------------------------------------------------

// One glyph as coverage (0-255), rows from the top; `left` and `top` place its top left from the
// pen on the baseline (y up).
struct GlyphBitmap {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// A face at one pixel size, with the glyphs drawn so far.
struct TTFFont {
    // Released by TTFCache::clear, not by this struct; erasing a font from the cache any other way
    // would leak its face.
    FT_Face face = nullptr;
    int ascent = 0;    // pixels above the baseline
    int lineSkip = 0;  // pixels from one baseline to the next
    std::unordered_map<uint32_t, int> advances;                   // glyph index -> pixels
    std::map<std::pair<uint32_t, int>, GlyphBitmap> bitmaps;     // (glyph index, outline) -> picture

    // A tab is drawn and measured as a space. A character the face lacks gives index 0, the face's
    // own glyph for unknown characters.
    uint32_t glyphIndex(uint32_t c) const { return FT_Get_Char_Index(face, c == '\t' ? ' ' : c); }

    // The pen movement of code point c after prev (0 for none), kerning included.
    float advance(uint32_t prev, uint32_t c) {
        uint32_t g = glyphIndex(c);
        float kern = 0;
        if (prev && FT_HAS_KERNING(face)) {
            FT_Vector k{};
            // FreeType counts in 1/64 pixel; adding 32 before the shift rounds to the nearest
            // pixel, so 100 (about 1.56) becomes 2. A failed lookup leaves the kerning at 0.
            if (FT_Get_Kerning(face, glyphIndex(prev), g, FT_KERNING_DEFAULT, &k) == 0)
                kern = static_cast<float>((k.x + 32) >> 6);
        }
        // Only the plain advance is cached, since kerning depends on the pair. A glyph that fails
        // to load is remembered with advance 0.
        auto it = advances.find(g);
        if (it == advances.end()) {
            int adv = 0;
            if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT) == 0) adv = static_cast<int>((face->glyph->advance.x + 32) >> 6);
            it = advances.emplace(g, adv).first;
        }
        return static_cast<float>(it->second) + kern;
    }

    // The glyph's picture, stroked `outline` pixels wide when above 0 (empty when it cannot be drawn).
    const GlyphBitmap& bitmap(uint32_t glyph, int outline, FT_Library library) {
        auto key = std::make_pair(glyph, outline);
        auto it = bitmaps.find(key);
        if (it != bitmaps.end()) return it->second;
        // The entry is made before drawing, so a glyph that fails stays cached as an empty picture
        // and is not tried again. References into a std::map survive later insertions, which lets
        // renderTTF hold one glyph's picture while it asks for another.
        GlyphBitmap& out = bitmaps[key];
        FT_Glyph image = nullptr;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &image) != 0) return out;
        // Only vector glyphs can be stroked; a glyph stored as a bitmap in the face keeps its
        // plain shape.
        if (outline > 0 && image->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Stroker stroker = nullptr;
            if (FT_Stroker_New(library, &stroker) == 0) {
                // The radius is in 1/64 pixel, so the stroke reaches `outline` pixels to each side
                // of the contour.
                FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                               FT_STROKER_LINEJOIN_ROUND, 0);
                // The last argument frees the unstroked glyph and puts the new one in `image`, so
                // one FT_Done_Glyph at the end is enough. The same holds for the bitmap conversion
                // below.
                FT_Glyph_Stroke(&image, stroker, 1);
                FT_Stroker_Done(stroker);
            }
        }
        if (FT_Glyph_To_Bitmap(&image, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bm = reinterpret_cast<FT_BitmapGlyph>(image);
            const FT_Bitmap& b = bm->bitmap;
            out.left = bm->left;
            out.top = bm->top;
            out.width = static_cast<int>(b.width);
            out.height = static_cast<int>(b.rows);
            out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
            for (int y = 0; y < out.height; ++y) {
                // Rows are `pitch` bytes apart, which can be more than the width because of
                // padding.
                const unsigned char* row = b.buffer + static_cast<long>(y) * b.pitch;
                for (int x = 0; x < out.width; ++x) {
                    // One-bit pictures pack eight pixels to a byte, leftmost in the highest bit: x
                    // = 10 reads bit 5 of byte 1. They become 0 or 255 so that later steps see
                    // only coverage.
                    uint8_t v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                                                   : row[x];
                    out.coverage[static_cast<size_t>(y) * out.width + x] = v;
                }
            }
        }
        FT_Done_Glyph(image);
        return out;
    }
};

// Owns the FreeType library and the opened faces, one TTFFont for each path and pixel size.
// Pointers from open are borrowed and die with clear, so renderTTF asks again on each run instead
// of keeping one.
struct TTFCache {
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTFFont>> fonts;
    ~TTFCache() { clear(); }
    // Faces go before the library, because closing the library frees whatever faces it still has
    // and FT_Done_Face would then touch freed memory. The cache can be used again afterwards: open
    // starts the library anew.
    void clear() {
        for (auto& [key, font] : fonts)
            if (font) FT_Done_Face(font->face);
        fonts.clear();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
    }
    // Null on failure. Failures are not cached, so the next layout tries the file again, though
    // logFontOnce reports it once.
    TTFFont* open(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second.get();
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            logError(kTag, "cannot start the TrueType renderer");
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {  // a collection (.ttc): its first face
            logFontOnce(path, "cannot open");
            return nullptr;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
            // The face is not in the map yet, so clear would never find it.
            FT_Done_Face(face);
            logFontOnce(path, "cannot size");
            return nullptr;
        }
        auto font = std::make_unique<TTFFont>();
        font->face = face;
        // Metrics from the design units scaled to the size, rounded up to whole pixels; bitmap
        // faces give theirs directly.
        auto pixelsUp = [](FT_Long v) { return static_cast<int>(((v + 63) & -64) / 64); };
        const FT_Size_Metrics& m = face->size->metrics;
        if (FT_IS_SCALABLE(face)) {
            // The scaled values are in 1/64 pixel and round up so that tall glyphs are not cut:
            // 1000 (about 15.6 pixels) becomes 16.
            font->ascent = pixelsUp(FT_MulFix(face->ascender, m.y_scale));
            font->lineSkip = pixelsUp(FT_MulFix(face->height, m.y_scale));
        } else {
            font->ascent = pixelsUp(m.ascender);
            font->lineSkip = pixelsUp(m.height);
        }
        // A face that reports no height would otherwise put all its lines on the same baseline.
        font->lineSkip = std::max(1, font->lineSkip);
        TTFFont* raw = font.get();
        fonts[key] = std::move(font);
        return raw;
    }
};
TTFCache gTTF;

// Tells a font file from a family name for renderTTF. The ending is compared in lower case, so
// "A.TTF" counts as a file.
bool isFontFileName(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        if (name.size() < e.size()) return false;
        std::string tail = name.substr(name.size() - e.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return std::tolower(ch); });
        return tail == e;
    };
    return ends(".ttf") || ends(".ttc") || ends(".otf");
}

// Adds a glyph's coverage to `dst` (w x h) with its top left at (x, y), keeping the larger value.
void stamp(std::vector<uint8_t>& dst, int w, int h, const GlyphBitmap& g, int x, int y) {
    for (int gy = 0; gy < g.height; ++gy) {
        int dy = y + gy;
        // Ink outside the picture is cut off here, which is what happens to text larger than fixed
        // dimensions.
        if (dy < 0 || dy >= h) continue;
        for (int gx = 0; gx < g.width; ++gx) {
            int dx = x + gx;
            if (dx < 0 || dx >= w) continue;
            uint8_t& d = dst[static_cast<size_t>(dy) * w + dx];
            // Neighbouring glyphs and outlines may overlap; the maximum keeps the shared pixels
            // within 255 and does not darken soft edges by adding them.
            d = std::max(d, g.coverage[static_cast<size_t>(gy) * g.width + gx]);
        }
    }
}

}  // namespace

// ---- UTF-8 --------------------------------------------------------------------------------------

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a byte that can't start a character,
        // such as a stray continuation byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E4 B8 AD gives 4, then 0x138, then 0x4E2D.
        uint32_t c = extra <= 0 ? b : b & (0x3F >> extra);
        // A sequence cut off by the end of the text is refused before its bytes are read.
        bool ok = extra >= 0 && i + extra < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(text[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            // Steps over one byte only, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out += static_cast<char32_t>(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// ---- BMFontConfiguration ------------------------------------------------------------------------

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::parse(const std::string& text, const std::string& name) {
    auto font = std::make_shared<BMFontConfiguration>();
    font->file = name;
    std::string folder = folderOf(name);
    bool sawCommon = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a "\r" that would otherwise stick to the last value
        // and make a number fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t sp = line.find_first_of(" \t");
        // The kind is compared as a whole word, so the "chars" and "kernings" count lines don't
        // pass for "char" and "kerning"; lines of other kinds are ignored.
        std::string kind = line.substr(0, sp);
        auto fields = parseFields(sp == std::string::npos ? std::string() : line.substr(sp));
        if (kind == "common") {
            font->lineHeight = numberOr(fields, "lineHeight", 0);
            // Falls back to the line height, so lineHeight has to be read first.
            font->base = numberOr(fields, "base", font->lineHeight);
            sawCommon = true;
        } else if (kind == "page") {
            long id = 0;
            auto file = fields.find("file");
            // The range check also bounds the resize below, so a wild id in the file can't ask for
            // a huge vector.
            if (!number(fields, "id", id) || id < 0 || id > 255 || file == fields.end()) continue;
            // Pages may come in any order; a skipped id leaves an empty name in its slot.
            if (font->pages.size() <= static_cast<size_t>(id)) font->pages.resize(id + 1);
            // Page files are named relative to the font file's folder unless they start with "/".
            font->pages[id] = !file->second.empty() && file->second[0] == '/' ? file->second : folder + file->second;
        } else if (kind == "char") {
            long id = 0;
            if (!number(fields, "id", id) || id < 0) continue;
            BMFontGlyph g;
            g.rect = Rect(numberOr(fields, "x", 0), numberOr(fields, "y", 0), numberOr(fields, "width", 0),
                          numberOr(fields, "height", 0));
            g.xOffset = numberOr(fields, "xoffset", 0);
            g.yOffset = numberOr(fields, "yoffset", 0);
            g.xAdvance = numberOr(fields, "xadvance", 0);
            long page = 0;
            // No page field is page 0; a page number that is no page draws nothing.
            g.page = !number(fields, "page", page) ? 0 : page >= 0 && page <= 255 ? static_cast<int>(page) : -1;
            font->glyphs[static_cast<uint32_t>(id)] = g;
        } else if (kind == "kerning") {
            long first = 0, second = 0, amount = 0;
            // All three numbers are needed; an incomplete kerning line is skipped without spoiling
            // the font.
            if (number(fields, "first", first) && number(fields, "second", second) && number(fields, "amount", amount))
                font->kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = static_cast<float>(amount);
        }
    }
    // Without a line height lines would stack on each other, and without a page there is nothing
    // to draw from. Missing glyphs are no reason to refuse.
    if (!sawCommon || font->lineHeight <= 0 || font->pages.empty()) {
        logWarn(kTag, "'%s' is not a bitmap font (no common line, line height or page)", name.c_str());
        return nullptr;
    }
    return font;
}

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::load(const std::string& file) {
    if (file.empty()) return nullptr;  // no font chosen yet
    auto it = gBMFonts.find(file);
    if (it != gBMFonts.end()) return it->second;
    std::shared_ptr<const BMFontConfiguration> font;
    auto* files = FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        logFontOnce(file, "missing bitmap");
    } else {
        font = parse(files->getStringFromFile(file), file);
        if (!font) logFontOnce(file, "broken bitmap");
    }
    gBMFonts[file] = font;  // a missing font is remembered too, so it is looked for once
    return font;
}

// Labels share ownership of their font, so those on show keep working; the next load reads the
// file again. The log set covers TrueType fonts too, so their failures are reported anew as well.
void BMFontConfiguration::purgeCache() {
    gBMFonts.clear();
    gLoggedFonts.clear();
}

// The pointer leads into this configuration's map and is good only while the configuration lives.
// Null means the font has no such character.
const BMFontGlyph* BMFontConfiguration::glyph(uint32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

float BMFontConfiguration::kerningAmount(uint32_t first, uint32_t second) const {
    // Called for each pair during measuring and layout, so fonts without kerning skip the lookup.
    if (kerning.empty()) return 0;
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
}

// ---- Label: creation ------------------------------------------------------------------------------

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    // The text is drawn by child sprites, so the label's own colour and opacity show only when
    // they are passed down.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Label::~Label() = default;

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    auto* label = new Label();
    label->autorelease();
    // The fields are set directly instead of through the setters, so the layout runs once, at the
    // end.
    label->kind_ = Kind::BMFONT;
    label->fontName_ = fntFile;
    label->bmFont_ = BMFontConfiguration::load(fntFile);
    label->text_ = text;
    label->hAlign_ = hAlign;
    label->maxLineWidth_ = maxLineWidth;
    label->updateContent();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createTrueType(Kind::TTF, text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createTrueType(Kind::SYSTEM, text, fontName, fontSize, dimensions, hAlign, vAlign);
}

// Shared by the TTF and system creators; the kind matters later, when renderTTF decides which file
// to open.
Label* Label::createTrueType(Kind kind, const std::string& text, const std::string& font, float fontSize,
                             const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->autorelease();
    label->kind_ = kind;
    label->fontName_ = font;
    label->fontSize_ = fontSize;
    label->text_ = text;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->updateContent();
    return label;
}

// Labels already drawn keep their picture; the new path counts from their next updateContent.
void Label::setSystemFontPath(const std::string& path) { gSystemFontPath = path; }
const std::string& Label::getSystemFontPath() { return gSystemFontPath; }

// Labels hold no pointer into the face cache, so their pictures stay; the next TrueType layout
// opens its face again.
void Label::purgeFontCache() {
    gTTF.clear();
    BMFontConfiguration::purgeCache();
}

// ---- Label: setters --------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateContent();
}

void Label::setBMFontFilePath(const std::string& fntFile) {
    if (kind_ == Kind::BMFONT && fntFile == fontName_) return;
    kind_ = Kind::BMFONT;
    fontName_ = fntFile;
    bmFont_ = BMFontConfiguration::load(fntFile);
    updateContent();
}

void Label::setTTFFont(const std::string& fontFile, float fontSize) {
    // Runs the layout even when nothing changed, unlike setString. The bitmap font is let go, as
    // this kind no longer uses it.
    kind_ = Kind::TTF;
    fontName_ = fontFile;
    fontSize_ = fontSize;
    bmFont_.reset();
    updateContent();
}

void Label::setSystemFontName(const std::string& name) {
    // A bitmap label ignores the name, while a TTF label turns into a system one and gains the
    // fallback to the system font.
    if (kind_ == Kind::BMFONT) return;
    kind_ = Kind::SYSTEM;
    fontName_ = name;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    if (kind_ != Kind::BMFONT) updateContent();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    if (h == hAlign_) return;
    hAlign_ = h;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    if (v == vAlign_) return;
    vAlign_ = v;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    // Has an effect only while dimensions_.width is 0 or less; a set width decides the wrapping in
    // both layouts.
    maxLineWidth_ = width;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // A side of 0 or less means that side fits the text.
    dimensions_ = Size(width, height);
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    // The colour is baked into the TrueType picture, so it has to be drawn again. For a bitmap
    // font the value is only stored.
    if (kind_ != Kind::BMFONT) updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    outlineSize_ = std::max(0, size);
    if (kind_ != Kind::BMFONT) updateContent();
}

// Passes the current colour back so that only the size drops to 0.
void Label::disableEffect() { enableOutline(outlineColor_, 0); }

// For TrueType this is the outcome of the last renderTTF, which each creator and font setter runs.
bool Label::hasFont() const { return kind_ == Kind::BMFONT ? bmFont_ != nullptr : ttfFound_; }

float Label::getLineHeight() const {
    if (kind_ == Kind::BMFONT) return bmFont_ ? bmFont_->lineHeight : 0;
    // An estimate from the font size, 24 giving 29; the drawn lines are spaced by the face's own
    // lineSkip instead.
    return fontSize_ > 0 ? std::ceil(fontSize_ * 1.2f) : 0;
}

// The index counts code points, not bytes. Null for an index out of range, for a character without
// a sprite (a line break, a space dropped at a wrap, an unknown glyph), and throughout for
// TrueType text, where letterOfChar_ is empty.
Sprite* Label::getLetter(int index) {
    if (index < 0 || static_cast<size_t>(index) >= letterOfChar_.size()) return nullptr;
    int slot = letterOfChar_[index];
    return slot < 0 ? nullptr : letterPool_[slot];
}

// ---- Label: layout ----------------------------------------------------------------------------------

void Label::clearLetters() {
    // Sprites are hidden rather than removed, so the pool can be reused at the next layout without
    // creating them again.
    for (Sprite* s : letterPool_) s->setVisible(false);
    letterOfChar_.clear();
    if (textSprite_) textSprite_->setVisible(false);
}

// Hiding comes first because both layouts return early when there is no font or nothing to draw,
// and the old text must not stay on show then.
void Label::updateContent() {
    clearLetters();
    if (kind_ == Kind::BMFONT)
        layoutBMFont();
    else
        renderTTF();
}

void Label::layoutBMFont() {
    std::u32string chars = utf8ToUtf32(text_);
    // One entry per character, -1 until a sprite is assigned, so characters that are skipped need
    // no further care.
    letterOfChar_.assign(chars.size(), -1);
    if (!bmFont_) {
        numLines_ = 0;
        setContentSize(dimensions_);
        return;
    }
    const BMFontConfiguration& font = *bmFont_;
    // Must move the pen exactly as the placing loop below does, or the widths and the alignment
    // would not match the sprites. A character without a glyph adds no advance, but its kerning
    // counts in both places.
    auto advance = [&](uint32_t prev, uint32_t c) {
        const BMFontGlyph* g = font.glyph(c);
        return (g ? g->xAdvance : 0) + (prev ? font.kerningAmount(prev, c) : 0);
    };
    float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    // breakLines would return one empty line for empty text; an empty label should have no lines
    // and no height of its own.
    std::vector<Line> lines = chars.empty() ? std::vector<Line>() : breakLines(chars, wrap, advance);
    numLines_ = static_cast<int>(lines.size());

    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    float blockHeight = font.lineHeight * static_cast<float>(lines.size());
    Size box(dimensions_.width > 0 ? dimensions_.width : widest, dimensions_.height > 0 ? dimensions_.height : blockHeight);
    setContentSize(box);
    float top = alignTop(vAlign_, box.height, blockHeight);

    size_t used = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = alignX(hAlign_, box.width, line.width);
        // With a line height of 30, two lines centred in a box of 100 have their block top at 80,
        // so the lines start at 80 and 50.
        float lineTop = top - font.lineHeight * static_cast<float>(li);
        float pen = 0;
        uint32_t prev = 0;
        for (int ci : line.chars) {
            uint32_t c = chars[ci];
            const BMFontGlyph* g = font.glyph(c);
            if (prev) pen += font.kerningAmount(prev, c);
            prev = c;
            if (!g) continue;
            // Glyphs without a picture, such as a space, or with an unknown page get no sprite but
            // still advance the pen below.
            if (g->rect.size.width > 0 && g->rect.size.height > 0 && g->page >= 0 &&
                static_cast<size_t>(g->page) < font.pages.size()) {
                Texture2D* page = TextureCache::getInstance()->addImage(font.pages[g->page]);
                // The pool grows only when this layout needs more sprites than any before it; they
                // are children of the label, which keeps them alive.
                if (used == letterPool_.size()) {
                    Sprite* s = Sprite::createWithTexture(page, g->rect);
                    s->setAnchorPoint({0, 0});
                    addChild(s);
                    letterPool_.push_back(s);
                }
                Sprite* s = letterPool_[used];
                // A reused sprite still carries the page and rectangle of an earlier character, so
                // both are set each time.
                s->setTexture(page);
                s->setTextureRect(g->rect);
                // yOffset counts down from the line's top to the glyph's top, while the sprite is
                // anchored at its bottom left. With lineTop 80, yOffset 5 and height 20 it sits at
                // y 55.
                s->setPosition(x + pen + g->xOffset, lineTop - g->yOffset - g->rect.size.height);
                s->setVisible(true);
                letterOfChar_[ci] = static_cast<int>(used);
                ++used;
            }
            pen += g->xAdvance;
        }
    }
}

void Label::renderTTF() {
    std::u32string chars = utf8ToUtf32(text_);
    std::string path;
    // A system font given by a family name is not searched for: it uses the one system font file.
    // Only names with a font file's ending are looked up.
    if (kind_ == Kind::SYSTEM && !isFontFileName(fontName_)) {
        path = gSystemFontPath;
    } else {
        path = FileUtils::getInstance()->fullPathForFilename(fontName_);
        // A system label whose file is not found falls back to the system font; a TTF label has no
        // fallback and shows nothing.
        if (path.empty() && kind_ == Kind::SYSTEM) path = gSystemFontPath;
    }
    TTFFont* font = nullptr;
    if (path.empty())
        logFontOnce(fontName_, "missing TrueType");
    else
        font = gTTF.open(path, pixelSizeOf(fontSize_));
    ttfFound_ = font != nullptr;
    if (!font || chars.empty()) {
        numLines_ = font && !chars.empty() ? 1 : 0;
        setContentSize(Size(dimensions_.width, dimensions_.height));
        return;
    }

    auto advance = [&](uint32_t prev, uint32_t c) { return font->advance(prev, c); };
    float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    std::vector<Line> lines = breakLines(chars, wrap, advance);
    numLines_ = static_cast<int>(lines.size());
    int skip = font->lineSkip;
    int pad = outlineSize_;

    // Each glyph's pen position on its line; a line spans its advances and any ink past them.
    struct Placed {
        uint32_t glyph;
        int pen;
    };
    struct LineGlyphs {
        std::vector<Placed> glyphs;
        int minX = 0, width = 0;
    };
    std::vector<LineGlyphs> placed(lines.size());
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        LineGlyphs& lg = placed[i];
        float pen = 0;
        uint32_t prev = 0;
        int minX = 0, maxX = 0;
        for (int ci : lines[i].chars) {
            uint32_t c = chars[ci];
            float adv = font->advance(prev, c);
            // Splits the kerning back out of adv, because it shifts c itself and not just what
            // follows. With pen 40, advance 12 and kerning -2, adv is 10, c is placed at 38 and
            // the pen goes to 50.
            float kern = adv - font->advance(0, c);
            int x = static_cast<int>(std::lround(pen + kern));
            uint32_t g = font->glyphIndex(c);
            const GlyphBitmap& bm = font->bitmap(g, 0, gTTF.library);
            if (bm.width > 0) {
                // Slanted or overhanging glyphs may draw left of the pen or past their advance;
                // tracking the ink keeps them from being cut at the picture's edge. minX starts at
                // 0, so it is never positive.
                minX = std::min(minX, x + bm.left);
                maxX = std::max(maxX, x + bm.left + bm.width);
            }
            lg.glyphs.push_back({g, x});
            pen += adv;
            prev = c;
        }
        // The advances count as well as the ink, so a line's width includes the side space of its
        // last glyph.
        maxX = std::max(maxX, static_cast<int>(std::lround(pen)));
        lg.minX = minX;
        lg.width = lg.glyphs.empty() ? 0 : maxX - minX;
        widest = std::max(widest, lg.width);
    }
    // Computed in 64 bits so that a text with very many lines can't overflow before the size
    // check. The outline adds `pad` once above and once below the whole block, not per line.
    const int64_t blockHeight64 = int64_t{skip} * static_cast<int64_t>(lines.size()) + 2 * int64_t{pad};
    const int64_t width64 = dimensions_.width > 0 ? pixelsOf(dimensions_.width) : int64_t{widest} + 2 * pad;
    const int64_t height64 = dimensions_.height > 0 ? pixelsOf(dimensions_.height) : blockHeight64;
    // Set before the checks below, so a text that is too large to draw still has its size in the
    // layout.
    setContentSize(Size(static_cast<float>(width64), static_cast<float>(height64)));
    if (width64 <= 0 || height64 <= 0) return;
    // Checked before the picture is allocated: a text can't make one larger than any picture.
    if (!isPictureSizeAllowed(width64, height64)) {
        logWarn(kTag, "text of %lldx%ld pixels in '%s' is larger than a picture may be; not drawn",
                static_cast<long long>(width64), static_cast<long>(height64), fontName_.c_str());
        return;
    }
    // The narrowing comes after the size check, which has bounded the picture's sides.
    const int blockHeight = static_cast<int>(blockHeight64);
    const int width = static_cast<int>(width64), height = static_cast<int>(height64);

    // Coverage of the text and of its outline, rows from the top: the block's top sits `offset`
    // rows below the picture's top.
    int offset = height - static_cast<int>(std::lround(alignTop(vAlign_, static_cast<float>(height),
                                                                 static_cast<float>(blockHeight))));
    size_t area = static_cast<size_t>(width) * height;
    std::vector<uint8_t> text(area, 0), outline(pad > 0 ? area : 0, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineGlyphs& lg = placed[i];
        // An empty line draws nothing but still takes its height, because the baseline is computed
        // from the index i.
        if (lg.glyphs.empty()) continue;
        int x = static_cast<int>(std::lround(alignX(hAlign_, static_cast<float>(width), static_cast<float>(lg.width + 2 * pad))));
        // Puts the leftmost ink just inside the outline's margin. In a width of 100, a centred
        // line with width 54, minX -2 and pad 3 gives x 20 and originX 25, so its ink starts at 23
        // and the outline has 20 to 23.
        int originX = x + pad - lg.minX;
        // Rows count downwards here: with offset 0, skip 30, pad 2 and ascent 24 the baselines are
        // at rows 26 and 56.
        int baseline = offset + skip * static_cast<int>(i) + pad + font->ascent;
        for (const Placed& p : lg.glyphs) {
            const GlyphBitmap& bm = font->bitmap(p.glyph, 0, gTTF.library);
            stamp(text, width, height, bm, originX + p.pen + bm.left, baseline - bm.top);
            if (pad > 0) {
                // The stroked picture's left and top already include its growth, so it uses the
                // same pen and baseline as the plain glyph.
                const GlyphBitmap& ob = font->bitmap(p.glyph, pad, gTTF.library);
                stamp(outline, width, height, ob, originX + p.pen + ob.left, baseline - ob.top);
            }
        }
    }

    // The text over its outline, straight alpha.
    std::vector<uint8_t> pixels(area * 4, 0);
    for (size_t k = 0; k < area; ++k) {
        float ta = text[k] / 255.0f * (textColor_.a / 255.0f);
        float oa = pad > 0 ? outline[k] / 255.0f * (outlineColor_.a / 255.0f) : 0.0f;
        // The outline shows only through what the text leaves open: a text coverage of 0.5 over a
        // full outline gives alpha 1 and an even mix of both colours.
        float a = ta + oa * (1 - ta);
        // Leaves the pixel fully transparent and keeps the division by `a` below from dividing by
        // zero.
        if (a <= 0) continue;
        const uint8_t tc[3] = {textColor_.r, textColor_.g, textColor_.b};
        const uint8_t oc[3] = {outlineColor_.r, outlineColor_.g, outlineColor_.b};
        uint8_t* d = &pixels[k * 4];
        // The weighted sum is premultiplied; dividing by `a` brings the colour back to straight
        // alpha, so soft edges don't turn dark.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::lround((tc[c] * ta + oc[c] * oa * (1 - ta)) / a));
        d[3] = static_cast<uint8_t>(std::lround(a * 255));
    }

    Texture2D* texture = textSprite_ ? textSprite_->getTexture() : nullptr;
    if (texture) {
        // Later redraws replace the pixels of the label's own texture instead of making a new one
        // for each change of text.
        texture->setPixels(std::move(pixels), width, height);
    } else {
        // The counter gives each label's picture a name of its own, so two labels don't end up
        // under the same one.
        static unsigned serial = 0;
        texture = Texture2D::createWithPixels("label:ttf:" + std::to_string(++serial), std::move(pixels), width, height);
    }
    if (!textSprite_) {
        textSprite_ = Sprite::createWithTexture(texture);
        textSprite_->setAnchorPoint({0, 0});
        addChild(textSprite_);
    }
    textSprite_->setTexture(texture);
    // The reused sprite still has the rectangle of the previous picture, whose size may differ.
    textSprite_->setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    textSprite_->setPosition(0, 0);
    textSprite_->setVisible(true);
}

}  // namespace engine
