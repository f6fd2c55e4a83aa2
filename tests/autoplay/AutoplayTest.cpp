// The difficulty bot, the report's rules and figures, and plays of shipped levels on the real
// game screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "board/MapsLoader.h"
#include "board/MatchRules.h"
#include "tools/autoplay/AutoplayBot.h"
#include "tools/autoplay/DifficultyReport.h"
#include "tools/autoplay/LevelCatalog.h"
#include "tools/autoplay/LevelPlayer.h"
#include "tools/autoplay/Progress.h"

using namespace autoplay;

namespace {

// ---- The bot --------------------------------------------------------------------------------

// Whether swapping the two cells makes a run of `colour` through one of them.
bool makesRunOf(const BoardModel& board, const BotSwap& s, int colour) {
    // The board passed in is const, so the swap is tried on a copy and the caller's board keeps
    // its pieces.
    BoardModel m = board;
    std::swap(m.at(s.from).piece, m.at(s.to).piece);
    // A swap can make a run at either end, and the two ends may hold different colours, so each
    // end must match the colour before its run counts.
    for (InPos p : {s.from, s.to})
        if (m.piece(p).color == colour && rules::couldCrashAround(m, p)) return true;
    return false;
}

TEST(AutoplayBot, PrefersTheSwapThatClearsGoalCandiesAndStonesBesideIt) {
    // Swapping (1,0) up makes the only red run, on the bottom line beside a stone; blue runs
    // are made on the right.
    const BoardModel m = BoardModel::fromRows({
        "c5 c4 c5 c4 c5 c4 c3 c4 c5",
        "c4 c2 c4 c5 c4 c5 c5 c3 c3",
        "c2 c1 c2 s3 c4 c1 c3 c4 c1",
    });
    BotStyle sure{0.0, 0.01};
    // Five seeds must agree, so the choice has to come from the values of the swaps and not from
    // one lucky draw.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        AutoplayBot bot(seed, sure);
        auto s = bot.choose(m, {{2, 10}});
        ASSERT_TRUE(s);
        // The bot may name the swap from either end; comparing sets of cell indexes accepts both
        // orders.
        EXPECT_EQ(std::set<int>({s->from.index(), s->to.index()}), std::set<int>({InPos(1, 0).index(), InPos(1, 1).index()}));
        // Two swaps complete the blue run at (6,1) to (8,1): (6,1) with the blue above it or with
        // the blue below it. That is why the colour of the run is checked here and not the cells.
        s = bot.choose(m, {{3, 10}});
        ASSERT_TRUE(s);
        EXPECT_TRUE(makesRunOf(m, *s, 3));
    }
    // The stone beside the red run counts more when stones are a goal.
    EXPECT_GT(AutoplayBot::valueOf(m, {1, 0}, {1, 1}, {{7, 3}}), AutoplayBot::valueOf(m, {1, 0}, {1, 1}, {}));
}

TEST(AutoplayBot, HasNoSwapOnADeadBoardAndPlaysTheSameForTheSameSeed) {
    // No colour occurs more than twice here, so no swap can line up three.
    const BoardModel dead = BoardModel::fromRows({"c1 c2 c3", "c4 c5 c6", "c1 c2 c3"});
    AutoplayBot bot(3);
    EXPECT_FALSE(bot.choose(dead, {{1, 5}}));
    const BoardModel m = BoardModel::fromRows({"c1 c2 c1 c1 c3 c3 c2 c3 c4", "c2 c1 c2 c3 c4 c2 c3 c2 c4"});
    AutoplayBot a(11), b(11);
    // The board stays the same from round to round, so the two bots can drift apart only through
    // their own state.
    for (int i = 0; i < 20; ++i) {
        auto x = a.choose(m, {{1, 5}}), y = b.choose(m, {{1, 5}});
        ASSERT_TRUE(x && y);
        EXPECT_EQ(x->from, y->from);
        EXPECT_EQ(x->to, y->to);
    }
}

// ---- The report -----------------------------------------------------------------------------

PlayResult play(int level, bool won, int used = 20, unsigned score = 5000) {
    PlayResult r;
    r.level = level;
    r.won = won;
    r.decided = true;
    r.movesUsed = used;
    // Assumes a limit of 25 moves: the default 20 used leaves 5, and a count above 25 would turn
    // negative.
    r.movesLeft = 25 - used;
    r.score = score;
    r.stars = won ? 1 : 0;
    return r;
}

