// The services core used by the player data: the pinned wall clock and the local date, text
// splitting, the network time without an HTTP client, and file reading with archives first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/FileUtils.h"
#include "kerapo/FileUtils.h"
#include "kerapo/XORCrypto.h"
#include "kerapo/utils.h"

namespace {

// Checks the clock and text helpers, the network time query, the XOR coding of characters and the
// file lookup. The file tests register an in-memory source and a search path with
// engine::FileUtils and then ask kerapo::FileUtils, so the text that comes back tells which store
// answered. The pinned clock and the registered source outlive a single call, so whoever sets them
// must also take them away again.
TEST(KerapoUtilsTest, PinnedClockAndLocalDate) {
    // The expected dates hold only in UTC, because getDate gives the local date. tzset makes the C
    // library read TZ again; without it the old zone could stay in force.
    setenv("TZ", "UTC", 1);
    tzset();
    kerapo::utils::setWallClockForTests(1709251199000LL);  // 2024-02-29 23:59:59 UTC
    EXPECT_EQ(kerapo::utils::wallClockMillis(), 1709251199000LL);
    EXPECT_EQ(kerapo::utils::getDate(), "20240229");
    // The advance moves the pinned value: 1709251199000 + 1000 = 1709251200000, the first
    // millisecond of 1 March. The step crosses the end of a leap day, so both the day and the
    // month must roll over.
    kerapo::utils::advanceWallClockForTests(1000);
    EXPECT_EQ(kerapo::utils::getDate(), "20240301");
    // Without a pin the real clock answers. The comparison is strict, so a pin left at
    // 1709251200000 would fail it.
    kerapo::utils::setWallClockForTests(std::nullopt);
    EXPECT_GT(kerapo::utils::wallClockMillis(), 1709251200000LL);
}

TEST(KerapoUtilsTest, SplitString) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(kerapo::utils::splitString("a;b;", ";"), (Pieces{"a", "b", ""}));
    EXPECT_EQ(kerapo::utils::splitString("a;;b", ";"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(kerapo::utils::splitString("abc", ";"), (Pieces{"abc"}));
    // Empty text gives no pieces at all, while a separator at the end, as in "a;b;", does give a
    // last empty piece.
    EXPECT_TRUE(kerapo::utils::splitString("", ";").empty());
}

TEST(KerapoUtilsTest, NoNetworkTimeWithoutATimeHost) {
    // Starts at a value other than 0 to show that a failed call overwrites the caller's variable
    // with 0.
    int64_t millis = 42;
    EXPECT_FALSE(kerapo::utils::getNetTime(millis));
    EXPECT_EQ(millis, 0);
}

TEST(XORCryptoTest, CharsUseOnlyTheLowByteOfTheKeyEntry) {
    // The low byte of 0x12345601 is 0x01, so 'a' (0x61) becomes 0x60; the upper three bytes take
    // no part.
    EXPECT_EQ(XORCrypto::encodeChar('a', 0x12345601), 'a' ^ 0x01);
    // The two keys differ but share the low byte 0x1F, and XOR with the same byte twice gives the
    // character back.
    EXPECT_EQ(XORCrypto::decodeChar(XORCrypto::encodeChar('z', 0x7F1F), 0x1F), 'z');
}

// A resource archive stand-in holding files by relative name.
class MemorySource : public engine::FileSource {
public:
    // Keys are whole relative names and are matched exactly, so a name still holding a ".." step
    // finds nothing here.
    std::map<std::string, std::string> files;
    bool exists(const std::string& name) const override { return files.count(name) != 0; }
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    int64_t size(const std::string& name) const override {
        auto it = files.find(name);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    // On a miss `out` is left as it was; on a hit its former content is replaced.
    bool read(const std::string& name, engine::Data& out) const override {
        auto it = files.find(name);
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
};

// Lays out one file on disk only, one in the archive only and one in both with different text, so
// a wrong order of lookup shows in the content.
class KerapoFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("tivra-kerapo-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "config");
        std::ofstream(dir_ / "config" / "disk.csv") << "on,disk\n";
        std::ofstream(dir_ / "config" / "both.csv") << "disk copy";
        engine::FileUtils::resetForTests();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
        archive_.files["config/both.csv"] = "archive copy";
        archive_.files["config/only.csv"] = "in the archive";
        engine::FileUtils::getInstance()->addFileSource(&archive_);
    }
    void TearDown() override {
        // Drops the engine's pointer to archive_ while the member still lives; the fixture object
        // is destroyed only after TearDown.
        engine::FileUtils::resetForTests();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    MemorySource archive_;
};

TEST_F(KerapoFilesTest, ArchivesComeBeforeTheDisk) {
    kerapo::FileUtils* files = kerapo::FileUtils::getInstance();
    EXPECT_EQ(files->getFileData("config/both.csv"), "archive copy");
    EXPECT_EQ(files->getFileData("config/only.csv"), "in the archive");
    EXPECT_EQ(files->getFileData("config/disk.csv"), "on,disk\n");
    // A missing file reads as empty text, so only the size of -1 or isFileExist tells it from an
    // empty one.
    EXPECT_EQ(files->getFileData("config/none.csv"), "");
    // "archive copy" has 12 characters and "disk copy" has 9, so the size too must come from the
    // archive.
    EXPECT_EQ(files->getFileSize("config/both.csv"), 12);
    EXPECT_EQ(files->getFileSize("config/none.csv"), -1);
    EXPECT_TRUE(files->isFileExist("config/only.csv"));
    EXPECT_TRUE(files->isFileExist((dir_ / "config" / "disk.csv").string()));
    EXPECT_FALSE(files->isFileExist("config/none.csv"));
    EXPECT_FALSE(files->isFileExist(""));
    // An archived file has no place on disk, so its full path is its own name; a file on disk gets
    // the search path in front, and a missing one gives an empty string.
    EXPECT_EQ(files->fullPathForFilename("config/only.csv"), "config/only.csv");
    EXPECT_EQ(files->fullPathForFilename("config/disk.csv"), (dir_ / "config" / "disk.csv").string());
    EXPECT_EQ(files->fullPathForFilename("config/none.csv"), "");
}

TEST_F(KerapoFilesTest, ReadFileFillsTheCallersBufferOnlyWhenItFits) {
    kerapo::FileUtils* files = kerapo::FileUtils::getInstance();
    unsigned char buffer[16] = {};
    EXPECT_EQ(files->readFile("config/disk.csv", buffer, sizeof buffer), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "on,disk\n");
    // The file has 8 bytes and the buffer is declared as 4: the answer is 0, not a shortened copy.
    // A return of 0 therefore covers both a missing file and one that is too large.
    EXPECT_EQ(files->readFile("config/disk.csv", buffer, 4), 0u);
    EXPECT_EQ(files->readFile("config/none.csv", buffer, sizeof buffer), 0u);
    EXPECT_EQ(files->readFile("config/only.csv", buffer, sizeof buffer), 14u);
}



TEST(KerapoFilesNamesTest, EachParentStepTakesAwayTheFolderBeforeIt) {
    struct Case {
        const char* name;
        const char* normalised;
    };
    // In "a/b/../../c.csv" the first step removes b and the second removes a. A name that ends in
    // the step, such as "a/..", comes back unchanged.
    const Case cases[] = {
        {"config/LevelScore.csv", "config/LevelScore.csv"},
        {"a/b/../c.csv", "a/c.csv"},
        {"a/b/../../c.csv", "c.csv"},
        {"a/../../c.csv", "../c.csv"},  // nothing left to take away: the step stays
        {"../c.csv", "../c.csv"},
        {"a/..", "a/.."},
        {"/abs/x/../y", "/abs/x/../y"},  // absolute paths go to the file system as they are
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kerapo::FileUtils::normaliseName(c.name), c.normalised) << c.name;
}

TEST_F(KerapoFilesTest, ANameThroughAFolderThatIsNotThereStillResolves) {
    kerapo::FileUtils* files = kerapo::FileUtils::getInstance();
    // "nothere/" exists nowhere: only the normalised name can be found.
    EXPECT_EQ(files->getFileData("nothere/../config/disk.csv"), "on,disk\n");
    EXPECT_TRUE(files->isFileExist("nothere/../config/disk.csv"));
    EXPECT_EQ(files->fullPathForFilename("nothere/../config/disk.csv"), (dir_ / "config" / "disk.csv").string());
    // MemorySource compares whole names, so this is found only if the name has become
    // "config/only.csv" before the archive is asked.
    EXPECT_EQ(files->getFileData("x/../config/only.csv"), "in the archive");
    EXPECT_EQ(files->getFileSize("x/../config/both.csv"), 12);
}
}  // namespace
