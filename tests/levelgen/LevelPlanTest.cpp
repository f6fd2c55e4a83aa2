// The plan's reading, the levels built from it, and the tuner's rewrite of its move limits.
#include <gtest/gtest.h>

#include "board/BoardModel.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"
#include "tools/levelgen/LevelBuilder.h"
#include "tools/levelgen/LevelPlan.h"

using namespace levelgen;

namespace {

// Runs short plan texts through the parser, the level builder and the rewrite of move limits.
// Parsing and building both answer with a bool and fill an error string; parse errors begin with
// the plan's label and line, build errors carry only the reason. An entry is fetched from a plan
// only after its parse has succeeded, which is why those steps use ASSERT. One test also copies a
// built board into the game's BoardModel, so that the game's own match rules judge it.
TEST(LevelPlan, ReadsEntriesAndNamesTheLineOfEachMistake) {
    LevelPlan plan;
    std::string error;
    // Level 3 has no entry, and the plan is still accepted: count is an upper bound, not a promise
    // that each level is listed.
    ASSERT_TRUE(LevelPlan::parse("count 3\nboss 0 blood=60\nlevel 2 goals=red:20 moves=18 target=80  # note\nkeep 1 target=95\n", "p", plan, error)) << error;
    EXPECT_EQ(plan.count, 3);
    ASSERT_NE(plan.level(2), nullptr);
    EXPECT_EQ(plan.level(2)->getInt("moves", 0), 18);
    EXPECT_EQ(plan.level(1)->kind, PlanLevel::Kind::Keep);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"count 3\nlevel 2 golas=red:20\n", "p:2: unknown key golas"},
        {"count 3\nlevel 2 moves=1\nlevel 2 moves=2\n", "p:3: level 2 is planned twice"},
        {"count 3\ngrid\n", "p:2: a grid belongs after a level"},
        {"level 1 moves=3\n", "p:1: the plan has no count"},
        {"count 3\nshape s\n  x x x\n", "p:2: shape s needs 9 rows"},
        // The game shows `count` levels: one planned beyond it would be written and never seen.
        {"count 3\nlevel 4 moves=20\n", "p:2: level 4 is beyond count 3: raise count to ship it"},
    };
    for (const Case& c : cases) {
        // The plan is new for each case, while `error` is shared, so each failure must replace the
        // text of the one before.
        LevelPlan p;
        EXPECT_FALSE(LevelPlan::parse(c.text, "p", p, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(LevelBuilder, BuildsTheSameSoundBoardForTheSameSeedWithItsLayers) {
    LevelPlan plan;
    std::string error;
    ASSERT_TRUE(LevelPlan::parse("count 9\nlevel 9 colours=5 goals=red:30,stones:all stones=centre@2 ice=row0 ropes=checker&row5@h moves=20\n",
                                 "p", plan, error))
        << error;
    BuiltLevel a, b;
    ASSERT_TRUE(buildLevel(*plan.level(9), plan, a, error)) << error;
    ASSERT_TRUE(buildLevel(*plan.level(9), plan, b, error)) << error;
    // Two builds from one entry must match to the last character, so nothing may carry over from
    // the first build to the second.
    EXPECT_EQ(a.toJson(), b.toJson());
    // stones:all is turned into a number, here the nine stones that the centre pattern lays.
    EXPECT_EQ(a.stoneGoal, 9);
    // Cells are indexed by row first, then column. A fill of 2 is a stone and 1 is a candy, as the
    // copy into the model below shows.
    EXPECT_EQ(a.cells[4][4].fill, 2);
    EXPECT_EQ(a.cells[4][4].shape, 7);  // two hits
    EXPECT_EQ(a.cells[0][3].shape, 1);  // frozen
    // The & keeps only cells that lie in both patterns, so column 3 of row 5 has a rope and column
    // 4 has none.
    EXPECT_TRUE(a.cells[5][3].ropeBottom);  // checker cells of row 5: odd columns
    EXPECT_FALSE(a.cells[5][4].ropeBottom);
    EXPECT_EQ(a.falls.size(), 5u);
    // No run stands at the start and a swap makes one.
    BoardModel m;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const GenCell& c = a.cells[iy][ix];
            // All 81 cells are enabled, and candies, ice and stones are copied. Ropes are not, so
            // the swap search below does not take them into account.
            m.at(ix, iy).levelCell = m.at(ix, iy).enabled = true;
            if (c.fill == 1) m.place({ix, iy}, ModelPiece::candy(c.color, KIND_CANDY, c.shape == 1));
            if (c.fill == 2) m.place({ix, iy}, ModelPiece::stone(2));
        }
    EXPECT_TRUE(rules::findCrashGroup(m).empty());
    EXPECT_FALSE(rules::runMakingSwaps(m).empty());
}

TEST(LevelBuilder, RefusesLevelsThatCannotBeSound) {
    struct Case {
        const char* entry;
        const char* error;
    };
    const Case cases[] = {
        {"level 1 goals=pink:10 moves=9", "unknown goal colour pink"},
        {"level 1 colours=red,blue,green goals=yellow:10 moves=9", "goal colour yellow is not one of the level's colours"},
        {"level 1 goals=stones:4 stones=at:1,1@2 moves=9", "the stone goal asks for 4 stones, the board has 1"},
        {"level 1 goals=red:10 ice=hexagon moves=9", "ice: unknown pattern hexagon"},
        {"level 1 goals=red:10", "the level needs moves=N"},
    };
    for (const Case& c : cases) {
        LevelPlan plan;
        std::string error;
        // Each entry must parse, so that the refusal checked below comes from buildLevel and not
        // from the parser.
        ASSERT_TRUE(LevelPlan::parse(std::string("count 1\n") + c.entry + "\n", "p", plan, error)) << error;
        BuiltLevel out;
        EXPECT_FALSE(buildLevel(*plan.level(1), plan, out, error)) << c.entry;
        EXPECT_EQ(error, c.error);
    }
}

TEST(LevelPlan, TheTunerRewritesOnlyTheMoveLimits) {
    const std::string text = "count 3\nlevel 1 goals=red:5 moves=30 target=90  # first\nkeep 2 target=95\nlevel 3 goals=red:5 moves=9\n";
    // Level 1 has its 30 replaced in place and keeps its note; level 2 has no moves key, so one is
    // added at the end; level 3 is not in the map and stays as it is.
    EXPECT_EQ(withMoves(text, {{1, 22}, {2, 40}}),
              "count 3\nlevel 1 goals=red:5 moves=22 target=90  # first\nkeep 2 target=95 moves=40\nlevel 3 goals=red:5 moves=9\n");
}

}  // namespace
