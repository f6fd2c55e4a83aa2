// The challenge levels' daily reset, checked against the network time at each profile load.
#include <future>

#include "PlayerFixture.h"
#include "engine/Director.h"
#include "tests/kerapo/LoopbackServer.h"

namespace {

// Checks the daily reset in two ways: by handing a time straight to _applyCopyDailyReset, and by
// loading a profile and letting the load fetch the time itself. Either way the date is compared
// with the mark kept in the settings store, and a later date restores the plays and moves the mark
// on. After a load the answer takes two steps, so the tests first wait for the check to end and
// then step the Director, which applies it.
constexpr int64_t kMarch10Noon = kNoonMarch10;          // 2024-03-10 12:00 UTC
// Only 18 hours after kMarch10Noon, so a reset between the two depends on the date and not on 24
// hours having passed.
constexpr int64_t kMarch11Morning = 1710136800000LL;    // 2024-03-11 06:00 UTC

// Leaves values that differ from those a reset gives (3 plays, 1 share, level 1), so a reset that
// ran, or did not, can be seen.
void playedOut(CUserInfo* user, bool passed) {
    user->setCopyDlicPlayCount(0);
    user->setCopyDlicShareCount(0);
    user->setCopyDlicCurLever(5);
    user->setCopyDlicPassed(passed);
}

TEST_F(PlayerStoreTest, FirstCheckEverResetsAnUnfinishedChallengeAndStoresTheMark) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    playedOut(user, false);
    user->_applyCopyDailyReset(kMarch10Noon);
    // The mark is the UTC date followed by 0400 whatever the time of day: noon here and 06:00 in
    // kMarch11Morning both end in 0400.
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403100400");
    EXPECT_EQ(user->getCopyDlicPlayCount(), 3);
    EXPECT_EQ(user->getCopyDlicShareCount(), 1);
    EXPECT_EQ(user->getCopyDlicCurLever(), 1);

    playedOut(user, false);
    user->_applyCopyDailyReset(kMarch10Noon + 3600000);  // later the same UTC day: nothing
    EXPECT_EQ(user->getCopyDlicPlayCount(), 0);
}

TEST_F(PlayerStoreTest, FirstCheckEverKeepsAFinishedChallenge) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    playedOut(user, true);
    user->_applyCopyDailyReset(kMarch10Noon);
    // The mark is stored although nothing was reset, so later checks have a date to compare with.
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403100400");
    EXPECT_TRUE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getCopyDlicPlayCount(), 0);
}

TEST_F(PlayerStoreTest, ANewUtcDateResetsEvenAFinishedChallengeAndASetBackClockDoesNot) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    setPlain("LastCopyDlicResetSecTimeTY_2", "202403100400");
    playedOut(user, true);
    user->_applyCopyDailyReset(kMarch11Morning);
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403110400");
    EXPECT_FALSE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getCopyDlicPlayCount(), 3);

    playedOut(user, true);
    // The mark must stay on the 11th. If it moved back to the 10th, the clock's return to the 11th
    // would count as a new day and give the plays again.
    user->_applyCopyDailyReset(kMarch10Noon);  // the clock went back a day
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403110400");
    EXPECT_TRUE(user->getCopyDlicPassed());
}

