// Labels: bitmap-font glyph layout (advances, kerning, offsets, lines, wrapping, alignment),
// TrueType rendering into a texture, and missing fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"

namespace engine::test {
namespace {

// Points file lookup at the test data folder and gathers what the engine logs under the tag
// "label", so a test can count messages as well as look at the label. Fonts, textures and search
// paths are shared by the whole process, which is why they are dropped again after each test.
class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::resetForTests();
        FileUtils::getInstance()->setSearchPaths({TIVRA_SOURCE_DIR "/tests/engine/data"});
        // The sink keeps a pointer to this fixture, so it must be taken out before the fixture
        // goes. Other tags are left out, since tests compare the exact number of label messages.
        setLogSink([this](LogPriority, const std::string& tag, const std::string& message) {
            if (tag == "label") labelLogs.push_back(message);
        });
    }
    void TearDown() override {
        // Goes first: once the fixture is gone, a later log line would write into a dead vector.
        setLogSink({});
        EngineTest::TearDown();
        // With the caches emptied, the next test loads its fonts afresh, and a font that failed
        // here does not stay remembered as failed there.
        Label::purgeFontCache();
        TextureCache::resetForTests();
        FileUtils::resetForTests();
    }
    std::vector<std::string> labelLogs;
};

// The test font: line height 20; 'A' 10x12 at offset (1, 2) advancing 12, 'B' 8x12 at (0, 2)
// advancing 9, kerning A-B -2, space advancing 5, two Chinese glyphs 16x16 advancing 18.
constexpr const char* kFont = "ui_font.fnt";

TEST_F(LabelTest, BitmapFontPlacesGlyphsByAdvanceKerningAndOffset) {
    Label* label = Label::createWithBMFont(kFont, "AB A");
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->getContentSize(), Size(36, 20));  // 12 - 2 + 9 + 5 + 12
    EXPECT_EQ(label->getStringNumLines(), 1);

    // Letters are looked up by their index in the string, spaces counted, so the second A of "AB
    // A" is letter 3 and not 2.
    Sprite* a = label->getLetter(0);
    Sprite* b = label->getLetter(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(2), nullptr);  // a space has no sprite
    EXPECT_EQ(a->getTextureRect(), Rect(0, 0, 10, 12));
    EXPECT_EQ(b->getTextureRect(), Rect(10, 0, 8, 12));
    EXPECT_EQ(a->getTexture()->getKey(), "ui_font.png");  // the page beside the font file
    // Bottom left corners, y up: the line's top is 20, a glyph hangs yoffset below it.
    EXPECT_EQ(a->getPosition(), Vec2(1, 6));
    // The height is 20 - 2 - 12 = 6: line height less the offset from the top less the glyph's own
    // height. B has the same offset and height as A, so both stand at 6.
    EXPECT_EQ(b->getPosition(), Vec2(10, 6));  // 12 - 2 kerning
    EXPECT_EQ(label->getLetter(3)->getPosition(), Vec2(25, 6));  // 12 - 2 + 9 + 5, plus offset 1
}

