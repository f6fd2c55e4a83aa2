// The archives of the content build: "001.zpk" holds the game's data from assets/ and "002.zpk"
// the sounds and their preload lists, each byte for byte as the files they were packed from.
#include "ZpTestKit.h"

#include <fstream>
#include <iterator>
#include <set>

using namespace zptest;
namespace fs = std::filesystem;

namespace {

// Compares the archives that the content build has packed with the files on disk. Each test opens
// an archive, gathers the expected names from the folders it is packed from, and passes both to
// expectHoldsExactly, which checks the names first and then the bytes. When an archive does not
// open, its test is skipped and not failed, so the suite also runs without a content build. Both
// root paths end in a slash because names are simply appended to them.
const std::string kContent = std::string(TIVRA_BINARY_DIR) + "/content/";
const std::string kAssets = std::string(TIVRA_SOURCE_DIR) + "/assets/";

Bytes readDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<zp::Package> openBuilt(const std::string& name) {
    return zp::Package::open(name, std::fopen((kContent + name).c_str(), "rb"));
}

// Relative names of the files under `root`/`folder` whose names end with `suffix`.
std::set<std::string> filesUnder(const std::string& root, const std::string& folder, const std::string& suffix = "") {
    std::set<std::string> names;
    // A missing folder gives an empty set, since the directory iterator would throw on it.
    if (!fs::is_directory(root + folder)) return names;
    for (const auto& e : fs::recursive_directory_iterator(root + folder)) {
        const std::string rel = fs::relative(e.path(), root).string();
        // The length is compared first because the subtraction would wrap around for a name
        // shorter than the suffix. An empty suffix accepts every regular file.
        if (e.is_regular_file() && rel.size() >= suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.insert(rel);
    }
    return names;
}

// Comparing the sets catches both a file left out and one packed by mistake. The ASSERT in the
// loop leaves only this helper, at the first name that cannot be read.
void expectHoldsExactly(const zp::Package& package, const std::set<std::string>& expected, const std::string& root) {
    std::set<std::string> held;
    for (const zp::Entry& e : package.getEntries()) held.insert(e.name);
    EXPECT_EQ(held, expected);
    for (const std::string& name : expected) {
        Bytes out;
        ASSERT_TRUE(package.getFileData(name, out)) << name;
        EXPECT_EQ(out, readDisk(root + name)) << name;
    }
}

TEST(BuiltArchivesTest, DataArchiveHoldsTablesLevelsAndStrings) {
    std::unique_ptr<zp::Package> package = openBuilt("001.zpk");
    if (!package) GTEST_SKIP() << "the content build has not packed 001.zpk";
    std::set<std::string> expected;
    for (const char* folder : {"config", "configMaps", "configMapsCopy", "configBoss"})
        expected.merge(filesUnder(kAssets, folder));
    // Only the .xml files are expected from this folder, so an archive that held anything else
    // from it would fail the comparison.
    expected.merge(filesUnder(kAssets, "strings", ".xml"));
    // Named files are asked for because a missing folder adds nothing to expected: without these
    // checks an archive packed without it would still compare equal.
    EXPECT_TRUE(expected.count("strings/chinese_0.xml") && expected.count("strings/chinese_1.xml"));
    EXPECT_TRUE(expected.count("configMaps/Map_1.json"));
    expectHoldsExactly(*package, expected, kAssets);
}

TEST(BuiltArchivesTest, SoundArchiveHoldsEverySoundAndList) {
    std::unique_ptr<zp::Package> package = openBuilt("002.zpk");
    if (!package) GTEST_SKIP() << "the content build has not packed 002.zpk";
    // The sounds are compared with the build's content folder and not with assets/, so the preload
    // lists are found there as well.
    std::set<std::string> expected = filesUnder(kContent, "sounds");
    for (const char* list : {"sounds/SFX/list.txt", "sounds/list.txt", "sounds/Vocal/list.txt"})
        EXPECT_TRUE(expected.count(list)) << list;
    expectHoldsExactly(*package, expected, kContent);
}

}  // namespace
