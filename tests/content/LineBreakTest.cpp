// Where the text pictures (lesson speech, banners, labels) break their lines.
#include <gtest/gtest.h>

#include "tools/content/LineBreak.h"

namespace {

using Lines = std::vector<std::string>;

// Ten pixels a character, whatever its bytes.
int tenEach(const std::string& s) { return 10 * static_cast<int>(content::utf8Characters(s).size()); }

Lines broken(const std::string& text, bool cjk, int width) {
    Lines lines;
    EXPECT_TRUE(content::breakLines(text, cjk, width, tenEach, lines)) << text;
    return lines;
}

TEST(LineBreak, WordsBreakAtSpacesAndLinesBrokenByHandStayWhole) {
    EXPECT_EQ(broken("Swap two candies", false, 90), (Lines{"Swap two", "candies"}));
    EXPECT_EQ(broken("Reach the goals|with just   moves", false, 200), (Lines{"Reach the goals", "with just   moves"}));
    Lines lines;
    EXPECT_FALSE(content::breakLines("neighbouring", false, 80, tenEach, lines)) << "a word wider than the picture";
    // The gap left for the number must not be broken away from its words: the text shrinks.
    EXPECT_FALSE(content::breakLines("Reach the goals|with just   moves", false, 160, tenEach, lines));
}

TEST(LineBreak, ChineseNeverStartsALineWithAClosingMarkNorEndsOneWithAnOpeningMark) {
    // Eight characters fit a line: the mark after the eighth goes down with it.
    EXPECT_EQ(broken("有些糖果被冻住了。它们不能移动", true, 80), (Lines{"有些糖果被冻住", "了。它们不能移动"}));
    EXPECT_EQ(broken("我已阅读并同意《用户协议》", true, 80), (Lines{"我已阅读并同意", "《用户协议》"}));
    EXPECT_EQ(broken("你好！", true, 30), (Lines{"你好！"}));
}

}  // namespace