TEST_F(LabelTest, BitmapFontBreaksLinesAndAligns) {
    struct Case {
        const char* what;
        std::string text;
        float maxWidth;
        TextHAlignment align;
        int lines;
        Size size;
        int letter;      // a letter to check
        Vec2 position;   // its bottom left corner
    };
    // The widest line sets the width: "AB" takes 12 - 2 + 9 = 19. Centred, the 12 wide "A" moves
    // right by (19 - 12) / 2 = 3.5, plus offset 1. With limit 30, "AB AB" would need 43, so it
    // wraps, and the space at the break adds no width; "ABA" would need 31, so the word is cut
    // after "AB". Two Chinese glyphs take 36 of 40 and a third would reach 54. On the middle of
    // three lines the top is 40, so A stands at 40 - 14 = 26. A limit of 0 does not wrap.
    const Case cases[] = {
        {"explicit break", "AB\nA", 0, TextHAlignment::LEFT, 2, Size(19, 40), 3, Vec2(1, 6)},
        {"centred", "AB\nA", 0, TextHAlignment::CENTER, 2, Size(19, 40), 3, Vec2(4.5f, 6)},
        {"right", "AB\nA", 0, TextHAlignment::RIGHT, 2, Size(19, 40), 3, Vec2(8, 6)},
        {"wrap at spaces", "AB AB AB", 30, TextHAlignment::LEFT, 3, Size(19, 60), 3, Vec2(1, 26)},
        {"long word cut", "ABABAB", 30, TextHAlignment::LEFT, 3, Size(19, 60), 2, Vec2(1, 26)},
        {"Chinese between characters", "中文中文", 40, TextHAlignment::LEFT, 2, Size(36, 40), 2, Vec2(0, 4)},
        {"fits", "AB AB", 50, TextHAlignment::LEFT, 1, Size(43, 20), 3, Vec2(25, 6)},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont(kFont, c.text, c.align, c.maxWidth);
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.what;
        EXPECT_EQ(label->getContentSize(), c.size) << c.what;
        // A line break counts as an index too: in "AB\nA" the A of the second line is letter 3.
        Sprite* s = label->getLetter(c.letter);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_TRUE(s->getPosition().equals(c.position)) << c.what << ": " << s->getPosition().x << ", "
                                                         << s->getPosition().y;
    }
}

TEST_F(LabelTest, SetStringReusesGlyphSpritesAndDimensionsFixTheBox) {
    Label* label = Label::createWithBMFont(kFont, "ABAB");
    size_t children = label->getChildrenCount();
    // The text swings between one and four letters. The last round, i = 49, sets "A", so the four
    // sprites made for "ABAB" are still children and the spare ones are hidden, not removed.
    for (int i = 0; i < 50; ++i) label->setString(i % 2 ? "A" : "BABA");
    EXPECT_EQ(label->getChildrenCount(), children);
    label->setString("A");
    EXPECT_EQ(label->getString(), "A");
    int shown = 0;
    for (Node* n : label->getChildren()) shown += n->isVisible();
    EXPECT_EQ(shown, 1);

    label->setDimensions(100, 50);
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getContentSize(), Size(100, 50));
    EXPECT_EQ(label->getLetter(0)->getPosition(), Vec2(89, 6));  // 100 - 12 + 1; the line at the bottom
}

TEST_F(LabelTest, MissingBitmapFontShowsNothingAndIsLoggedOnce) {
    Label* first = Label::createWithBMFont("GUI/fonts/ui_missing.fnt", "AB");
    Label* second = Label::createWithBMFont("GUI/fonts/ui_missing.fnt", "12");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->hasFont());
    EXPECT_EQ(first->getLetter(0), nullptr);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    // Neither a second label with the same font name nor a new text may log the failure again.
    second->setString("345");
    ASSERT_EQ(labelLogs.size(), 1u);
    EXPECT_NE(labelLogs[0].find("ui_missing.fnt"), std::string::npos);

    // A file that is not a bitmap font counts as missing too.
    Label* broken = Label::createWithBMFont("ui_layout.json", "AB");
    EXPECT_FALSE(broken->hasFont());
    // At least one more message, as the exact number for a file that exists but does not parse is
    // left open.
    EXPECT_GE(labelLogs.size(), 2u);
}

