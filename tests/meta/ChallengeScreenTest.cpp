// The challenge map: a run starts with a play or gems and opens the game screen in challenge
// mode; a win comes back, the marker walks on and the next level starts by itself; the last
// win shows the reward its finish granted; the out-of-moves offer and the introduction.
#include "MetaFixture.h"
#include "board/MapsLoader.h"
#include "engine/UILayout.h"
#include "meta/LeversCopyDlic.h"
#include "meta/MetaServices.h"
#include "meta/MetaSessionHooks.h"
#include "meta/OutMovesCpoyDlicLayer.h"
#include "meta/RotaryResultLayer.h"
#include "player/CopyDlicProgress.h"
#include "session/GameMain.h"

namespace {

// Plays challenge mode through its map screen, with the real hooks between the map and the game
// installed. A test first sets plays, coins or progress, then opens the map with show(), presses
// buttons and lets simulated time pass; game() tells whether the running scene has become the game
// screen. Progress and coins live in shared objects, so they must be set before the screen that
// reads them is made.
class ChallengeTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        MetaSessionHooks::install();
    }
    void TearDown() override {
        // Undone in reverse order: the hooks and routes added by this fixture go first, then the
        // base fixture takes down what they rely on.
        SessionHooks::get() = SessionHooks{};
        ScreenRoutes::resetForTests();
        MetaTest::TearDown();
    }
    // The default route stands for a plain visit; a test passes its own to arrive as if from a
    // finished level.
    LeversCopyDlic* show(const MapRoute& route = {}) {
        LeversCopyDlic* map = LeversCopyDlic::create(route);
        engine::Director::getInstance()->runWithScene(MainLayer::createScene(map));
        frames(2);
        return map;
    }
    // Looks only at the first child of the running scene and gives null for any other screen, so
    // it also serves as the check that no level has started.
    static GameMain* game() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty() ? dynamic_cast<GameMain*>(scene->getChildren()[0]) : nullptr;
    }
    // A widget that does not exist counts as not visible, so a false answer alone does not prove
    // that the button is there and hidden.
    static bool visible(engine::Node* root, const char* name) {
        engine::ui::Widget* w = engine::ui::Helper::seekWidgetByName(root, name);
        return w != nullptr && w->isVisible();
    }
};

TEST_F(ChallengeTest, ARunStartsWithAPlayAndOpensTheFirstLevel) {
    // The tests below pass 7 as the number of levels, so a change in the content should stop here
    // first.
    ASSERT_EQ(MapsLoader::sharedLoader()->mapCopyDlicCount(), 7);
    LeversCopyDlic* map = show();
    EXPECT_TRUE(visible(map->getFloatLayer(), "Btn_start"));
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_start_coin"));
    ASSERT_TRUE(press(map->getFloatLayer(), "Btn_start"));
    // The play is taken at the press, before the game screen opens, and leaves 2.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCopyDlicPlayCount(), 2);
    seconds(1.0f);
    GameMain* level = game();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLeversMode(), LEVERS_MODE_CHALLENGE);
    EXPECT_EQ(level->getLevel(), 1);
}

TEST_F(ChallengeTest, AWinLeadsStraightIntoTheNextLevel) {
    // The game screen has won level 2 and comes back with level 3.
    CopyDlicProgress::levelWon(2, 7);
    // Read before the map is shown, so that a play taken by the automatic start would show as a
    // difference.
    const int plays = CUserInfo::sharedUserInfo()->getCopyDlicPlayCount();
    LeversCopyDlic* map = show({3, true, true, false});
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_start"));
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_back"));
    // Two waits enclose the walk: after 0.5 seconds no level may be open, and after 2.5 seconds in
    // all level 3 must be.
    seconds(0.5f);
    EXPECT_EQ(game(), nullptr);  // the marker is walking
    seconds(2.0f);
    GameMain* level = game();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevel(), 3);
    EXPECT_EQ(level->getLeversMode(), LEVERS_MODE_CHALLENGE);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCopyDlicPlayCount(), plays);  // no play for a win
}