TEST_F(PlayerStoreTest, EachLoadRunsTheCheckAfterTheStoredCountsAreRead) {
    struct Case {
        const char* what;
        const char* storedMark;
        int64_t netMillis;  // 0: the endpoint answered 0, which is no time
        int expectPlays;
        const char* expectMark;
    };
    const Case cases[] = {
        {"first check ever", "", kMarch10Noon, 3, "202403100400"},
        {"same UTC day again", "202403100400", kMarch10Noon + 3600000, 0, "202403100400"},
        {"a new UTC day", "202403100400", kMarch11Morning, 3, "202403110400"},
        {"clock set back a day", "202403110400", kMarch10Noon, 0, "202403110400"},
        {"no usable time", "202403100400", 0, 0, "202403100400"},
    };
    for (const Case& c : cases) {
        restart();
        CUserInfo* user = CUserInfo::sharedUserInfo();
        playedOut(user, false);
        user->saveUserInfo();
        // The store file outlives restart(), so the mark left by the previous row has to be
        // removed first.
        engine::UserDefault::getInstance()->deleteValueForKey("LastCopyDlicResetSecTimeTY_2");
        if (*c.storedMark != '\0') setPlain("LastCopyDlicResetSecTimeTY_2", c.storedMark);
        // restart() drops the settings held in memory and reads the file again. For the row
        // without a mark this flush is what carries the deletion across.
        engine::UserDefault::getInstance()->flush();
        restart();
        // Set before sharedUserInfo(), since the load starts the check that asks for this time.
        kerapo::utils::setNetTimeForTests(c.netMillis);
        user = CUserInfo::sharedUserInfo();
        user->waitCopyInfoCheckForTests();
        engine::Director::getInstance()->step(1.0f / 60);  // the answer is applied on the main thread
        // Cleared so that the load preparing the next row does not use this row's time.
        kerapo::utils::setNetTimeForTests(std::nullopt);
        EXPECT_EQ(user->getCopyDlicPlayCount(), c.expectPlays) << c.what;
        EXPECT_EQ(user->getCopyDlicShareCount(), c.expectPlays == 3 ? 1 : 0) << c.what;
        EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), c.expectMark) << c.what;
    }
}

TEST_F(PlayerStoreTest, WithoutNetworkTimeTheLoadResetsNothing) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    playedOut(user, true);
    user->saveUserInfo();
    restart();
    user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getCopyDlicPlayCount(), 0);
    EXPECT_TRUE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getCopyDlicCurLever(), 1);  // not stored: every load starts at level 1
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "");
}

TEST_F(PlayerStoreTest, LoadingNeverWaitsForTheNetworkTime) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    playedOut(user, false);
    user->saveUserInfo();
    restart();

    // The time endpoint holds its answer until the profile is loaded (5 s at most).
    std::promise<void> loaded;
    std::shared_future<void> released = loaded.get_future().share();
    loopback::LoopbackServer server(1, [released](const loopback::Request&) {
        // The limit keeps the test from hanging for good if the load does wait for the answer.
        released.wait_for(std::chrono::seconds(5));
        const std::string body = std::to_string(kMarch11Morning);
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    });
    kerapo::utils::setNetTimeHost("127.0.0.1:" + std::to_string(server.port()));
    user = CUserInfo::sharedUserInfo();
    // Read before set_value() lets the server answer, so the 0 can only come from the stored
    // profile.
    const int playsRightAfterLoad = user->getCopyDlicPlayCount();
    loaded.set_value();
    EXPECT_EQ(playsRightAfterLoad, 0);  // loaded without the answer

    user->waitCopyInfoCheckForTests();
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(user->getCopyDlicPlayCount(), 3);  // the answer came and reset the day
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403110400");

    // An answer that arrives after the profile is gone changes nothing.
    kerapo::utils::setNetTimeForTests(kMarch11Morning + 86400000LL);
    restart();
    user = CUserInfo::sharedUserInfo();
    user->waitCopyInfoCheckForTests();
    // The wait has ended but no step has run, so the answer, now for 12 March, is still to be
    // applied when the profile goes. The step must then leave the mark on the 11th. The user
    // pointer is invalid from here on.
    CUserInfo::resetUserInfo();
    engine::Director::getInstance()->step(1.0f / 60);
    kerapo::utils::setNetTimeForTests(std::nullopt);
    // The fixture's teardown releases the wall clock but not the network time or its host, so both
    // are put back here.
    kerapo::utils::setNetTimeHost("");
    EXPECT_EQ(plain("LastCopyDlicResetSecTimeTY_2"), "202403110400");
}

}  // namespace
