// The sign-in popup: a claim shows the reward it already granted, a claimed day only shows the
// cells and closes at a touch, and a claim made after midnight belongs to the new day.
#include "MetaFixture.h"
#include "meta/LoginLayer.h"
#include "meta/RotaryResultLayer.h"

namespace {

TEST_F(MetaTest, AClaimGrantsTheDayAndThePopupShowsIt) {
    open();
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    LoginLayer* login = LoginLayer::create();
    screen->addChild(login, 10, 106);
    seconds(1.0f);
    ASSERT_TRUE(press(login, "Button_Login"));
    // Granted and saved with the claim, before the reward popup has drawn a frame.
    EXPECT_EQ(user->getCoins(), 20u);
    EXPECT_EQ(plain(DailySignIn::kLastDateKey), CalendarDay::today().date);
    auto* reward = dynamic_cast<RotaryResultLayer*>(panel("rotary_result"));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getType(), 1);
    EXPECT_EQ(reward->getShownAmount(), 20);
    EXPECT_FALSE(login->widget("Button_Login")->isEnabled());
    EXPECT_EQ(events(), (std::vector<std::string>{"tap_signin signin"}));
    seconds(1.0f);
    EXPECT_EQ(user->getCoins(), 20u);  // the popup showed it, it did not grant it again

    tap(320, 100);  // closes the reward
    seconds(0.5f);
    EXPECT_EQ(panel("rotary_result"), nullptr);
    EXPECT_NE(panel("login"), nullptr);
    tap(320, 100);  // and then the sign-in
    seconds(0.5f);
    EXPECT_EQ(panel("login"), nullptr);

    // Opened again the same day: the cells, no claim, closed by a touch.
    LoginLayer* again = LoginLayer::create();
    screen->addChild(again, 10, 106);
    seconds(1.0f);
    EXPECT_TRUE(again->getView().claimedToday);
    EXPECT_FALSE(again->widget("Button_Login")->isEnabled());
    again->onClickLogin();
    EXPECT_EQ(user->getCoins(), 20u);
    tap(320, 100);
    seconds(0.5f);
    EXPECT_EQ(panel("login"), nullptr);
}

TEST_F(MetaTest, AClaimPressedAfterMidnightIsTheNewDays) {
    kerapo::utils::setWallClockForTests(kNoonMarch10 + 12 * 3600000LL - 10000);  // 23:59:50
    open();
    LoginLayer* login = LoginLayer::create();
    screen->addChild(login, 10, 106);
    seconds(1.0f);
    EXPECT_FALSE(login->getView().claimedToday);
    kerapo::utils::advanceWallClockForTests(20000);
    ASSERT_TRUE(press(login, "Button_Login"));
    EXPECT_EQ(plain(DailySignIn::kLastDateKey), "20240311");
    EXPECT_EQ(login->getLastClaim().day, 1);
    // The eleventh is now claimed; the tenth was never given a claim.
    EXPECT_FALSE(DailySignIn::claim(CalendarDay::today()).granted);
}

}  // namespace
