// The lucky wheel: its table and weighted draw, refused tables, the daily spins on the local
// calendar, and the prize granted with the spin.
#include <set>

#include "PlayerFixture.h"
#include "engine/Random.h"
#include "player/LuckyWheel.h"

namespace {

constexpr int64_t kDay = 86400000LL;

std::string table(const std::vector<std::string>& chances, const std::string& amounts = "1,1,20,5,0,1,10,30") {
    std::string text = "name,note,amount,chance\n";
    std::vector<std::string> a;
    size_t start = 0;
    for (size_t i = 0; i <= amounts.size(); ++i) {
        if (i == amounts.size() || amounts[i] == ',') {
            a.push_back(amounts.substr(start, i - start));
            start = i + 1;
        }
    }
    for (size_t cell = 0; cell < 8; ++cell) {
        text += "cell" + std::to_string(cell) + ",x," + a[cell] + "," + (cell < chances.size() ? chances[cell] : "") + "\n";
    }
    return text;
}

TEST(LotteryConfigTest, EachCellIsDrawnWithItsOwnChance) {
    LotteryConfig even;
    ASSERT_TRUE(even.loadText(table({"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"}), "even"));
    const std::pair<double, int> cases[] = {{0.05, 0}, {0.15, 1}, {0.65, 6}, {0.95, 7}, {0.0, 0}, {1.0, 7}};
    for (auto [x, cell] : cases) EXPECT_EQ(even.getRandomIndexByRandomNum(x), cell) << x;
    EXPECT_NEAR(even.chanceOf(7), 0.3, 1e-9);

    // A cell of chance 0 is never drawn and takes nothing from its neighbours.
    LotteryConfig holes;
    ASSERT_TRUE(holes.loadText(table({"0", "0.5", "0", "0", "0", "0", "0.25"}), "holes"));
    EXPECT_EQ(holes.getRandomIndexByRandomNum(0.0), 1);
    EXPECT_EQ(holes.getRandomIndexByRandomNum(0.49), 1);
    EXPECT_EQ(holes.getRandomIndexByRandomNum(0.5), 6);
    EXPECT_EQ(holes.getRandomIndexByRandomNum(0.8), 7);
    EXPECT_EQ(holes.chanceOf(0), 0.0);

    // Chances above 1 in all are taken relative to their sum.
    LotteryConfig over;
    ASSERT_TRUE(over.loadText(table({"1", "1", "0", "0", "0", "0", "0"}), "over"));
    EXPECT_EQ(over.getRandomIndexByRandomNum(0.25), 0);
    EXPECT_EQ(over.getRandomIndexByRandomNum(0.75), 1);
    EXPECT_EQ(over.chanceOf(7), 0.0);
}

TEST(LotteryConfigTest, TablesTheWheelCannotSpinOnAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no positive chance", table({"0", "0", "0", "0", "0", "0", "0"})},
        {"not numbers", table({"a", "b", "c", "d", "e", "f", "g"})},
        {"negative", table({"-1", "0", "0", "0", "0", "0", "0"})},
        {"short", "h,h,h,h\nc0,x,1,0.5\nc1,x,1,0.5\n"},
        {"three columns", "h,h,h\na,b,1\na,b,1\na,b,1\na,b,1\na,b,1\na,b,1\na,b,1\na,b,1\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        LotteryConfig t;
        EXPECT_FALSE(t.loadText(text, what));
        EXPECT_EQ(t.draw(), -1);
        EXPECT_EQ(t.getRandomIndexByRandomNum(0.5), -1);
    }
}

TEST(LotteryConfigTest, ASeedReplaysTheDraws) {
    LotteryConfig even;
    ASSERT_TRUE(even.loadText(table({"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"}), "even"));
    auto draws = [&] {
        engine::Random::seedAll(42);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) out.push_back(even.draw());
        return out;
    };
    const std::vector<int> first = draws();
    EXPECT_EQ(draws(), first);
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 4u);
}

class LuckyWheelTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        user = CUserInfo::sharedUserInfo();
        user->setCoins(0);
    }
    static CalendarDay day(int n) { return CalendarDay::at(kNoonMarch10 + n * kDay); }
    // A table that always lands on `cell`.
    static LotteryConfig only(int cell) {
        std::vector<std::string> chances(7, "0");
        if (cell < 7) chances[static_cast<size_t>(cell)] = "1";
        LotteryConfig t;
        t.loadText(table(chances), "only");
        return t;
    }
    CUserInfo* user = nullptr;
};

TEST_F(LuckyWheelTest, ASpinTakesOneOfTheDaysSpinsAndGrantsItsPrizeAtOnce) {
    const LuckyWheel::Spin spin = LuckyWheel::spin(only(2), day(0));
    ASSERT_TRUE(spin.started);
    EXPECT_EQ(spin.cell, 2);
    EXPECT_EQ(spin.type, 1);
    EXPECT_EQ(user->getCoins(), 20u);
    EXPECT_EQ(LuckyWheel::spinsLeft(day(0)), 19);
    EXPECT_EQ(LuckyWheel::spinsMadeOn(day(0)), 1);
    restart();  // the spin and its prize were saved together
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 20u);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getVideoPlayCount(), 19);

    // The video cell takes the spin and grants nothing yet.
    const LuckyWheel::Spin video = LuckyWheel::spin(only(6), day(0));
    EXPECT_TRUE(video.started);
    EXPECT_EQ(video.type, -1);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 20u);
    EXPECT_EQ(LuckyWheel::spinsLeft(day(0)), 18);

    // A refused table spins nothing and takes nothing.
    LotteryConfig broken;
    broken.loadText("", "broken");
    EXPECT_FALSE(LuckyWheel::spin(broken, day(0)).started);
    EXPECT_EQ(LuckyWheel::spinsLeft(day(0)), 18);
}

TEST_F(LuckyWheelTest, TheSpinsComeBackOnANewDayOnly) {
    const LotteryConfig nothing = only(4);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(LuckyWheel::spin(nothing, day(0)).started);
    EXPECT_FALSE(LuckyWheel::spin(nothing, day(0)).started);
    EXPECT_EQ(LuckyWheel::spinsLeft(day(-1)), 0);  // the clock moved back: no new spins
    EXPECT_EQ(LuckyWheel::spinsLeft(day(0)), 0);
    EXPECT_EQ(LuckyWheel::spinsLeft(day(1)), 20);   // a new day, while the game stayed open
    EXPECT_EQ(LuckyWheel::spinsMadeOn(day(1)), 0);
    ASSERT_TRUE(LuckyWheel::spin(nothing, day(1)).started);

    // A load on a later day brings them back too; a load with the clock set back does not.
    restart();
    kerapo::utils::setWallClockForTests(kNoonMarch10 - kDay);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getVideoPlayCount(), 19);
    restart();
    kerapo::utils::setWallClockForTests(kNoonMarch10 + 2 * kDay);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getVideoPlayCount(), 20);
}

}  // namespace
