// The session's arithmetic: points and stars.
#include <gtest/gtest.h>

#include "board/BoardTypes.h"
#include "session/SessionRules.h"

namespace {

TEST(SessionRules, PointsByKind) {
    struct Case {
        int kind, number;
        bool goal;
        int collected;
    } cases[] = {
        {KIND_CANDY, 1, true, 100}, {KIND_CANDY, 4, true, 400}, {KIND_CANDY, 4, false, 50},
        {KIND_STONE, 1, true, 300}, {KIND_STONE, 1, false, 100}, {KIND_GHOST, 1, false, 100},
        {KIND_PAPER_CANDY, 3, false, 100},
    };
    // A collected goal candy is worth 100 times its number, so number 4 gives 400, while the same
    // candy outside the goal gives 50. A goal stone gives 300 against 100 otherwise.
    for (const Case& c : cases) EXPECT_EQ(collectedValue(c.kind, c.number, c.goal), c.collected) << c.kind << " " << c.number;
    EXPECT_EQ(breakPoints(KIND_CANDY), 100);
    EXPECT_EQ(breakPoints(KIND_STONE), 100);
    EXPECT_EQ(breakPoints(KIND_GHOST), 150);
    EXPECT_EQ(breakPoints(KIND_CANNON), 0);
    EXPECT_EQ(breakPoints(KIND_GEM), 0);
}

TEST(SessionRules, StarsFromThresholdsOrGoalTotal) {
    // Reaching a threshold is enough: 999 earns no star, 1000 earns the first.
    const StarThresholds t{1000, 2000, 3000};
    struct Case {
        unsigned score;
        bool table;
        int goalTotal, stars;
    } cases[] = {
        {999, true, 0, 0},   {1000, true, 0, 1},  {1999, true, 0, 1},  {2000, true, 0, 2},  {3000, true, 0, 3},
        // Goals of 20 and 15 candies: T = 3500.
        {3499, false, 3500, 0}, {3500, false, 3500, 1}, {4199, false, 3500, 1}, {4200, false, 3500, 2},
        {4549, false, 3500, 2}, {4550, false, 3500, 3},
        // A boss of 30 blood and 10 candies: T = 4000.
        {3999, false, 4000, 0}, {5200, false, 4000, 3},
    };
    for (const Case& c : cases) {
        // With an empty optional the goal total T decides: T itself earns one star, 1.2 T two and
        // 1.3 T three, so T = 3500 steps at 3500, 4200 and 4550. Table rows pass a total of 0, so
        // only the thresholds can produce their stars.
        EXPECT_EQ(starsFor(c.score, c.table ? std::optional<StarThresholds>(t) : std::nullopt, c.goalTotal), c.stars)
            << c.score << " against " << (c.table ? "the table" : "the goal total");
    }
}

TEST(SessionRules, ThresholdCells) {
    EXPECT_EQ(parseStarThresholds("{1000,1800,2600}"), (StarThresholds{1000, 1800, 2600}));
    EXPECT_EQ(parseStarThresholds(" { 10 , 20 , 30 } "), (StarThresholds{10, 20, 30}));
    // Missing braces, a short list, letters, an unclosed brace and a negative number each make the
    // whole cell yield nothing, not a partial result.
    for (const char* broken : {"", "1000,2000,3000", "{1000,2000}", "{a,b,c}", "{1000,2000,3000", "{-5,1,2}"}) {
        EXPECT_FALSE(parseStarThresholds(broken)) << broken;
    }
}

}  // namespace
