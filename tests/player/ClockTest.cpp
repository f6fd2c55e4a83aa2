// Energy and clocks: the catch-up for the time the game was closed (with a pinned clock), the
// date texts of the daily features, the timer texts and the small conversions.
#include "PlayerFixture.h"

#include "player/GC_Tool.h"

namespace {

// Saves a profile at a pinned time, forgets it, moves the clock and loads it again, so that what
// the load makes up for can be compared with exact figures. A row of Closed holds one such round:
// the saved state, the time away and the state expected afterwards. A second test gives the load
// save times it cannot use. The GC_Tool tests run without the fixture, so the date test sets the
// time zone and clock itself.
struct Closed {
    const char* what;
    unsigned energy;
    unsigned countdown;
    int taskGift;
    int fullEnergyLeft;
    int64_t closedSeconds;  // negative: the clock was set back
    unsigned expectEnergy;
    unsigned expectCountdown;
    int expectTaskGift;
    int expectFullEnergyLeft;
};

TEST_F(PlayerStoreTest, CatchUpMakesUpForTheTimeTheGameWasClosed) {
    // The figures fit whole intervals of 1800 s, with the rest taken off the countdown. In the
    // first row 2000 s is one interval and 200 s: energy 3 + 1 = 4, countdown 1000 - 200 = 800. In
    // the second the rest of 200 s overruns the 100 s left, which gives one point and a countdown
    // of 0. Ten hours are 20 intervals, but energy stops at the maximum of 5.
    const Closed cases[] = {
        {"part of a countdown", 3, 1000, 0, 0, 2000, 4, 800, 0, 0},
        {"countdown overrun", 3, 100, 0, 0, 200, 4, 0, 0, 0},
        {"ten hours", 4, 1800, 0, 0, 36000, 5, 1800, 0, 0},
        {"leftover of a full-energy day", 10, 1800, 0, 0, 1, 5, 1799, 0, 0},
        // A clock moving backwards never takes anything.
        {"clock set back an hour", 2, 700, 50, 50, -3600, 2, 700, 50, 50},
        {"clock set back ten minutes", 2, 700, 0, 0, -600, 2, 700, 0, 0},
        {"full energy saved a day ahead", 5, 1800, 0, 0, -86400, 5, 1800, 0, 0},
        {"countdowns stop at zero", 5, 1800, 100, 300, 500, 5, 1300, 0, 0},
        {"three intervals and a bit", 0, 1800, 0, 0, 3 * 1800 + 10, 3, 1790, 0, 0},
    };
    for (const Closed& c : cases) {
        restart();
        kerapo::utils::setWallClockForTests(kNoonMarch10);
        CUserInfo* user = CUserInfo::sharedUserInfo();
        user->setMaxEnergys(5);
        user->setAllFullEnergy(false);
        user->setEnergys(c.energy);
        user->setEnergySeconds(c.countdown);
        user->setSecondTaskGift(c.taskGift);
        user->setSecondFullEnergyLeft(c.fullEnergyLeft);
        ASSERT_TRUE(user->saveUserInfo());

        restart();
        // Part seconds do not count: 999 ms more than the whole seconds closed.
        const int64_t part = c.closedSeconds >= 0 ? 999 : 0;
        // Set after the reset and before the next sharedUserInfo(), because that call loads the
        // profile and does the catch-up. A row with 1 s closed is really 1.999 s and still takes
        // only 1 off 1800.
        kerapo::utils::setWallClockForTests(kNoonMarch10 + c.closedSeconds * 1000 + part);
        user = CUserInfo::sharedUserInfo();
        EXPECT_EQ(user->getEnergys(), c.expectEnergy) << c.what;
        EXPECT_EQ(user->getEnergySeconds(), c.expectCountdown) << c.what;
        EXPECT_EQ(user->getSecondTaskGift(), c.expectTaskGift) << c.what;
        EXPECT_EQ(user->getSecondFullEnergyLeft(), c.expectFullEnergyLeft) << c.what;
    }
}

TEST_F(PlayerStoreTest, CatchUpIsSkippedWithoutAUsableSaveTime) {
    // Empty, zero, not a number, negative, at both ends of the 64-bit range and beyond it.
    // Counting from 0 or -1 as a real time would give decades of energy, so an unchanged 2 and 900
    // show that nothing was added.
    for (const char* endMills : {"", "0", "yesterday", "-9223372036854775808", "-1", "9223372036854775807",
                                 "99999999999999999999"}) {
        restart();
        storeRecord("TY_2", std::string(R"({"energys":2,"energySeconds":900,"endMills":")") + endMills + "\"}");
        kerapo::utils::setWallClockForTests(kNoonMarch10 + 86400000LL);
        CUserInfo* user = CUserInfo::sharedUserInfo();
        EXPECT_EQ(user->getEnergys(), 2u) << endMills;
        EXPECT_EQ(user->getEnergySeconds(), 900u) << endMills;
    }
}

TEST(GCToolTest, DateTextsOfTheDailyFeatures) {
    setenv("TZ", "UTC", 1);
    tzset();
    // 20:30 UTC on the first of January: the hour field is 28 and not carried into the date.
    const int64_t newYearEvening = 1704141000000LL;  // 2024-01-01 20:30:00 UTC
    EXPECT_EQ(GC_Tool::millisecondToData(newYearEvening), "20240101");
    // The hour is 20 + 8 = 28, while the day stays 01.
    EXPECT_EQ(GC_Tool::millisecondToDataMinute(newYearEvening), "202401012830");
    EXPECT_EQ(GC_Tool::millisecondToDataMinute(1704067200000LL), "202401010800");  // midnight

    kerapo::utils::setWallClockForTests(newYearEvening);
    EXPECT_EQ(GC_Tool::sharedTool()->getDate(), "20240101");
    EXPECT_EQ(GC_Tool::sharedTool()->millisecondNow(), newYearEvening);
    setenv("TZ", "Asia/Shanghai", 1);  // UTC+8: already the second of January there
    tzset();
    EXPECT_EQ(GC_Tool::sharedTool()->getDate(), "20240102");
    // Time zone and pinned clock belong to the whole process, and no fixture puts them back after
    // this test.
    setenv("TZ", "UTC", 1);
    tzset();
    kerapo::utils::setWallClockForTests(std::nullopt);
}

TEST(GCToolTest, TimerTextsAndConversions) {
    EXPECT_EQ(GC_Tool::energyTimeText(1745), "29:05");
    EXPECT_EQ(GC_Tool::energyTimeText(1800), "30:00");
    EXPECT_EQ(GC_Tool::energyTimeText(9), "00:09");
    EXPECT_EQ(GC_Tool::hourTimeText(129600), "36:00:00");
    EXPECT_EQ(GC_Tool::hourTimeText(86399), "23:59:59");

    EXPECT_EQ(GC_Tool::stringToInt("42abc"), 42);
    EXPECT_EQ(GC_Tool::stringToInt("abc"), 0);
    EXPECT_EQ(GC_Tool::stringToLong("1710072000000"), 1710072000000LL);
    EXPECT_EQ(GC_Tool::longToString(-5), "-5");
    EXPECT_FLOAT_EQ(GC_Tool::stringTofloat("0.25"), 0.25f);

    // The literal is split before b because b is a hex digit and would be read as part of the \xB3
    // escape. The text has 1 + 3 + 1 + 4 = 9 bytes but 4 characters.
    const std::string text = "a\xE5\x85\xB3" "b\xF0\x9F\x8D\xAC";  // a, CJK, b, emoji
    EXPECT_EQ(GC_Tool::getUtf8Length(text), 4);
    // Positions count characters and the end is exclusive: 1 to 3 takes characters 1 and 2. An end
    // past the text is cut to its length.
    EXPECT_EQ(GC_Tool::subUtfString(text, 1, 3), "\xE5\x85\xB3" "b");
    EXPECT_EQ(GC_Tool::subUtfString(text, 2, 99), "b\xF0\x9F\x8D\xAC");
    EXPECT_EQ(GC_Tool::subUtfString(text, 4, 6), "");

    for (int i = 0; i < 200; ++i) {
        const int v = GC_Tool::sharedTool()->randomInt(3, 5);
        EXPECT_TRUE(v >= 3 && v <= 5) << v;
    }
    EXPECT_EQ(GC_Tool::sharedTool()->randomInt(7, 7), 7);
    // With the bounds reversed the first one comes back.
    EXPECT_EQ(GC_Tool::sharedTool()->randomInt(9, 2), 9);
}

}  // namespace
