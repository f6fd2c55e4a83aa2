// The daily sign-in: the seven-day cycle and its rewards, one claim per local day whatever the
// clock does, and a claim and its reward reaching the disk together.
#include <sys/wait.h>
#include <unistd.h>

#include "PlayerFixture.h"
#include "player/DailySignIn.h"

namespace {

constexpr int64_t kDay = 86400000LL;

class SignInTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        user = CUserInfo::sharedUserInfo();
        for (int i = 0; i < 5; ++i) user->setToolNum(0, i);
        user->saveUserInfo();
    }
    // The day `n` days after March 10 at `hour` o'clock UTC.
    static CalendarDay day(int n, int hour = 12) { return CalendarDay::at(kNoonMarch10 + n * kDay + (hour - 12) * 3600000LL); }
    CUserInfo* user = nullptr;
};

TEST_F(SignInTest, SevenDaysInARowGiveTheCycleAndTheEighthStartsAgain) {
    struct Expect {
        unsigned coins;
        std::array<unsigned, 5> tools;  // refresh, hammer, colour, bomb, add5
    };
    const Expect after[] = {
        {20, {0, 0, 0, 0, 0}}, {20, {0, 1, 0, 0, 0}}, {70, {0, 1, 0, 0, 0}}, {70, {1, 1, 0, 0, 0}},
        {70, {1, 1, 0, 1, 0}}, {70, {1, 1, 1, 1, 0}}, {140, {1, 2, 1, 2, 0}},
    };
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(DailySignIn::refresh(day(n)).todayCell, n + 1);
        const DailySignIn::Claim claim = DailySignIn::claim(day(n));
        ASSERT_TRUE(claim.granted);
        EXPECT_EQ(claim.day, n + 1);
        EXPECT_EQ(user->getCoins(), after[n].coins);
        for (int t = 0; t < 5; ++t) EXPECT_EQ(user->getToolNum(t), after[n].tools[t]) << "booster " << t;
    }
    const SignInView eighth = DailySignIn::refresh(day(7));
    EXPECT_EQ(eighth.count, 0);
    EXPECT_EQ(eighth.todayCell, 1);
    EXPECT_EQ(DailySignIn::claim(day(7)).reward.amount, 20);
}

TEST_F(SignInTest, ACycleWhoseFirstClaimIsMoreThanSixDaysBackStartsAgain) {
    ASSERT_TRUE(DailySignIn::claim(day(0)).granted);
    ASSERT_TRUE(DailySignIn::claim(day(1)).granted);
    const DailySignIn::Claim third = DailySignIn::claim(day(8));
    EXPECT_EQ(third.day, 1);
    EXPECT_EQ(third.reward.type, 1);
    EXPECT_EQ(third.reward.amount, 20);
    // A gap inside the six days does not break the cycle.
    EXPECT_EQ(DailySignIn::claim(day(11)).day, 2);
}

TEST_F(SignInTest, OneClaimPerDayWhateverTheClockDoes) {
    ASSERT_TRUE(DailySignIn::claim(day(5)).granted);
    const unsigned coins = user->getCoins();
    struct Case {
        const char* what;
        CalendarDay when;
        bool granted;
    };
    const Case cases[] = {
        {"the same day, later", day(5, 23), false},
        {"the clock moved back a day", day(4), false},
        {"the clock moved back a month", day(-30), false},
        {"weeks ahead: today's claim only, a new cycle", day(40), true},
        {"the same far day again", day(40, 20), false},
        {"back between the two claims", day(20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DailySignIn::Claim claim = DailySignIn::claim(c.when);
        EXPECT_EQ(claim.granted, c.granted);
        if (claim.granted) {
            EXPECT_EQ(claim.day, 1);
        }
    }
    EXPECT_EQ(user->getCoins(), coins + 20);  // only the one new day paid
    kerapo::utils::setWallClockForTests(kNoonMarch10 + 20 * kDay);
    EXPECT_TRUE(user->getLogined());  // a claim dated after today counts as today's
}

TEST_F(SignInTest, AClaimIsForTheDayOnWhichItWasMadeAcrossMidnight) {
    // The popup was drawn just before midnight; the claim comes after it.
    EXPECT_EQ(DailySignIn::refresh(day(0, 23)).todayCell, 1);
    const CalendarDay pressed = day(1, 0);
    ASSERT_TRUE(DailySignIn::claim(pressed).granted);
    EXPECT_EQ(plain(DailySignIn::kLastDateKey), pressed.date);
    EXPECT_FALSE(DailySignIn::claim(day(1, 10)).granted);
    EXPECT_TRUE(DailySignIn::claim(day(2, 0)).granted);
}

// What claims on consecutive days from the first one add up to.
struct Totals {
    unsigned coins = 0;
    std::array<unsigned, 5> tools{};
};
Totals totalsOfClaims(int claims) {
    Totals t;
    for (int n = 0; n < claims; ++n) {
        const SignInReward r = DailySignIn::rewardOfDay(n % 7 + 1);
        if (r.type == 1) t.coins += static_cast<unsigned>(r.amount);
        if (r.type == 4) t.tools[1] += 1;
        if (r.type == 7) t.tools[0] += 1;
        if (r.type == 0) t.tools[3] += 1;
        if (r.type == 2) t.tools[2] += 1;
        if (r.type == 108) t.coins += 70, t.tools[1] += 1, t.tools[3] += 1;
    }
    return t;
}

TEST_F(SignInTest, AKillNeverSeparatesAClaimFromItsReward) {
    // A child claims day after day until it is killed; wherever the kill lands, the claims on
    // the disk and the rewards on the disk must match. The kill comes at a different moment of
    // a claim in each round.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        restart();
        std::filesystem::remove(storePath());
        restart();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                DailySignIn::claim(day(n));
                if (n == 2) {
                    const char byte = 1;
                    (void)!write(ready[1], &byte, 1);
                }
            }
        }
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        usleep(static_cast<useconds_t>(round * 700));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]);
        close(ready[1]);

        restart();
        user = CUserInfo::sharedUserInfo();
        const CalendarDay last = CalendarDay::fromDate(plain(DailySignIn::kLastDateKey));
        const int claims = static_cast<int>(last.dayNumber - day(0).dayNumber) + 1;
        ASSERT_GE(claims, 3);
        const Totals want = totalsOfClaims(claims);
        // A new profile's boosters are 1, 1, 1, 1, 0.
        EXPECT_EQ(user->getCoins(), want.coins) << claims << " claims";
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(user->getToolNum(t), want.tools[t] + (t < 4 ? 1u : 0u)) << "booster " << t << ", " << claims << " claims";
        }
    }
}

}  // namespace
