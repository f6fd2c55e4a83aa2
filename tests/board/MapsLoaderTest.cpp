// Level loader: single files (every way a file can be wrong), and the bulk start-up load with
// its numbering rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/MapsLoader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// The trailing slash matters: tests append bare file names to this folder, which hangs on the
// source tree and not on the working directory.
const std::string kData = std::string(TIVRA_SOURCE_DIR) + "/tests/board/data/";

// Collects the "board" log lines while alive.
class BoardLog {
public:
    // The sink holds a raw pointer to this object, so the destructor has to take the sink out
    // again before `lines` goes away. Create the object before the call whose lines you want to
    // see.
    BoardLog() {
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            // Lines with other tags are dropped, which lets the tests count the lines exactly.
            if (tag == "board") lines.push_back(message);
        });
    }
    ~BoardLog() { engine::setLogSink({}); }
    std::vector<std::string> lines;
};

class MapsLoaderTest : public ::testing::Test {
protected:
    // FileUtils is shared by the whole process. Search paths set by one test would otherwise still
    // be in force in the next, so it is reset on both sides.
    void SetUp() override { engine::FileUtils::resetForTests(); }
    void TearDown() override {
        engine::FileUtils::resetForTests();
        // The shared loader keeps what it has loaded. Without this reset a later test would get
        // the levels of an earlier content folder.
        MapsLoader::resetForTests();
        // Tests that only read the fixture files never call makeContent, so `root_` stays empty
        // and there is nothing to delete.
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    // A fresh content folder that becomes the only search path.
    void makeContent() {
        // mkdtemp writes the folder's final name over the X's, so the pattern must be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/tivra_loader_XXXXXX";
        root_ = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setSearchPaths({root_});
    }
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(root_) / relative;
        // An ofstream does not create folders. Calling this again for a folder that already exists
        // does no harm.
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a loader opens it.
        std::ofstream(p) << text;
    }
    // The number ends up in the record's `level`, which is how a test tells which file a record
    // came from.
    static std::string level(int number, int boss) {
        return "{\"_DataRoot\":{\"level\":" + std::to_string(number) + ",\"moves\":20,\"boss\":" + std::to_string(boss) +
               ",\"maps\":[{\"ix\":0,\"iy\":0,\"color\":1,\"fill_type\":1}]}}";
    }
    static std::string boss(int number) {
        return "{\"_DataRoot\":{\"boss\":" + std::to_string(number) + ",\"blood\":" + std::to_string(100 * number) + "}}";
    }

    std::string root_;
};

// A record that loadMapJsData must leave alone on failure.
_T_CANDY_MAPS markedRecord() {
    _T_CANDY_MAPS r;
    // A fresh record has 0 in both marked places. If the marks survive, the loader kept the
    // record; if they are gone, it started over.
    r.level = 99;
    r.maps[4][4].fill_type = 1;
    return r;
}

