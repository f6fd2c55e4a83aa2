// The lucky wheel on screen: a spin takes a spin and its prize at once, the lamp runs at least
// its phases and stops on the drawn cell, and the popup then shows the prize; the video cell
// pays only for a watched video; a refused table or no video keeps the wheel still.
#include "MetaFixture.h"
#include "common/ComfortSettings.h"
#include "engine/UITextBMFont.h"
#include "meta/RotaryLayer.h"
#include "meta/RotaryResultLayer.h"

namespace {

// A wheel table that always lands on `cell` (7: every chance 0 but one tiny one elsewhere is
// not needed, the last cell takes what is left).
std::string onlyCell(int cell) {
    std::string text = "cell,prize,amount,chance\n";
    const char* amounts[] = {"1", "1", "20", "2", "0", "1", "10", "15"};
    for (int i = 0; i < 8; ++i) {
        text += std::to_string(i) + ",x," + amounts[i] + "," + (i == 7 ? "" : (i == cell ? "1" : "0")) + "\n";
    }
    return text;
}

class WheelTest : public MetaTest {
protected:
    RotaryLayer* openWheel() {
        open();
        RotaryLayer* wheel = RotaryLayer::open(screen);
        seconds(1.0f);
        return wheel;
    }
    static std::string label(RotaryLayer* wheel, const char* name) {
        return dynamic_cast<engine::ui::TextBMFont*>(wheel->widget(name))->getString();
    }
};

TEST_F(WheelTest, ASpinRunsTheLampOntoItsPrizeAndThePopupShowsIt) {
    writeAsset("config/LotteryConfig_free.csv", onlyCell(2));
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    RotaryLayer* wheel = openWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(RotaryLayer::open(screen), nullptr);  // not twice
    EXPECT_EQ(label(wheel, "Video_left_count"), "20");
    ASSERT_TRUE(press(wheel, "Button_Chou"));
    EXPECT_TRUE(wheel->isSpinning());
    EXPECT_EQ(user->getCoins(), 20u);                       // the prize came with the spin
    EXPECT_EQ(label(wheel, "BitmapLabel_currentCoin"), "0");  // the counter waits for the lamp
    EXPECT_EQ(label(wheel, "Video_left_count"), "19");
    EXPECT_FALSE(wheel->widget("Button_Chou")->isEnabled());
    wheel->onClickStart();  // a second start while it spins does nothing
    EXPECT_EQ(LuckyWheel::spinsLeft(CalendarDay::today()), 19);

    seconds(3.1f);
    EXPECT_EQ(panel("rotary_result"), nullptr);
    seconds(2.0f);
    auto* popup = dynamic_cast<RotaryResultLayer*>(panel("rotary_result"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(wheel->getLamp().litCell(), 2);
    EXPECT_EQ(popup->getType(), 1);
    EXPECT_EQ(popup->getShownAmount(), 20);
    EXPECT_EQ(label(wheel, "BitmapLabel_currentCoin"), "20");
    EXPECT_EQ(user->getCoins(), 20u);
    tap(320, 100);
    seconds(0.5f);
    EXPECT_EQ(panel("rotary_result"), nullptr);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(wheel->getLamp().state(), RotaryLamp::State::Idle);
    EXPECT_TRUE(wheel->widget("Button_Chou")->isEnabled());
    const std::vector<std::string> sent = events();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "tap_map wheel"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "tap_wheel start"), sent.end());

    ASSERT_TRUE(press(wheel, "Button_Close"));
    seconds(0.1f);
    EXPECT_EQ(panel("rotary"), nullptr);
}

TEST_F(WheelTest, WithReducedMotionTheLampsBlinkAtMostThreeTimesASecond) {
    writeAsset("config/LotteryConfig_free.csv", onlyCell(2));
    struct Case {
        bool reduced;
        int atLeast, atMost;  // flips of the lamps in the first second of a spin
    };
    for (const Case c : {Case{false, 8, 11}, Case{true, 1, 3}}) {
        SCOPED_TRACE(c.reduced);
        ComfortSettings::resetForTests();
        ComfortSettings::get().setReducedMotion(c.reduced);
        RotaryLayer* wheel = openWheel();
        ASSERT_NE(wheel, nullptr);
        ASSERT_TRUE(press(wheel, "Button_Chou"));
        engine::ui::Widget* light = wheel->widget("Light_1");
        ASSERT_NE(light, nullptr);
        int flips = 0;
        bool shown = light->isVisible();
        for (int frame = 0; frame < 60; ++frame) {
            seconds(1.0f / 60);
            if (light->isVisible() != shown) ++flips;
            shown = light->isVisible();
        }
        EXPECT_GE(flips, c.atLeast);
        EXPECT_LE(flips, c.atMost);
        seconds(6.0f);
        tap(320, 100);
        seconds(0.5f);
        ASSERT_TRUE(press(wheel, "Button_Close"));
        seconds(0.5f);
    }
    ComfortSettings::resetForTests();
}

TEST_F(WheelTest, ASeedReplaysTheSpin) {
    std::vector<int> cells;
    for (int run = 0; run < 2; ++run) {
        engine::Random::seedAll(77);
        RotaryLayer* wheel = openWheel();
        wheel->onClickStart();
        cells.push_back(wheel->getLastSpin().cell);
        wheel->removeFromParent();
        seconds(0.1f);
    }
    EXPECT_EQ(cells[0], cells[1]);
}

TEST_F(WheelTest, TheVideoCellPaysOnlyForAWatchedVideo) {
    writeAsset("config/LotteryConfig_free.csv", onlyCell(6));
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    struct Case {
        platform::AdAnswer answer;
        unsigned coins;
    };
    for (Case c : {Case{platform::AdAnswer::Abort, 0}, Case{platform::AdAnswer::Complete, 10}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        user->setCoins(0);
        adsAnswer(c.answer);
        RotaryLayer* wheel = openWheel();
        ASSERT_TRUE(press(wheel, "Button_Chou"));
        seconds(6.0f);
        EXPECT_EQ(panel("rotary_result"), nullptr);
        EXPECT_EQ(user->getCoins(), c.coins);
        EXPECT_FALSE(wheel->isSpinning());  // back to idle either way
        wheel->removeFromParent();
        seconds(0.1f);
    }
}

TEST_F(WheelTest, NoVideoOrARefusedTableKeepsTheWheelStill) {
    const int before = LuckyWheel::spinsLeft(CalendarDay::today());
    adsAnswer(platform::AdAnswer::NoFill);
    RotaryLayer* wheel = openWheel();
    EXPECT_FALSE(wheel->widget("Button_Chou")->isEnabled());
    wheel->removeFromParent();

    adsAnswer(platform::AdAnswer::Complete);
    writeAsset("config/LotteryConfig_free.csv", "cell,prize,amount,chance\n0,x,1,0\n1,x,1,0\n2,x,1,0\n");
    wheel = openWheel();
    EXPECT_FALSE(wheel->widget("Button_Chou")->isEnabled());
    wheel->onClickStart();
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_EQ(LuckyWheel::spinsLeft(CalendarDay::today()), before);
}

}  // namespace
