// Piece factory: spawn sheets, spec strings, seeds, column counters and the weighted draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/CandyFactory.h"
#include "board/MapsLoader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Checks how CandyFactory picks the next piece for a column, first from a spawn sheet and then,
// where the sheet gives no usable word, by a weighted draw from its seeds. The tests load sheets
// from the data folder, add seeds directly or from a level, and compare the resulting colour, kind
// and weight with fixed lists. A counter per column sets which sheet row is read next, so the
// order and number of calls matter within a test. Log output is part of the contract: several
// tests count warnings to show that bad content is reported, and how often.
const std::string kData = std::string(TIVRA_SOURCE_DIR) + "/tests/board/data/";

// Collects the messages tagged "board" at warning level or above, so that warnings from other
// parts of the engine do not disturb the counts. It takes over the one global sink and its
// destructor sets an empty one, so keep a single instance alive at a time. The sink holds a
// pointer to this object, which must therefore not be copied or moved.
class BoardLog {
public:
    BoardLog() {
        engine::setLogSink([this](engine::LogPriority p, const std::string& tag, const std::string& message) {
            if (tag == "board" && p >= engine::LogPriority::Warn) lines.push_back(message);
        });
    }
    ~BoardLog() { engine::setLogSink({}); }
    std::vector<std::string> lines;
};

class CandyFactoryTest : public ::testing::Test {
protected:
    // The fixed seed makes the random draws the same on each run, whichever tests ran before.
    void SetUp() override {
        engine::FileUtils::resetForTests();
        engine::Random::seedAll(20240611);
    }
};

// The arguments follow the field order of CandyAttr: colour, kind, weight. The default weight 0 is
// what the expectations give a piece read from a sheet, while a drawn piece carries the weight of
// its seed.
CandyAttr attr(int color, int kind, int weight = 0) { return CandyAttr{color, kind, weight}; }

