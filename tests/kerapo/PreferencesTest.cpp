// The services' preferences file: a file that does not read is kept aside, never deleted or
// written over, and nothing in its place can stall or crash the start-up.
#include "ServicesFixture.h"

#include <sys/stat.h>

namespace {

using PreferencesTest = ServicesTest;

TEST_F(PreferencesTest, AFileThatDoesNotReadIsKeptAsideAndAnEarlierCopyStays) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    const std::string broken[] = {"<root><MMChnl>1</MMChnl>", deep};  // cut short; nested far too deep
    std::ofstream(root_ / "data" / "KerapoPrefs.xml.broken") << "an earlier copy";
    for (size_t n = 0; n < std::size(broken); ++n) {
        std::ofstream(root_ / "data" / "KerapoPrefs.xml", std::ios::binary | std::ios::trunc) << broken[n];
        kerapo::Preferences::resetForTests();
        kerapo::Preferences* prefs = kerapo::Preferences::getInstance();
        EXPECT_EQ(prefs->getValue("MMChnl", 0), 0);
        EXPECT_EQ(readData("KerapoPrefs.xml.broken." + std::to_string(n + 1)), broken[n]);
        EXPECT_TRUE(prefs->setValue("MMChnl", 2));
        EXPECT_TRUE(prefs->flush());
    }
    EXPECT_EQ(readData("KerapoPrefs.xml.broken"), "an earlier copy");
}

TEST_F(PreferencesTest, SomethingUnreadableInItsPlaceIsLeftAloneWithoutWaiting) {
    const std::string path = dataDir() + "KerapoPrefs.xml";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // opening it to read would wait for a writer
    kerapo::Preferences* prefs = kerapo::Preferences::getInstance();
    EXPECT_EQ(prefs->getValue("MMChnl", 7), 7);
    prefs->setValue("MMChnl", 1);
    EXPECT_FALSE(prefs->flush());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
