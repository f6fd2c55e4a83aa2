// Label: text on the screen, from a bitmap font or a TrueType font.
//
// A bitmap-font label reads an AngelCode BMFont text file (".fnt": info, common, page, chars,
// char and kerning lines) and its ".png" pages, and shows one child sprite per visible glyph,
// each a rectangle of its page. A TrueType label renders its text with FreeType into a texture
// made in memory and shows it with one child sprite. Both lay text out in lines (explicit
// "\n" and, with a maximum width, word wrapping; Chinese text breaks between any two
// characters), aligned left, centre or right. Text is UTF-8.
//
// A font that cannot be found is logged once by name and the label shows nothing; it never
// fails to be created. The label's colour and opacity cascade into its glyphs.
//
//   auto* moves = Label::createWithBMFont("GUI/fonts/tangshu.fnt", "25");
//   moves->setString("24");
//   auto* toast = Label::createWithSystemFont("已满", "arial", 20);
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A bitmap font as read from its ".fnt" file. Coordinates are those of the file: pixels, y down.
struct BMFontGlyph {
    Rect rect;        // in the page picture, y down from its top
    float xOffset = 0, yOffset = 0;  // from the pen to the glyph's top left, y down
    float xAdvance = 0;
    int page = 0;
};

struct BMFontConfiguration {
    std::string file;                 // the name it was loaded by
    float lineHeight = 0, base = 0;
    std::vector<std::string> pages;   // picture names, resolved against the font's folder
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;  // (first, second) -> amount

    // Parses the text form of a ".fnt" file; null (and a log line naming `name`) when it is not one.
    static std::shared_ptr<BMFontConfiguration> parse(const std::string& text, const std::string& name);
    // The font of `file`, read once and cached; null (logged once by name) when missing or broken.
    static std::shared_ptr<const BMFontConfiguration> load(const std::string& file);
    // Forgets the cached fonts and the names already logged (tests).
    static void purgeCache();

    const BMFontGlyph* glyph(uint32_t codepoint) const;
    float kerningAmount(uint32_t first, uint32_t second) const;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string utf8ToUtf32(const std::string& text);

// ---- Labels ---------------------------------------------------------------------------------

class Label : public Node {
public:
    enum class Kind { BMFONT, TTF, SYSTEM };
    // TrueType text is drawn at 1 to kMaxFontSize pixels; a size outside is brought within
    // (logged), and a text whose picture would be larger than a picture may be is not drawn.
    static constexpr float kMaxFontSize = 1024;

    // A bitmap-font label; `maxLineWidth` > 0 wraps lines at that width.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0);
    // A TrueType label from a font file; a non-zero `dimensions` fixes the box the text is
    // aligned in (a zero width means no wrapping; a zero height fits the text).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A TrueType label in the system font ("Arial", "arial" or any name that is not a font file).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* create() { return createWithSystemFont("", "", 12); }
    Label();
    ~Label() override;

    // The file used for system font names; by default the Chinese-capable WenQuanYi Zen Hei.
    static void setSystemFontPath(const std::string& path);
    static const std::string& getSystemFontPath();
    // Closes the cached TrueType fonts and forgets the names already logged (tests).
    static void purgeFontCache();

    // ---- Text -------------------------------------------------------------------------------

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters of the text (code points, line breaks included).
    int getStringLength() const { return static_cast<int>(utf8ToUtf32(text_).size()); }
    int getStringNumLines() const { return numLines_; }

    // ---- Font -------------------------------------------------------------------------------

    Kind getKind() const { return kind_; }
    // Switches to (or changes) the bitmap font.
    void setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return kind_ == Kind::BMFONT ? fontName_ : empty_; }
    // Switches to (or changes) the TrueType font file.
    void setTTFFont(const std::string& fontFile, float fontSize);
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    // Whether the font was found (a label with a missing font shows nothing).
    bool hasFont() const;
    // Height of one line in points (0 without a font).
    float getLineHeight() const;

    // ---- Layout -----------------------------------------------------------------------------

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Lines wrap at this width when above 0.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box: the width also wraps, a zero height fits the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }

    // ---- Look -------------------------------------------------------------------------------

    // TrueType text colour (the node colour multiplies it); white by default.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // A TrueType outline of `size` pixels around the glyphs; size <= 0 turns it off.
    void enableOutline(const Color4B& color, int size = 1);
    void disableEffect();

    // The sprite of the character at `index` (code points of the text, line breaks included):
    // null for spaces, line breaks, glyphs missing from the font and TrueType labels. Valid
    // until the next change of text or font.
    Sprite* getLetter(int index);
    // The sprite showing a TrueType label's texture, or null.
    Sprite* getTextSprite() const { return textSprite_; }

    // Lays the text out again (every setter does it at once).
    void updateContent();

private:
    static Label* createTrueType(Kind kind, const std::string& text, const std::string& font, float fontSize,
                                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    void layoutBMFont();
    void renderTTF();
    void clearLetters();

    Kind kind_ = Kind::SYSTEM;
    std::string text_;
    std::string fontName_;  // the .fnt file, the TrueType file or the system font name
    std::string empty_;
    float fontSize_ = 12;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float maxLineWidth_ = 0;
    Size dimensions_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineSize_ = 0;
    int numLines_ = 0;
    bool ttfFound_ = false;

    std::shared_ptr<const BMFontConfiguration> bmFont_;
    std::vector<Sprite*> letterPool_;  // children, reused across layouts
    std::vector<int> letterOfChar_;    // char index -> pool index or -1
    Sprite* textSprite_ = nullptr;     // child, TrueType labels
};

}  // namespace engine