TEST_F(CandyFactoryTest, SpecStrings) {
    struct Case {
        const char* spec;
        CandyAttr expected;
    };
    const Case cases[] = {
        {"candy_red", attr(COLOR_RED, KIND_CANDY)},
        {"paper_orange", attr(COLOR_ORANGE, KIND_PAPER_CANDY)},
        {"ghost_purple", attr(COLOR_PURPLE, KIND_GHOST)},
        {"gem", attr(COLOR_NONE, KIND_GEM)},          // one word serves as both
        {"candy", attr(COLOR_NONE, KIND_CANDY)},
        {"green", attr(COLOR_GREEN, KIND_CANDY)},     // unknown kind word: a candy
        {"rock_blue", attr(COLOR_BLUE, KIND_CANDY)},
        {"candy_pink", attr(COLOR_NONE, KIND_CANDY)}, // unknown colour word: 0
        {"Candy_Red", attr(COLOR_NONE, KIND_CANDY)},  // words are exact
        {"ghost_red_x", attr(COLOR_NONE, KIND_GHOST)},// split at the first "_" only
        {"_yellow", attr(COLOR_YELLOW, KIND_CANDY)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(CandyFactory::parseFallSpec(c.spec), c.expected);
    }
    // The markers for a random piece are matched by spelling: "null", "Null" and the empty text
    // count, "NULL" does not.
    EXPECT_TRUE(CandyFactory::isRandomSpec("null"));
    EXPECT_TRUE(CandyFactory::isRandomSpec("Null"));
    EXPECT_TRUE(CandyFactory::isRandomSpec(""));
    EXPECT_FALSE(CandyFactory::isRandomSpec("NULL"));
}

// Arguments are column, then row. The usable width comes from the row with index 1, here five
// entries, so column 4 is the last one read and column 5 gives "null" even in row 0.
TEST_F(CandyFactoryTest, SheetIsConsultedOnlyWithinRowOneAndTheRows) {
    CandyFactory f;
    ASSERT_EQ(f.loadFile(kData + "loader_sheet.json"), 0);
    EXPECT_EQ(f.getFallValue(0, 0), "candy_red");
    EXPECT_EQ(f.getFallValue(1, 1), "ghost_purple");
    EXPECT_EQ(f.getFallValue(4, 0), "candy_red");
    EXPECT_EQ(f.getFallValue(5, 0), "null");  // row 1 has five entries
    EXPECT_EQ(f.getFallValue(4, 2), "candy_orange");
    EXPECT_EQ(f.getFallValue(0, 3), "null");  // three rows
    EXPECT_EQ(f.getFallValue(-1, 0), "null");

    // A sheet with one row has no row 1 to take a width from, so even column 0 gives "null" and
    // the piece will be drawn.
    ASSERT_EQ(f.loadFile(kData + "loader_sheet_one_row.json"), 0);
    for (int c = 0; c < kBoardCols; ++c) EXPECT_EQ(f.getFallValue(c, 0), "null");
}

// A malformed sheet still loads with 0 and one warning for the whole file. The damage is handled
// per cell: a bad cell reads as "null" while its sound neighbours keep their words.
TEST_F(CandyFactoryTest, SheetOfTheWrongShapeDrawsWhereItIsWrong) {
    CandyFactory f;
    BoardLog log;
    ASSERT_EQ(f.loadFile(kData + "loader_sheet_wrong_shape.json"), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("loader_sheet_wrong_shape.json"), std::string::npos);
    EXPECT_EQ(f.getFallValue(0, 1), "gem");
    EXPECT_EQ(f.getFallValue(1, 1), "null");  // a number
    EXPECT_EQ(f.getFallValue(0, 2), "null");  // a row that is text
    EXPECT_EQ(f.getFallValue(0, 3), "null");  // an array in a cell
    EXPECT_EQ(f.getFallValue(1, 3), "gem");
    EXPECT_EQ(f.getFallValue(2, 3), "null");  // a row shorter than row 1

    // This load also returns 0 although no cell can be read, so the return value does not tell
    // whether a sheet is usable.
    ASSERT_EQ(f.loadFile(kData + "loader_sheet_object.json"), 0);
    EXPECT_EQ(f.getFallValue(0, 0), "null");
    EXPECT_EQ(f.getFallValue(1, 1), "null");
}

TEST_F(CandyFactoryTest, FailedLoadKeepsThePreviousSheet) {
    CandyFactory f;
    ASSERT_EQ(f.loadFile(kData + "loader_sheet.json"), 0);
    // The capture starts after the good load, so its lines come from the three failing loads
    // alone.
    BoardLog log;
    EXPECT_EQ(f.loadFile(kData + "loader_sheet_broken.json"), -1);
    EXPECT_EQ(f.loadFile(kData + "loader_empty.json"), -1);
    EXPECT_EQ(f.loadFile(kData + "loader_sheet_missing.json"), -1);
    EXPECT_EQ(log.lines.size(), 2u);  // a missing sheet is normal and not a warning
    EXPECT_EQ(f.getFallValue(1, 1), "ghost_purple");
}

// A second seed with the same colour and kind is ignored without a warning, so red candy stays at
// weight 3 and the total is 3 + 2 = 5. A stone, a ghost without a colour and a weight of 0 are
// refused with one warning each.
TEST_F(CandyFactoryTest, SeedsKeepTheFirstWeightAndRefuseWhatCannotDrop) {
    CandyFactory f;
    BoardLog log;
    f.addCandySeeds(attr(COLOR_RED, KIND_CANDY, 3));
    f.addCandySeeds(attr(COLOR_RED, KIND_CANDY, 5));
    f.addCandySeeds(attr(COLOR_RED, KIND_PAPER_CANDY, 2));
    EXPECT_TRUE(log.lines.empty());
    f.addCandySeeds(attr(COLOR_BLUE, KIND_STONE, 4));
    f.addCandySeeds(attr(COLOR_NONE, KIND_GHOST, 4));
    f.addCandySeeds(attr(COLOR_BLUE, KIND_CANDY, 0));
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(f.getTotalWeight(), 5);
    EXPECT_EQ(f.getSeeds(), (std::vector<CandyAttr>{attr(COLOR_RED, KIND_CANDY, 3), attr(COLOR_RED, KIND_PAPER_CANDY, 2)}));
    f.clear();
    EXPECT_EQ(f.getTotalWeight(), 0);
    EXPECT_TRUE(f.getSeeds().empty());
}

TEST_F(CandyFactoryTest, LevelSeedsOrOneSeedPerStartingCandyKind) {
    _T_CANDY_MAPS level;
    level.cell(0, 0) = _T_MAP_ITEM{COLOR_RED, FILL_CANDY, 0, 0, 0, 0, 0};
    level.cell(1, 0) = _T_MAP_ITEM{COLOR_RED, FILL_PAPER_CANDY, 0, 1, 0, 0, 0};
    level.cell(2, 0) = _T_MAP_ITEM{COLOR_BLUE, FILL_GHOST, 0, 2, 0, 0, 0};
    level.cell(0, 1) = _T_MAP_ITEM{COLOR_GREEN, FILL_CANDY, 1, 0, 1, 0, 0};
    level.cell(5, 5) = _T_MAP_ITEM{COLOR_RED, FILL_CANDY, 0, 5, 5, 0, 0};
    CandyFactory f;
    // This seed must be gone afterwards: filling from a level replaces the seeds instead of adding
    // to them.
    f.addCandySeeds(attr(COLOR_ORANGE, KIND_CANDY, 9));
    f.fillSeedsFromLevel(level);
    // Five filled cells give three seeds. The ghost gives none, and the second red candy at (5, 5)
    // repeats a pair already present without raising its weight above 1.
    EXPECT_EQ(f.getSeeds(), (std::vector<CandyAttr>{attr(COLOR_RED, KIND_CANDY, 1), attr(COLOR_RED, KIND_PAPER_CANDY, 1),
                                                    attr(COLOR_GREEN, KIND_CANDY, 1)}));

    // Once the level names its own falls, the starting cells are not used. A ghost is accepted
    // here, the slot with weight 0 is skipped, and the total is 2 + 1 = 3.
    level.extra_falls[1] = {COLOR_YELLOW, KIND_GEM, 2};
    level.extra_falls[4] = {COLOR_BLUE, KIND_GHOST, 1};
    level.extra_falls[5] = {COLOR_GREEN, KIND_CANDY, 0};  // an empty slot
    f.fillSeedsFromLevel(level);
    EXPECT_EQ(f.getSeeds(), (std::vector<CandyAttr>{attr(COLOR_YELLOW, KIND_GEM, 2), attr(COLOR_BLUE, KIND_GHOST, 1)}));
    EXPECT_EQ(f.getTotalWeight(), 3);
}

TEST_F(CandyFactoryTest, WeightedDrawFollowsTheBoardSource) {
    CandyFactory f;
    f.addCandySeeds(attr(COLOR_RED, KIND_CANDY, 3));
    f.addCandySeeds(attr(COLOR_BLUE, KIND_CANDY, 1));

    // The same generator state, replayed: r < 3 is red, r == 3 blue.
    engine::Rand48 replay;
    // The state is copied before the first draw. The two sequences stay in step only while the
    // factory takes exactly one number from the "board" source per draw.
    replay.setState(engine::Random::source("board").state());
    int red = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const CandyAttr got = f.drawRandomAttr();
        const int expected = replay.lrand48() % 4 < 3 ? COLOR_RED : COLOR_BLUE;
        ASSERT_EQ(got.color, expected) << "draw " << i;
        red += got.color == COLOR_RED;
    }
    // With weights 3 and 1 the share of red is 3 / 4, and the tolerance accepts 2880 to 3120 reds
    // in 4000 draws.
    EXPECT_NEAR(static_cast<double>(red) / draws, 0.75, 0.03);
}