TEST_F(MapsLoaderTest, ReadsEveryFieldOfALevel) {
    MapsLoader loader;
    _T_CANDY_MAPS r = markedRecord();
    BoardLog log;
    ASSERT_TRUE(loader.loadMapJsData(r, kData + "loader_level.json"));
    // The message after `<<` is evaluated only when the check fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    EXPECT_EQ(r.level, 12);
    EXPECT_EQ(r.destScore, 4500);
    EXPECT_EQ(r.moves, 25);
    EXPECT_EQ(r.bonus, 1);
    EXPECT_EQ(r.effect, 1);
    EXPECT_EQ(r.boss, 2);

    // The record starts fresh: the marked cell of the old record is gone.
    EXPECT_EQ(r.maps[4][4].fill_type, 0);
    EXPECT_EQ(r.maps[4][4].ix, 4);
    EXPECT_EQ(r.maps[4][4].iy, 4);

    // `cell` takes the column first and then the row, while `maps` is indexed by row first.
    const _T_MAP_ITEM& candy = r.cell(0, 0);
    EXPECT_EQ(candy.color, 1);
    EXPECT_EQ(candy.fill_type, FILL_CANDY);
    const _T_MAP_ITEM& paper = r.cell(1, 0);
    EXPECT_EQ(paper.fill_type, FILL_PAPER_CANDY);
    EXPECT_EQ(paper.shape_type, SHAPE_FROZEN);
    EXPECT_EQ(paper.rope_vert, 1);
    EXPECT_EQ(r.cell(2, 0).shape_type, SHAPE_STONE_2_HITS);
    EXPECT_EQ(r.cell(2, 0).rope_vert, 0);  // absent keys are 0
    // Two entries for one cell: the later one wins, whole.
    EXPECT_EQ(r.cell(3, 0).fill_type, FILL_GHOST);
    EXPECT_EQ(r.cell(3, 0).color, 5);
    EXPECT_EQ(r.cell(3, 0).rope_hori, 2);
    // No fill_type: no cell.
    EXPECT_EQ(r.cell(4, 0).fill_type, FILL_NO_CELL);
    EXPECT_EQ(r.cell(4, 0).color, 6);
    EXPECT_EQ(r.cell(8, 8).fill_type, FILL_CANNON);
    EXPECT_EQ(r.cell(8, 8).shape_type, SHAPE_CANNON_LEFT);
    // Entries off the board (ix 9, iy -1) changed nothing else in their rows.
    int cells = 0;
    // The five are (0, 0), (1, 0), (2, 0), (3, 0) and (8, 8). An off-board entry that wrapped into
    // another row would make it six.
    for (auto& row : r.maps)
        for (auto& c : row) cells += c.fill_type != 0;
    EXPECT_EQ(cells, 5);

    // Only the first six goals; the blanks are their own.
    for (int k = 0; k < kDestCandySlots; ++k) {
        EXPECT_EQ(r.dest_candys[k].color, k + 1);
        EXPECT_EQ(r.dest_candys[k].num, 10 + k);
    }
    EXPECT_EQ(r.dest_blanks[0].num, 8);
    EXPECT_EQ(r.dest_blanks[1].num, 3);
    EXPECT_EQ(r.extra_falls[0].color, 2);
    EXPECT_EQ(r.extra_falls[0].objType, 1);
    EXPECT_EQ(r.extra_falls[0].num, 3);
    EXPECT_EQ(r.extra_falls[1].objType, 5);
    EXPECT_EQ(r.extra_falls[2].num, 0);
}

