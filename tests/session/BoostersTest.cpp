// The booster bar: use from stock or pay in gems when the booster takes effect, cancelling,
// badges, the gift video.
#include "board/Candy.h"
#include "engine/UIButton.h"
#include "tests/session/SessionFixture.h"

namespace sessiontest {
namespace {

// Plays a quiet level, presses boosters through onToolButton and checks the board's state, the
// stock, the gems and the calls that services recorded. play() empties the stock before it opens
// the level, so a test that needs a booster gives it after play(). The hammer is armed by its
// press and takes effect with strike(), while the refresh and the five extra moves act on the
// press itself. The constants are tool indices, used for the stock and for the button names in
// badge().
constexpr int kRefresh = 0, kHammer = 1, kBomb = 3, kAddFive = 4;

class BoostersTest : public SessionTest {
protected:
    // The three "c2" cells prepare one move: (2,1) dragged to (2,0) joins (0,0) and (1,0) in a
    // line. The goal of 40 is far above what that line collects, so the move does not win the
    // level.
    GameMain* play(int moves = 20) {
        LevelSpec s;
        s.rows = quietRows();
        setCell(s.rows, 0, 0, "c2");
        setCell(s.rows, 1, 0, "c2");
        setCell(s.rows, 2, 1, "c2");
        s.moves = moves;
        s.goals = {{2, 40}};
        writeLevels({s});
        // The count comes first and the tool second.
        for (int i = 0; i < 5; ++i) user->setToolNum(0, i);
        GameMain* game = open(1);
        // A booster pressed before the board is free would be refused, so the level has to settle
        // first.
        runUntil([&] { return game->getBoard()->getState() == ChessLayer::STATE_FREE; }, 5);
        return game;
    }
    void strike(GameMain* game, InPos cell) {
        auto* d = engine::Director::getInstance();
        // The cell centre is in the board's coordinates but touches are injected in world ones.
        // Began and ended at the same point make a tap, not a drag.
        const engine::Vec2 at = game->getBoard()->convertToWorldSpace(geometry::cellCentre(cell));
        d->injectTouchBegan(0, at.x, at.y);
        d->injectTouchEnded(0, at.x, at.y);
    }
    static engine::ui::Widget* badge(GameMain* game, int tool, const char* name) {
        static const char* kButtons[] = {"Button_tool_refresh", "Button_tool_hammer", "Button_tool_rainbow", "Button_tool_bomb",
                                         "Button_tool_add5"};
        // Searches inside the tool's own button, so the badge of another booster cannot be
        // returned. The result is null when the button or the named child is absent.
        engine::Node* button = engine::ui::Helper::seekWidgetByName(game, kButtons[tool]);
        return button ? engine::ui::Helper::seekWidgetByName(button, name) : nullptr;
    }
};

TEST_F(BoostersTest, APaidHammerCostsItsGemsOnlyWhenItStrikes) {
    GameMain* game = play();
    // Exactly the price: the balance goes from 8 to 0, and the next test is refused with 7.
    user->setCoins(8);
    game->onToolButton(kHammer);
    EXPECT_EQ(game->getBoard()->getState(), ChessLayer::STATE_TOOL);
    EXPECT_NE(game->getChildByTag(GameMain::TAG_TOOL_GLOW), nullptr);
    EXPECT_EQ(services.count("event click_btn 301"), 1);
    // Cancelling costs nothing.
    game->getBoard()->cancleUsingTool();
    EXPECT_EQ(user->getCoins(), 8u);
    EXPECT_EQ(game->getChildByTag(GameMain::TAG_TOOL_GLOW), nullptr);

    game->onToolButton(kHammer);
    strike(game, {4, 4});
    runUntil([&] { return user->getCoins() == 0; }, 5);
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(user->getToolNum(kHammer), 0u);
    EXPECT_EQ(services.count("event use_tool 001_1"), 1);
    EXPECT_EQ(game->getToolsUsed(), 0) << "a paid booster is not one from stock";
    advance(3);
    EXPECT_EQ(user->getCoins(), 0u) << "taken once";
}

TEST_F(BoostersTest, TooFewGemsDoNothingAndASecondBoosterCancelsTheWaitingOne) {
    GameMain* game = play();
    user->setCoins(7);
    game->onToolButton(kHammer);
    EXPECT_EQ(game->getBoard()->getState(), ChessLayer::STATE_FREE);
    // The press is reported although the booster was refused.
    EXPECT_EQ(services.count("event click_btn 301"), 1);

    user->setToolNum(1, kHammer);
    user->setToolNum(1, kBomb);
    game->onToolButton(kHammer);
    ASSERT_EQ(game->getBoard()->getArmedTool(), kHammer);
    // Pressing a second booster does not switch to it: the armed one is dropped, the board is free
    // again and neither stock is spent.
    game->onToolButton(kBomb);
    EXPECT_EQ(game->getBoard()->getState(), ChessLayer::STATE_FREE);
    EXPECT_EQ(game->getBoard()->getArmedTool(), -1);
    EXPECT_EQ(user->getToolNum(kHammer), 1u);
    EXPECT_EQ(user->getToolNum(kBomb), 1u);
}

TEST_F(BoostersTest, TheLastBoosterInStockIsCountedAndItsBadgeTurnsToThePrice) {
    user->setToolNum(1, kRefresh);
    GameMain* game = play();
    user->setToolNum(1, kRefresh);
    ASSERT_NE(badge(game, kRefresh, "BmFont_num"), nullptr);
    EXPECT_FALSE(badge(game, kRefresh, "Image_num")->isVisible());
    game->onToolButton(kRefresh);
    EXPECT_EQ(user->getToolNum(kRefresh), 0u);
    EXPECT_EQ(game->getToolsUsed(), 1);
    EXPECT_EQ(services.count("use 0 1 28"), 1);
    // With the stock at 0 the count label no longer exists, while the price image is the same
    // widget made visible.
    EXPECT_EQ(badge(game, kRefresh, "BmFont_num"), nullptr);
    EXPECT_TRUE(badge(game, kRefresh, "Image_num")->isVisible());
}

TEST_F(BoostersTest, FiveExtraMovesFromTheBar) {
    GameMain* game = play(12);
    // The price is 38, so 40 gems leave 2, and the moves go from 12 to 17.
    user->setCoins(40);
    game->onToolButton(kAddFive);
    EXPECT_EQ(game->getMoves(), 17);
    EXPECT_EQ(user->getCoins(), 2u);
    EXPECT_EQ(soundCount("sounds/SFX/add_moves.mp3"), 1);
}

TEST_F(BoostersTest, BoostersAreRefusedWhileTheBoardIsBusyOrTheLevelIsOver) {
    GameMain* game = play(1);
    user->setToolNum(1, kRefresh);
    drag({2, 1}, 0, -1);  // the last move: the board is busy, then the level is over
    advance(0.05);
    game->onToolButton(kRefresh);
    // The first press came while the line was clearing; the second comes after the end. Both must
    // leave the one refresh in stock.
    runUntil([&] { return game->getSessionState() == GameMain::STATE_OVER; });
    game->onToolButton(kRefresh);
    EXPECT_EQ(user->getToolNum(kRefresh), 1u);
}

TEST_F(BoostersTest, TheGiftVideoHandsOutABoosterOnceAndUsesIt) {
    GameMain* game = play(12);
    advance(2.1);  // the button is checked every 2 s
    ASSERT_TRUE(game->isGiftVideoShown());
    ASSERT_TRUE(press("btn_video"));
    runUntil([&] { return !game->isGiftVideoAvailable(); }, 3);
    EXPECT_EQ(game->getMoves(), 17) << "the five-extra-moves booster was used at once";
    EXPECT_EQ(services.count("event level_1 gameGift"), 1);
    // Long enough for two more of the 2 s checks, neither of which may bring the button back.
    advance(4.1);
    EXPECT_FALSE(game->isGiftVideoShown());
    user->removeTempReward();
    EXPECT_EQ(user->getToolNum(kAddFive), 0u) << "the gift was used, nothing is left to take back";
}

class AbortedVideoTest : public BoostersTest {
protected:
    // Makes the videos of this fixture end as aborted, so the inherited helpers can be used
    // unchanged.
    platform::AdAnswer adAnswer() const override { return platform::AdAnswer::Abort; }
};

TEST_F(AbortedVideoTest, AGiftVideoClosedEarlyGrantsNothingAndStaysOffered) {
    GameMain* game = play(12);
    advance(2.1);
    ASSERT_TRUE(press("btn_video"));
    advance(1);
    EXPECT_EQ(game->getMoves(), 12);
    EXPECT_EQ(user->getToolNum(kAddFive), 0u);
    EXPECT_TRUE(game->isGiftVideoAvailable());
    advance(2.1);
    EXPECT_TRUE(game->isGiftVideoShown());
}

}  // namespace
}  // namespace sessiontest