TEST_F(CandyFactoryTest, ColumnsCountEveryPieceSheetOrDrawn) {
    CandyFactory f;
    f.addCandySeeds(attr(COLOR_GREEN, KIND_CANDY, 1));
    ASSERT_EQ(f.loadFile(kData + "loader_sheet.json"), 0);
    std::vector<CandyAttr> built;
    // The builder records the request and returns null, so the test needs no real pieces. The
    // column counter still advances.
    f.setPieceBuilder([&](const CandyAttr& a) {
        built.push_back(a);
        return nullptr;
    });

    // Column 1: "candy_red", "ghost_purple", "" (drawn), then past the rows (drawn).
    for (int k = 0; k < 4; ++k) f.createObject(1);
    // Column 3: "candy_red", "null" (drawn), "candy_orange".
    for (int k = 0; k < 3; ++k) f.createObject(3);
    // Weight 1 marks the pieces drawn from the green seed, and weight 0 those taken from the
    // sheet.
    EXPECT_EQ(built, (std::vector<CandyAttr>{attr(COLOR_RED, KIND_CANDY), attr(COLOR_PURPLE, KIND_GHOST),
                                             attr(COLOR_GREEN, KIND_CANDY, 1), attr(COLOR_GREEN, KIND_CANDY, 1),
                                             attr(COLOR_RED, KIND_CANDY), attr(COLOR_GREEN, KIND_CANDY, 1),
                                             attr(COLOR_ORANGE, KIND_CANDY)}));
    EXPECT_EQ(f.getColumnCounter(1), 4);
    EXPECT_EQ(f.getColumnCounter(3), 3);

    // Outside the board: nothing made, nothing counted. clear() keeps the counters.
    built.clear();
    EXPECT_EQ(f.createObject(9), nullptr);
    EXPECT_EQ(f.createObject(-1), nullptr);
    EXPECT_TRUE(built.empty());
    f.clear();
    // The sum is still 4 + 3 = 7, so neither the two refused columns nor clear() touched a
    // counter.
    int total = 0;
    for (int c = 0; c < kBoardCols; ++c) total += f.getColumnCounter(c);
    EXPECT_EQ(total, 7);
}