TEST_F(MapsLoaderTest, EveryFailingFileKeepsTheRecordAndLogsItsLine) {
    struct Case {
        const char* file;
        bool ok;
        const char* firstLine;  // "" when nothing is logged
    };
    const Case cases[] = {
        {"loader_missing.json", false, "open fail error ! failpath=%s"},
        {"loader_empty.json", false, "open fail error ! failpath=%s"},
        {"loader_broken.json", false, "GetParseError Invalid value.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MapsLoader loader;
        const std::string path = kData + c.file;
        _T_CANDY_MAPS r = markedRecord();
        _T_BOSS_DATA b;
        b.blood = 5;
        BoardLog log;
        EXPECT_EQ(loader.loadMapJsData(r, path), c.ok);
        // Both loaders get the same file and share one log, so the front line checked below is the
        // level loader's.
        EXPECT_EQ(loader.loadBossJsData(b, path), c.ok);
        EXPECT_EQ(r.level, 99);
        EXPECT_EQ(r.maps[4][4].fill_type, 1);
        EXPECT_EQ(b.blood, 5);
        ASSERT_FALSE(log.lines.empty());
        char expected[512];
        // The table's text serves as the format. The broken file's line has no %s, and snprintf
        // then ignores the extra path argument.
        std::snprintf(expected, sizeof expected, c.firstLine, path.c_str());
        EXPECT_EQ(log.lines.front(), expected);
    }
}

TEST_F(MapsLoaderTest, AbsurdNestingIsRefusedWithoutExhaustingTheStack) {
    makeContent();
    // A parser that recurses once per bracket would need 200000 nested calls. The brackets
    // balance, so depth is the only thing wrong with the document.
    const int depth = 200000;
    write("configMaps/Map_1.json",
          "{\"_DataRoot\":{\"level\":1,\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}}");
    MapsLoader loader;
    _T_CANDY_MAPS r = markedRecord();
    BoardLog log;
    EXPECT_FALSE(loader.loadMapJsData(r, "configMaps/Map_1.json"));
    EXPECT_EQ(r.level, 99);
    ASSERT_FALSE(log.lines.empty());
    // rfind with position 0 can match only at the start, which makes this a "starts with" test.
    // The prefix shows that the parser refused the text, not that the file failed to open.
    EXPECT_EQ(log.lines[0].rfind("GetParseError ", 0), 0u) << log.lines[0];
}

TEST_F(MapsLoaderTest, DocumentsWithoutDataRootParseToAFreshRecord) {
    for (const char* file : {"loader_root_array.json", "loader_no_dataroot.json"}) {
        SCOPED_TRACE(file);
        MapsLoader loader;
        _T_CANDY_MAPS r = markedRecord();
        BoardLog log;
        // Success means only that the file was valid JSON. Unlike after a failed load, the old
        // record is gone, and the caller gets an empty level.
        EXPECT_TRUE(loader.loadMapJsData(r, kData + file));
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(r.level, 0);
        EXPECT_EQ(r.moves, 0);
        EXPECT_EQ(r.maps[0][0].fill_type, 0);
        EXPECT_EQ(r.maps[4][4].fill_type, 0);
    }
}

TEST_F(MapsLoaderTest, ValuesThatDoNotFitTheirFieldReadAsZero) {
    MapsLoader loader;
    _T_CANDY_MAPS r;
    BoardLog log;
    ASSERT_TRUE(loader.loadMapJsData(r, kData + "loader_out_of_range.json"));
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.moves, 0);      // beyond 32 bits
    EXPECT_EQ(r.bonus, 0);      // not a whole number
    EXPECT_EQ(r.effect, 0);     // beyond 16 bits
    EXPECT_EQ(r.destScore, 0);  // text
    EXPECT_EQ(r.boss, 0);       // bool
    EXPECT_EQ(r.cell(2, 2).fill_type, 0);  // no cell rather than a wrapped 70000
    // Only the bad value is zeroed; the rest of the same entry is still read.
    EXPECT_EQ(r.cell(2, 2).color, 1);
    EXPECT_EQ(r.cell(0, 3).fill_type, 0);  // ix 2.5 is off the board, not column 0
    // Cutting 2.5 down to 2 would have filled this cell.
    EXPECT_EQ(r.cell(2, 3).fill_type, 0);
    EXPECT_EQ(r.cell(4, 4).fill_type, FILL_CANDY);
    EXPECT_EQ(r.cell(4, 4).rope_vert, 0);
    // The loader sums up a whole file in one line. Five of the eight values are the level fields
    // above; the others sit in map entries, such as the 70000 and the ix of 2.5.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("8 value(s)"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("\"moves\""), std::string::npos) << log.lines[0];
}

TEST_F(MapsLoaderTest, BossStringsAreCutToFitOnCharacterBoundaries) {
    MapsLoader loader;
    _T_BOSS_DATA b;
    ASSERT_TRUE(loader.loadBossJsData(b, kData + "loader_boss.json"));
    EXPECT_EQ(b.boss, 3);
    // The last two bytes are one UTF-8 letter, kept whole.
    EXPECT_STREQ(b.skills, "a\xc3\xa9");
    EXPECT_TRUE(b.hasSkill(0));
    EXPECT_FALSE(b.hasSkill(1));  // bytes above 127 switch nothing on
    EXPECT_FALSE(b.hasSkill(2));
    // The name keeps 31 bytes. The skins below stop at 30, because half of a two-byte letter would
    // be invalid UTF-8.
    EXPECT_STREQ(b.name, "Grumpy Bear of the Very Long Na");
    EXPECT_STREQ(b.skins, "123456789012345678901234567890");  // the two-byte letter does not fit
    EXPECT_EQ(b.blood, 900);
    EXPECT_EQ(b.rating, 2);
    EXPECT_EQ(b.strength, 1);
    EXPECT_EQ(b.id, 31);
    EXPECT_EQ(b.var2, 5);
    EXPECT_EQ(b.var3, -6);
    EXPECT_EQ(b.var4, 7);
}

