// Strings: the texts of both languages by key, the empty text for an unknown key, and the
// table read from an archive before the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/Strings.h"
#include "engine/FileUtils.h"
#include "player/ConfigManage.h"
#include "zp/FileUtils.h"

namespace {

// Each key here needs a text in both tables, and the two texts must differ, so a table that merely
// repeats the other language fails.
const char* const kKeys[] = {"energy_full", "error_net",   "hdzs_ok", "mmzl_rew_ok", "pass_all_lever", "rt_center",
                             "rt_start",    "order_ok", "order_not_exit", "login_error"};

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zp::FileUtils::resetForTests();
        engine::FileUtils::resetForTests();
        // Tables come straight from the source tree, so these tests run without a content build.
        engine::FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/assets"});
        Strings::resetForTests();
    }
    void TearDown() override {
        // The language index is not part of Strings and outlives its reset, so it is put back to 0
        // for whatever runs next.
        ConfigManage::setLanguageIndex(0);
        Strings::resetForTests();
        zp::FileUtils::resetForTests();
        engine::FileUtils::resetForTests();
    }
    // The table is chosen when the shared object is created. The language therefore has to be set
    // first, then the old object dropped, then a new one asked for. Take copies of texts that must
    // outlast the next call.
    static Strings* load(int language) {
        ConfigManage::setLanguageIndex(language);
        Strings::resetForTests();
        return Strings::sharedStrings();
    }
};

TEST_F(StringsTest, BothLanguagesHoldEveryKeyTheGameUses) {
    Strings* english = load(0);
    // Copies, because loading the second language replaces the table these texts come from.
    std::vector<std::string> texts0;
    for (const char* key : kKeys) texts0.push_back(english->getStringForKey(key));
    Strings* chinese = load(1);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        SCOPED_TRACE(kKeys[i]);
        const std::string text1 = chinese->getCStringForKey(kKeys[i]);
        EXPECT_FALSE(texts0[i].empty());
        EXPECT_FALSE(text1.empty());
        EXPECT_NE(texts0[i], text1);
    }
    // The video reward's text takes the number of gems.
    for (int language : {0, 1}) {
        char text[256];
        // The stored text serves as a printf format with one integer. If a translation loses its
        // placeholder, the 10 does not appear and the check fails.
        std::snprintf(text, sizeof text, load(language)->getCStringForKey("hdzs_ok"), 10);
        EXPECT_NE(std::string(text).find("10"), std::string::npos) << text;
    }
    EXPECT_NE(std::string(load(1)->getCStringForKey("order_ok")), std::string(load(0)->getCStringForKey("order_ok")));
}

TEST_F(StringsTest, AnUnknownKeyGivesAnEmptyText) {
    Strings* strings = load(0);
    EXPECT_STREQ(strings->getCStringForKey("no_such_key"), "");
    EXPECT_EQ(strings->getStringForKey(""), "");
    // A missing table: every text is empty, nothing fails.
    engine::FileUtils::getInstance()->setSearchPaths({"/nonexistent"});
    // load builds the table anew, so the useless search path takes effect; the object loaded
    // before had already read its texts.
    EXPECT_STREQ(load(1)->getCStringForKey("order_ok"), "");
}

TEST_F(StringsTest, PropertyListsPairKeysWithStrings) {
    std::unordered_map<std::string, std::string> texts;
    // Covers an entity to decode, comments between a key and its value, an empty string that still
    // makes an entry, a number to be left out, and outer spaces to be kept. The integer stands
    // before c to show that skipping it does not shift the pairs after it.
    const std::string xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>a</key><string>Alpha &amp; more</string>"
        "<!-- a comment between --><key>b</key><!-- here too --><string></string>"
        "<key>n</key><integer>3</integer>"
        "<key>c</key><string>  spaced  </string>"
        "</dict></plist>";
    ASSERT_TRUE(Strings::parsePropertyList(xml, texts, "test"));
    EXPECT_EQ(texts.at("a"), "Alpha & more");
    EXPECT_EQ(texts.at("b"), "");
    EXPECT_EQ(texts.count("n"), 0u);
    EXPECT_EQ(texts.at("c"), "  spaced  ");
    texts.clear();
    // Text that breaks off and a document without a dict both give false, so a caller can tell
    // them from a table that is merely empty.
    EXPECT_FALSE(Strings::parsePropertyList("<plist><dict><key>a</key>", texts, "cut"));
    EXPECT_FALSE(Strings::parsePropertyList("<other/>", texts, "no dict"));

    // Nested far deeper than any table: refused before the recursive reader overflows its stack.
    std::string deep = "<plist><dict>";
    // Opening and closing tags balance, so text that breaks off cannot be the reason for the
    // refusal.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    EXPECT_FALSE(Strings::parsePropertyList(deep + "</dict></plist>", texts, "deep"));
}

TEST_F(StringsTest, AnArchivedTableWinsOverTheDisk) {
    const std::string built = std::string(TIVRA_BINARY_DIR) + "/content/001.zpk";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "the content build has not packed 001.zpk";
    // The process id keeps test runs going on at the same time out of each other's folder, which
    // is removed at the end.
    const std::string writable = "/tmp/tivra_strings_" + std::to_string(getpid()) + "/";
    engine::FileUtils::getInstance()->setWritablePath(writable);
    // The disk's table is one that does not exist, so any text comes from the archive.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_BINARY_DIR) + "/content"});
    // The archive is looked up by name, so the paths are set before it. It must also be added
    // before load, which reads the table at once.
    ASSERT_TRUE(zp::FileUtils::getInstance()->addZpkFile("001.zpk"));
    EXPECT_STRNE(load(1)->getCStringForKey("order_ok"), "");
    engine::FileUtils::getInstance()->removeDirectory(writable);
}

}  // namespace