// The findings of a report over plain levels with the given win rates (wins out of 100 plays).
std::vector<CurveFinding> findingsFor(const std::vector<int>& wins, int dead = 0) {
    // Built from no folders and shared by all calls, so the findings rest on the plays added
    // below.
    static LevelCatalog none({});
    DifficultyReport report(none);
    for (size_t i = 0; i < wins.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        for (int k = 0; k < 100; ++k) {
            // The first wins[i] of the 100 plays are won, so the number reads as a percentage: 95
            // makes k = 0 to 94 wins.
            PlayResult r = play(level, k < wins[i]);
            // Dead boards go to level 1 alone and fall on its first plays, which are wins too, so
            // its win rate does not change.
            r.deadBoard = level == 1 && k < dead;
            report.add(r);
        }
    }
    return report.check();
}

TEST(DifficultyReport, FindsEveryLevelThatBreaksTheCurve) {
    struct Case {
        const char* name;
        std::vector<int> wins;
        std::vector<std::string> rules;  // the rules broken, in order
    };
    // Round brackets give ten levels of 95; braces would give two entries, 10 and 95. The tails
    // added by with() therefore start at level 11.
    const std::vector<int> easy(10, 95);
    auto with = [&](std::vector<int> tail) {
        std::vector<int> v = easy;
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    // From 95 to 80 is a fall of 15 and passes, while 80 to 50 is a fall of 30 and is a step. In
    // the third case level 12 drops 72 points to 8 and level 13 climbs 92 to 100.
    const Case cases[] = {
        {"a gentle run", with({80, 75, 70, 66}), {}},
        {"an early level too hard", {95, 95, 85, 95, 95, 95, 95, 95, 95, 95}, {"first ten"}},
        {"a later level too hard and too easy", with({80, 8, 100}), {"range", "step", "range", "step"}},
        {"a jump between neighbours", with({80, 50}), {"step"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rules;
        for (const CurveFinding& f : findingsFor(c.wins)) rules.push_back(f.rule);
        EXPECT_EQ(rules, c.rules);
    }
    std::vector<std::string> rules;
    for (const CurveFinding& f : findingsFor(easy, 3)) rules.push_back(f.rule);
    // Three dead plays on one level must give a single finding, not three.
    EXPECT_EQ(rules, std::vector<std::string>({"dead board"}));
}

TEST(DifficultyReport, ExcusesStepsAtBossesAndLessonsButHoldsNewMechanicsToSixtyPercent) {
    const std::string folder = std::string(TIVRA_BINARY_DIR) + "/autoplay-catalog";
    std::filesystem::create_directories(folder + "/configMaps");
    std::filesystem::create_directories(folder + "/config");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // catalog reads it.
    std::ofstream(folder + "/configMaps/PackageHeader.json") << R"({"_DataRoot":{"checksum":13}})";
    for (int n = 1; n <= 13; ++n)
        std::ofstream(folder + "/configMaps/Map_" + std::to_string(n) + ".json")
            << R"({"_DataRoot":{"moves":20,"boss":)" << (n == 12 ? 1 : 0) << R"(,"dest_candys":[{"color":2,"num":30}]}})";
    std::ofstream(folder + "/config/teach_13.xml") << "<teach/>";
    LevelCatalog catalog({folder});
    ASSERT_EQ(catalog.count(), 13);
    // The maps written above hold no score, so the catalog has to derive this one from what they
    // do hold.
    EXPECT_EQ(catalog.find(3)->leastWinScore, 3000);
    DifficultyReport report(catalog);
    // Level 12 falls 35 points from level 11, more than the 30 reported as a step in the test
    // above.
    const int wins[] = {95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 85, 50, 55};
    for (int level = 1; level <= 13; ++level)
        for (int k = 0; k < 100; ++k) report.add(play(level, k < wins[level - 1]));
    std::vector<std::string> rules;
    for (const CurveFinding& f : report.check()) rules.push_back(f.rule + " " + std::to_string(f.level));
    // 11 to 12 (a boss) and 12 to 13 (a lesson) may step far; the lesson itself needs 60 %.
    EXPECT_EQ(rules, std::vector<std::string>({"new mechanic 13"}));
    std::filesystem::remove_all(folder);
}

TEST(DifficultyReport, StarThresholdsGiveEveryWinAStarAndFollowTheScores) {
    LevelStats s;
    s.info.leastWinScore = 3000;
    s.plays = 10;
    for (unsigned score : {3400u, 3500u, 3600u, 4000u, 4200u, 4400u, 5000u, 5200u, 6000u, 7000u}) {
        s.winScores.push_back(score);
        ++s.wins;
    }
    static LevelCatalog none({});
    DifficultyReport report(none);
    StarThresholds3 t = report.thresholdsFor(s);
    // This comes from leastWinScore, not from the lowest win of 3400.
    EXPECT_EQ(t.s1, 3000);
    // With ten wins the median is taken as the sixth score, not as 4300, the mean of the fifth and
    // sixth.
    EXPECT_EQ(t.s2, 4400);  // the median win, to the nearest 50
    EXPECT_EQ(t.s3, 5200);  // the 80th percentile
    s.info.leastWinScore = 0;   // unknown: the lowest win
    s.winScores.front() = 3425;
    // 3425 lies halfway between two multiples of 50 and must go down: at 3450 the lowest win would
    // miss its star.
    EXPECT_EQ(report.thresholdsFor(s).s1, 3400);
    // The limit that would have won a share of the plays, from the moves the wins used.
    s.usedOnWins = {10, 12, 12, 15, 20};
    // The share is of all 10 plays, not of the five wins listed: 0.3 needs three wins, and the
    // third smallest count is 12. A share of 0.5 needs all five, hence 20, and 0.6 needs a sixth
    // that does not exist, hence -1.
    EXPECT_EQ(s.limitFor(0.3), 12);
    EXPECT_EQ(s.limitFor(0.5), 20);
    EXPECT_EQ(s.limitFor(0.6), -1);
}

TEST(Progress, ShowsTheShareDoneAndTheTimeLeft) {
    EXPECT_EQ(Progress::clock(75), "1:15");
    EXPECT_EQ(Progress::clock(3723), "1:02:03");
    const std::string line = Progress::line(250, 1000, 60, "plays");
    EXPECT_NE(line.find("25%"), std::string::npos) << line;
    EXPECT_NE(line.find("250/1000 plays"), std::string::npos) << line;
    // 250 plays took 60 seconds, so the remaining 750 need 180.
    EXPECT_NE(line.find("about 3:00 left"), std::string::npos) << line;
    // With nothing done there is no rate to reckon from, so a question mark stands for the time.
    EXPECT_NE(Progress::line(0, 10, 0, "plays").find("about ? left"), std::string::npos);
}

TEST(PlayResult, ReadsBackWhatItWrites) {
    PlayResult r = play(12, true, 18, 7350);
    r.seed = 42;
    r.shuffles = 2;
    r.lesson = 1;
    PlayResult back;
    ASSERT_TRUE(resultFromJson(resultToJson(r), back));
    // Comparing the written text covers each field that resultToJson writes, without listing them
    // here.
    EXPECT_EQ(resultToJson(back), resultToJson(r));
    EXPECT_FALSE(resultFromJson("not json", back));
}

// ---- Plays on the game screen ---------------------------------------------------------------

class ShippedLevels : public ::testing::Test {
protected:
    // One player serves the whole suite, so a play must not depend on what earlier plays left
    // behind.
    static void SetUpTestSuite() { player = new LevelPlayer({}); }
    static void TearDownTestSuite() {
        delete player;
        player = nullptr;
    }
    static LevelPlayer* player;
};
LevelPlayer* ShippedLevels::player = nullptr;

TEST_F(ShippedLevels, EveryLessonIsPlayedToItsEndOnTheGameScreen) {
    ASSERT_TRUE(player->ok());
    LevelCatalog catalog({std::string(TIVRA_SOURCE_DIR) + "/assets"});
    int lessons = 0;
    for (int level = 1; level <= player->levelCount(); ++level) {
        const LevelInfo* info = catalog.find(level);
        if (!info || !info->lesson) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        ++lessons;
        const PlayResult r = player->play({level, 1});
        EXPECT_EQ(r.lesson, 1);
        EXPECT_TRUE(r.decided);
        EXPECT_GT(r.movesUsed, 0);
    }
    // Without this the test would pass with no lesson found, as the loop would skip each level.
    EXPECT_GE(lessons, 20);
}

TEST_F(ShippedLevels, APlayIsTheSameForTheSameSeedAndAWinEndsWithItsStars) {
    ASSERT_TRUE(player->ok());
    const PlayResult a = player->play({15, 7});
    const PlayResult b = player->play({22, 3});
    // Level 22 is played between the two plays of level 15, so anything it left in the shared
    // player would show as a difference.
    const PlayResult c = player->play({15, 7});
    EXPECT_EQ(resultToJson(a), resultToJson(c));
    for (const PlayResult& r : {a, b}) {
        EXPECT_TRUE(r.decided);
        EXPECT_EQ(r.movesUsed + r.movesLeft, r.movesLimit);
        // A loss is allowed here, since the test fixes no outcome for these seeds.
        if (r.won) {
            EXPECT_GE(r.stars, 1);
        }
    }
    // One past the last level must come back as a result with an error text.
    EXPECT_FALSE(player->play({player->levelCount() + 1, 1}).error.empty());
}

}  // namespace