TEST_F(MapsLoaderTest, StartUpLoadNumbersLevelsBossesAndChallenges) {
    makeContent();
    // The header's `checksum` is what sets the number of levels: 3 here.
    write("configMaps/PackageHeader.json", "{\"_DataRoot\":{\"checksum\":3,\"versionCode\":41}}");
    write("configMaps/Map_1.json", level(1, 2));
    write("configMaps/Map_3.json", level(3, 0));
    write("configMaps/Map_4.json", level(4, 1));  // beyond the header's count
    write("configBoss/Boss_0.json", boss(10));
    write("configBoss/Boss_2.json", boss(12));
    write("configBoss/Boss_3.json", boss(13));  // beyond the header's count
    // Eight files are written but seven are loaded, so the last valid index is 6, which is Map_7
    // with level 107.
    for (int n = 1; n <= 8; ++n) write("configMapsCopy/Map_" + std::to_string(n) + ".json", level(100 + n, 0));

    BoardLog log;
    // The first call does the whole load, so the log has to be in place before it.
    MapsLoader* loader = MapsLoader::sharedLoader();
    ASSERT_TRUE(loader->isLoaded());
    EXPECT_EQ(loader->mapCount(), 3);
    EXPECT_EQ(loader->versionCode(), 41);
    EXPECT_EQ(loader->mapCopyDlicCount(), 7);
    EXPECT_EQ(loader->bossCount(), 2);
    // Indexes are file numbers less one. Map_1 has a boss, Map_3 has none, and Map_4 is not
    // loaded.
    EXPECT_EQ(loader->allBossMapIndexes(), std::vector<int>{0});

    _T_CANDY_MAPS r;
    EXPECT_EQ(loader->loadMapsOfIndex(r, 0), 0);
    EXPECT_EQ(r.level, 1);
    r.level = 77;
    // The missing Map_2 keeps its index, so Map_3 stays at 2 and does not move up. A failed lookup
    // leaves the record untouched.
    EXPECT_EQ(loader->loadMapsOfIndex(r, 1), -1);
    EXPECT_EQ(r.level, 77);
    EXPECT_EQ(loader->loadMapsOfIndex(r, 2), 0);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(loader->loadMapsOfIndex(r, 3), -1);
    EXPECT_EQ(loader->loadMapsCopyDlicOfIndex(r, 6), 0);
    EXPECT_EQ(r.level, 107);
    EXPECT_EQ(loader->loadMapsCopyDlicOfIndex(r, 7), -1);

    // Bosses are keyed by the files read: level 1's boss 2 is the second file read, Boss_2.
    ASSERT_EQ(loader->loadMapsOfIndex(r, 0), 0);
    _T_BOSS_DATA b;
    // Level 1 names boss 2, so the index is 1. The files read were Boss_0 and Boss_2, and index 1
    // is the second of them.
    EXPECT_EQ(loader->loadBossOfIndex(b, r.boss - 1), 0);
    EXPECT_EQ(b.boss, 12);
    b.blood = -3;
    EXPECT_EQ(loader->loadBossOfIndex(b, 2), -1);
    EXPECT_EQ(b.blood, -3);

    // Only the missing level is reported; missing bosses are skipped silently.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "open fail error ! failpath=configMaps/Map_2.json");
    EXPECT_EQ(MapsLoader::sharedLoader(), loader);
}

TEST_F(MapsLoaderTest, MissingHeaderMeansNoLevels) {
    makeContent();
    write("configMaps/Map_1.json", level(1, 0));
    MapsLoader loader;
    BoardLog log;
    EXPECT_FALSE(loader.loadPackageHeaderData());
    // A missing header is no failure for the start-up load. The count stays 0, so Map_1 is not
    // offered although its file exists.
    EXPECT_TRUE(loader.initData());
    EXPECT_EQ(loader.mapCount(), 0);
    _T_CANDY_MAPS r;
    EXPECT_EQ(loader.loadMapsOfIndex(r, 0), -1);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "open fail error ! failpath=configMaps/PackageHeader.json");
}

}  // namespace