TEST_F(CandyFactoryTest, BrokenContentDropsSomethingSafe) {
    CandyFactory f;
    BoardLog log;
    // No seeds at all: plain candies of real colours, one warning.
    for (int i = 0; i < 50; ++i) {
        CandyAttr a = f.drawRandomAttr();
        EXPECT_EQ(a.kind, KIND_CANDY);
        EXPECT_TRUE(isCandyColor(a.color)) << a.color;
    }
    // Fifty draws without seeds leave a single warning, so a long game does not flood the log.
    EXPECT_EQ(log.lines.size(), 1u);

    // A ghost spec without a colour to eat draws from the seeds instead ("ghost" in column 4).
    f.addCandySeeds(attr(COLOR_BLUE, KIND_PAPER_CANDY, 1));
    ASSERT_EQ(f.loadFile(kData + "loader_sheet.json"), 0);
    CandyAttr a;
    // The first call uses up row 0 of column 4. The second reaches the colourless ghost in row 1
    // and overwrites the result with the seed's attributes.
    ASSERT_TRUE(f.nextAttrForColumn(4, a));
    ASSERT_TRUE(f.nextAttrForColumn(4, a));
    EXPECT_EQ(a, attr(COLOR_BLUE, KIND_PAPER_CANDY, 1));
    EXPECT_EQ(log.lines.size(), 2u);

    // Without a builder nothing is made, and the board is told once.
    EXPECT_EQ(f.createObject(0), nullptr);
    EXPECT_EQ(f.createObject(0), nullptr);
    EXPECT_EQ(log.lines.size(), 3u);
    // Both calls used up a sheet row although no piece could be built.
    EXPECT_EQ(f.getColumnCounter(0), 2);
}

}  // namespace