TEST_F(ChallengeTest, TheLastWinShowsTheRewardItsFinishGranted) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Starting from 0, the 100 coins below can only come from winning the levels.
    user->setCoins(0);
    for (int level = 1; level <= 7; ++level) CopyDlicProgress::levelWon(level, 7);
    EXPECT_EQ(user->getCoins(), 100u);
    // Level 8 is one past the last of the seven, so the map shows the finish instead of starting a
    // level.
    LeversCopyDlic* map = show({8, true, true, false});
    seconds(0.5f);
    // The cast gives null both when no child has the tag and when the child is of another type.
    auto* popup = dynamic_cast<RotaryResultLayer*>(map->getChildByTag(LeversCopyDlic::kFinishTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getType(), 109);
    EXPECT_EQ(user->getCoins(), 100u);  // shown, not granted again
    EXPECT_EQ(toasts(), std::vector<std::string>{MetaServices::text("mmzl_rew_ok")});
    tap(320, 100);
    seconds(0.5f);
    // With the day's run finished, neither a play nor gems can start another one.
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_start"));
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_start_coin"));
    // Finished today: the map's button opens this screen straight away.
    LeversCopyDlic::enterFromMap(map);
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 4);
}

TEST_F(ChallengeTest, WithoutPlaysARunCostsThirtyGems) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCopyDlicPlayCount(0);
    // One short of the price: the button can be pressed, but no level opens and the 29 coins stay.
    user->setCoins(29);
    LeversCopyDlic* map = show();
    EXPECT_FALSE(visible(map->getFloatLayer(), "Btn_start"));
    ASSERT_TRUE(press(map->getFloatLayer(), "Btn_start_coin"));
    seconds(1.0f);
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(user->getCoins(), 29u);
    // Exactly the price is enough and leaves 0, so the comparison must include 30 itself.
    user->setCoins(30);
    ASSERT_TRUE(press(map->getFloatLayer(), "Btn_start_coin"));
    seconds(1.0f);
    EXPECT_NE(game(), nullptr);
    EXPECT_EQ(user->getCoins(), 0u);
}

TEST_F(ChallengeTest, TheIntroductionOpensFromTheMapWhileTheDayIsNotFinished) {
    open();
    LeversCopyDlic::enterFromMap(screen);
    frames(2);
    // While the day is open the map button leads to this panel first, and only its start button
    // goes on to the challenge screen.
    ASSERT_NE(panel("play_copy_dlic"), nullptr);
    ASSERT_TRUE(press(panel("play_copy_dlic"), "Button_start"));
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 4);
}

TEST_F(ChallengeTest, TheOutOfMovesOfferShowsTheRunAndSellsFiveMoves) {
    // The start is the level minus 2, held between 1 and 3: level 4 gives 2, level 1 is raised to
    // 1 and level 7 is lowered from 5 to 3.
    const std::pair<int, int> windows[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {7, 3}};
    for (auto [level, start] : windows) EXPECT_EQ(OutMovesCpoyDlicLayer::windowStart(level), start) << level;

    open();
    CUserInfo* user = CUserInfo::sharedUserInfo();
    int gaveUp = 0;
    // The offer costs 38: 37 coins are refused and leave it open, while 40 buy the moves and leave
    // 2.
    user->setCoins(37);
    // The callback counts through a reference to the local variable, so gaveUp must outlive the
    // offer.
    auto* offer = OutMovesCpoyDlicLayer::create(4, [&gaveUp] { ++gaveUp; });
    screen->addChild(offer, 10, 15);
    seconds(1.0f);
    ASSERT_TRUE(press(offer, "Button_buy"));
    frames(2);
    EXPECT_EQ(user->getCoins(), 37u);
    EXPECT_FALSE(offer->isClosing());
    user->setCoins(40);
    ASSERT_TRUE(press(offer, "Button_buy"));
    frames(3);
    EXPECT_EQ(user->getCoins(), 2u);
    EXPECT_TRUE(offer->isClosing());
    // Stops the test when no order arrived, because back() on an empty list is undefined.
    ASSERT_FALSE(screen->received.empty());
    EXPECT_EQ(screen->received.back().what, 2);  // the game screen hears order 5
    EXPECT_EQ(screen->received.back().param1, 5);
    // A purchase closes the offer as well, but must not count as giving up; otherwise the run
    // would end although the moves were paid for.
    EXPECT_EQ(gaveUp, 0);

    // The first offer is already closing, so the way out without buying needs a new one. Its close
    // button calls the callback exactly once.
    auto* second = OutMovesCpoyDlicLayer::create(4, [&gaveUp] { ++gaveUp; });
    screen->addChild(second, 10, 15);
    seconds(1.0f);
    ASSERT_TRUE(press(second, "Button_close"));
    EXPECT_EQ(gaveUp, 1);
}

}  // namespace