TEST_F(LabelTest, TrueTypeRendersChineseIntoATexture) {
    Label* label = Label::createWithSystemFont("已满 Full", "arial", 20);
    ASSERT_TRUE(label->hasFont()) << "system font: " << Label::getSystemFontPath();
    Sprite* sprite = label->getTextSprite();
    ASSERT_NE(sprite, nullptr);
    Texture2D* texture = sprite->getTexture();
    ASSERT_TRUE(texture->hasPixels());
    EXPECT_GT(label->getContentSize().width, 60);
    EXPECT_GE(label->getContentSize().height, 20);
    // One texture pixel per unit of content size, so the text is drawn unscaled.
    EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(label->getContentSize().width));
    int inked = 0;
    const auto& px = texture->getPixels();
    // Pixels are four bytes each with alpha last, so the loop starts at 3 and counts those more
    // than half opaque.
    for (size_t i = 3; i < px.size(); i += 4) inked += px[i] > 128;
    EXPECT_GT(inked, 50);

    // The texture object stays the same when the text changes, so its pointer tells nothing; the
    // version is what shows that the pixels were replaced.
    uint32_t version = texture->getPixelsVersion();
    label->setString("1");
    EXPECT_EQ(label->getTextSprite()->getTexture(), texture);  // the same texture, new pixels
    EXPECT_GT(texture->getPixelsVersion(), version);
    EXPECT_LT(label->getContentSize().width, 20);
    Size plain = label->getContentSize();
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    // An outline of 2 adds 2 on each side, so 4 to the width and 4 to the height.
    EXPECT_EQ(label->getContentSize(), Size(plain.width + 4, plain.height + 4));

    // A fixed width wraps.
    Label* wrapped = Label::createWithSystemFont("能量已满能量已满能量已满", "arial", 20, Size(100, 0));
    EXPECT_GT(wrapped->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 100);
    EXPECT_TRUE(labelLogs.empty());
}

TEST_F(LabelTest, SizesFromOutsideAreBoundedBeforeAnythingIsAllocated) {
    // A font size far beyond any is drawn at the largest; a text area larger than any picture
    // is not drawn at all.
    Label* huge = Label::createWithSystemFont("A", "arial", 100000);
    ASSERT_TRUE(huge->hasFont());
    // The limits are loose because the line height for a given font size depends on the system's
    // font.
    EXPECT_LE(huge->getContentSize().height, 2 * Label::kMaxFontSize);
    EXPECT_GE(huge->getContentSize().height, Label::kMaxFontSize / 2);
    Label* vast = Label::createWithSystemFont("A", "arial", 20, Size(1e9f, 1e9f));
    EXPECT_EQ(vast->getTextSprite(), nullptr);
    int refused = 0;
    for (const std::string& line : labelLogs) refused += line.find("larger than a picture may be") != std::string::npos;
    EXPECT_EQ(refused, 1);

    // A bitmap-font glyph on a page number no page has draws nothing.
    auto font = BMFontConfiguration::parse(
        "common lineHeight=20 base=16\npage id=0 file=\"ui_font.png\"\n"
        "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=12 page=99999999999999999999\n"
        "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9\n",
        "pages.fnt");
    ASSERT_NE(font, nullptr);
    // The page number has twenty digits and does not fit in 64 bits. It has to end as -1, not as a
    // wrapped number that might match a real page.
    EXPECT_EQ(font->glyph('A')->page, -1);
    EXPECT_EQ(font->glyph('B')->page, 0);  // no page field: page 0
}

TEST_F(LabelTest, MissingTrueTypeFileShowsNothingAndIsLoggedOnce) {
    Label* label = Label::createWithTTF("Tivra", "fonts/ui_missing.ttf", 20);
    // Made only to ask for the same missing file twice; the single log line below covers both.
    Label::createWithTTF("again", "fonts/ui_missing.ttf", 20);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getTextSprite(), nullptr);
    ASSERT_EQ(labelLogs.size(), 1u);
    EXPECT_NE(labelLogs[0].find("ui_missing.ttf"), std::string::npos);
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(utf8ToUtf32("A\xE4\xB8\xAD"), U"A中");
    // The literal is split because a hex escape takes every hex digit that follows, and B is one:
    // "\xFFB" would be a single escape.
    EXPECT_EQ(utf8ToUtf32("\xFF" "B"), U"\uFFFD" U"B");
    // The first two bytes of a three-byte character give one replacement for each byte, not one
    // for the whole.
    EXPECT_EQ(utf8ToUtf32("\xE4\xB8"), U"\uFFFD\uFFFD");  // cut short
}

}  // namespace
}  // namespace engine::test
