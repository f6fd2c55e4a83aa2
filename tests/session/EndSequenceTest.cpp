// The end of a level: winning (progress, bonus time, the win panel), out of moves (buying,
// the video, the countdown, giving up), and the ways back to a map with the energy rule and
// the one-time unlock reward.
#include <cmath>

#include "board/CBox.h"
#include "common/ComfortSettings.h"
#include "engine/Scene.h"
#include "engine/UILayout.h"
#include "engine/UserDefault.h"
#include "player/CLeversInfo.h"
#include "session/GameWinLayer.h"
#include "session/_OutMoves.h"
#include "tests/session/SessionFixture.h"

namespace sessiontest {
namespace {

// Plays levels to their end and checks the panels, the stored results, the energy, the gems and
// the routes back to a map. The layout built here needs one drag, (2,1) to (2,0), to line up three
// reds, so a goal of 3 is won by it and a larger goal with one move is normally lost. playLine()
// makes that drag, lose() also waits for the offer of moves, and the tests then press the panels'
// buttons by name. Levels must be written before they are opened, and the routes are recorded
// rather than followed.
LevelSpec lineLevel(int moves, int reds, int bonus = 0) {
    LevelSpec s;
    s.rows = quietRows();
    setCell(s.rows, 0, 0, "c2");
    setCell(s.rows, 1, 0, "c2");
    setCell(s.rows, 2, 1, "c2");
    s.moves = moves;
    s.goals = {{2, reds}};
    s.bonus = bonus;
    return s;
}

// How dark the screen's veils make it now, 0 to 1: every visible black layer or panel colour
// that covers the whole window.
double veilDarkness(engine::Node* node, bool shown = true) {
    // The share of light that gets through. Veils multiply instead of adding up: two half-dark
    // ones leave 0.5 * 0.5 = 0.25 of the light, a darkness of 0.75.
    double light = 1;
    // An invisible node hides its whole subtree, so it returns 0 without visiting its children.
    shown = shown && node->isVisible();
    if (shown) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        // A bounding box is given in the parent's space, so the parent's transform takes it to the
        // window's. The scene has no parent and its box is used as it is.
        const engine::Rect box = node->getParent() ? node->getParent()->getNodeToWorldTransform().applyRect(node->getBoundingBox())
                                                   : node->getBoundingBox();
        const bool whole = box.size.width >= win.width * 0.95f && box.size.height >= win.height * 0.95f;
        double alpha = 0;
        if (dynamic_cast<engine::LayerColor*>(node)) alpha = node->getDisplayedOpacity() / 255.0;
        // A panel's colour has its own opacity, which the node's displayed opacity scales further:
        // 0.8 of a colour on a node shown at 0.5 darkens by 0.4.
        if (auto* layout = dynamic_cast<engine::ui::Layout*>(node);
            layout && layout->getBackGroundColorType() == engine::ui::Layout::BackGroundColorType::SOLID)
            alpha = layout->getBackGroundColorOpacity() / 255.0 * node->getDisplayedOpacity() / 255.0;
        if (whole) light *= 1 - alpha;
        // Each child returns darkness, so it is turned back into light before it is multiplied in.
        for (engine::Node* child : node->getChildren()) light *= 1 - veilDarkness(child, true);
    }
    return 1 - light;
}

// Watches the veils frame by frame: a flash is a change of darkness that turns back (darker
// then lighter, or the other way) within a third of a second.
struct FlashWatch {
    // The darkness starts at 0, so a veil already present in the first frame counts as a change.
    double lastChange = -1, lastDarkness = 0;
    int lastSign = 0, flashes = 0, changes = 0;
    void frame(double t) {
        const double now = veilDarkness(engine::Director::getInstance()->getRunningScene());
        const double d = now - lastDarkness;
        // lastDarkness stays as it was here, so a slow fade adds up: at 0.02 a frame, the third
        // frame reaches 0.06 and counts as one change.
        if (std::fabs(d) < 0.05) return;
        const int sign = d > 0 ? 1 : -1;
        // The first change has no earlier sign and cannot be a flash. Darker at 1.0 s and lighter
        // at 1.2 s is one, as 0.2 is below a third; lighter at 1.4 s is not.
        if (lastSign != 0 && sign != lastSign && t - lastChange < 1.0 / 3) ++flashes;
        ++changes;
        lastSign = sign;
        lastChange = t;
        lastDarkness = now;
    }
};

// Each test writes its levels first, then lets the helpers below open and play them.
class EndSequenceTest : public SessionTest {
protected:
    // Plays the red line; the level ends won (reds <= 3) or lost (one move, more reds).
    GameMain* playLine(int level) {
        GameMain* game = open(level);
        drag({2, 1}, 0, -1);
        return game;
    }
    GameMain* lose(int level = 1) {
        GameMain* game = playLine(level);
        runUntil([&] { return panel(game, GameMain::TAG_OUT_MOVES) != nullptr; });
        return game;
    }
    // Null when the panel is not there and also when the tagged node is of another class, so one
    // check covers both.
    _OutMoves* outMoves(GameMain* game) { return dynamic_cast<_OutMoves*>(panel(game, GameMain::TAG_OUT_MOVES)); }
    GameWinLayer* winPanel(GameMain* game) { return dynamic_cast<GameWinLayer*>(panel(game, GameMain::TAG_END_PANEL)); }
};

TEST_F(EndSequenceTest, AWinWithMovesLeftPlaysBonusTimeAndStoresTheResult) {
    // The second level gives the win something to open: the unlocks go from 1 to 2.
    writeLevels({lineLevel(6, 3, 1), lineLevel(6, 3)});
    GameMain* game = playLine(1);
    runUntil([&] { return game->getSessionState() == GameMain::STATE_BONUS; });
    ASSERT_EQ(game->getSessionState(), GameMain::STATE_BONUS);
    EXPECT_EQ(soundCount("sounds/SFX/reward_time_0.mp3"), 1);
    // One of the six moves made the line, so five are left for bonus time.
    EXPECT_EQ(services.count("event level_1 level_left_step 5"), 1);
    EXPECT_EQ(services.count("event level_1 level_used_step 1"), 1);
    EXPECT_EQ(services.count("finishLevel 1"), 1);
    // The win is already kept whole: a kill during the bonus loses neither the opened level nor
    // the score reached.
    EXPECT_EQ(user->getUnlocks(), 2u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->highest, static_cast<int>(game->getScore()));
    // The first marked cell carries the plus effect, the others the cross.
    advance(1.0 + 0.5 + 0.05);
    int plus = 0;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            const int effect = game->getBoard()->getBoxOf(ix, iy)->getEffectType();
            plus += effect == EFFECT_PLUS;
        }
    EXPECT_EQ(plus, 1);
    // Bonus time pays for its marks with the moves left: one of the five is gone here, and none
    // may remain when the win panel opens.
    EXPECT_EQ(game->getMoves(), 4);
    runUntil([&] { return winPanel(game) != nullptr; }, 90);
    ASSERT_NE(winPanel(game), nullptr);
    EXPECT_EQ(game->getMoves(), 0);
    const LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(1);
    // Compared again because the score can grow during bonus time, and the stored best must follow
    // it to the end.
    EXPECT_EQ(entry->highest, static_cast<int>(game->getScore()));
    EXPECT_EQ(entry->star, game->getStars());
    EXPECT_EQ(user->getUnlocks(), 2u);
    EXPECT_TRUE(user->getIsUnlockNewLever());
    EXPECT_TRUE(winPanel(game)->isNewBest());
    // The result is on the disk: a restart of the game reads it back.
    restart();
    // Read through the shared instances again, as the restart is meant to load them anew from the
    // disk.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 2u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->highest, static_cast<int>(game->getScore()));
}

TEST_F(EndSequenceTest, WithReducedMotionNoVeilFlashesFromTheMoveToThePanels) {
    // Level 1 is won with moves left for bonus time; level 2 asks for nine reds in one move and is
    // lost.
    writeLevels({lineLevel(6, 3, 1), lineLevel(1, 9)});
    ComfortSettings::get().setReducedMotion(true);
    struct Case {
        int level;
        bool won;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.level);
        GameMain* game = playLine(c.level);
        FlashWatch watch;
        double t = 0;
        auto* d = engine::Director::getInstance();
        // A win runs through bonus time to its panel; a loss through the offer of moves, given
        // up, to the failure panel.
        bool gaveUp = false;
        for (; t < 90 && !(c.won ? winPanel(game) : panel(game, GameMain::TAG_END_PANEL)); t += 1.0 / 60) {
            d->step(1.0f / 60);
            watch.frame(t);
            // Keeps the answer of the press, so a press that finds no button is tried again in the
            // next frame, and a successful one is not repeated.
            if (!c.won && !gaveUp && outMoves(game) && t > 8) gaveUp = press("Button_close");
        }
        // Two more seconds, so that the veil of the panel that has just opened is watched as well.
        for (int i = 0; i < 120; ++i, t += 1.0 / 60) {
            d->step(1.0f / 60);
            watch.frame(t);
        }
        // Proves that the watch saw a veil at all; without a single change, zero flashes would
        // mean nothing.
        EXPECT_GE(watch.changes, 1);
        EXPECT_EQ(watch.flashes, 0);
    }
}

TEST_F(EndSequenceTest, AReplayWithFewerStarsKeepsTheBestStarsAndScore) {
    writeLevels({lineLevel(1, 3), lineLevel(1, 3)});
    LeverInfo* entry = CLeversInfo::sharedLeversList()->getItemByLever(1);
    // Planted as an earlier, better result, which the weaker win below must not overwrite.
    entry->star = 3;
    entry->highest = 99999;
    GameMain* game = playLine(1);
    runUntil([&] { return winPanel(game) != nullptr; });
    ASSERT_NE(winPanel(game), nullptr);
    // Needed for the checks after it: had this win earned three stars, keeping 3 would prove
    // nothing.
    EXPECT_LT(game->getStars(), 3);
    EXPECT_EQ(entry->star, 3);
    EXPECT_EQ(entry->highest, 99999);
    EXPECT_FALSE(winPanel(game)->isNewBest());
}

TEST_F(EndSequenceTest, TheWinPanelCountsUpFromHalfTheScore) {
    writeLevels({lineLevel(1, 3)});
    GameMain* game = open(1);
    // The panel is made directly, without playing, so the score it shows depends on setScore
    // alone.
    auto* panel = GameWinLayer::create(game, 1);
    game->addChild(panel, 2, GameMain::TAG_END_PANEL);
    panel->setScore(150, 1);
    // Half of 150 is 75. One frame takes it to 76, and after two seconds it has stopped at exactly
    // 150.
    EXPECT_EQ(panel->getShownScore(), 75);
    auto* d = engine::Director::getInstance();
    d->step(0.017f);
    EXPECT_EQ(panel->getShownScore(), 76);
    advance(2);
    EXPECT_EQ(panel->getShownScore(), 150);
}

TEST(WinInterstitial, FollowsItsStartAndInterval) {
    struct Case {
        int start, interval;
        // The levels from 1 to 12 that are expected to open one. Start 5 with interval 3 gives 5,
        // 8 and 11, and an interval of 0 acts like 1, opening at each level from the start on.
        std::vector<int> levels;
    } cases[] = {{3, 1, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {5, 3, {5, 8, 11}}, {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    for (const Case& c : cases) {
        std::vector<int> opened;
        for (int level = 1; level <= 12; ++level)
            if (GameWinLayer::opensInterstitial(level, c.start, c.interval)) opened.push_back(level);
        EXPECT_EQ(opened, c.levels) << c.start << "/" << c.interval;
    }
}

TEST_F(EndSequenceTest, BuyingFiveMovesSetsExactlyFive) {
    writeLevels({lineLevel(1, 30)});
    // Exactly the price, so the purchase leaves 0 gems; the next test is one gem short.
    user->setCoins(38);
    GameMain* game = lose();
    ASSERT_TRUE(press("Button_buy"));
    advance(0.1);
    EXPECT_EQ(panel(game, GameMain::TAG_OUT_MOVES), nullptr);
    // The level had run out of moves, so the purchase sets 5 and play resumes with the goal still
    // open.
    EXPECT_EQ(game->getMoves(), 5);
    EXPECT_EQ(game->getSessionState(), GameMain::STATE_PLAYING);
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(services.count("event level_1 morestep5"), 1);
    EXPECT_EQ(services.count("use 5 1 38"), 1);
    // Play goes on: the board takes swaps again.
    advance(1);
    EXPECT_FALSE(game->getBoard()->isPaused());
}

TEST_F(EndSequenceTest, TooFewGemsBuyNothingAndStopTheCountdownUntilThePlayerGivesUp) {
    writeLevels({lineLevel(1, 30)});
    user->setCoins(37);
    GameMain* game = lose();
    ASSERT_TRUE(press("Button_buy"));
    // Longer than the whole eight-second countdown, so the panel would be gone if the refused
    // purchase had not stopped it.
    advance(10);
    ASSERT_NE(outMoves(game), nullptr) << "the countdown must not give up by itself once a button was pressed";
    EXPECT_EQ(game->getMoves(), 0);
    EXPECT_EQ(user->getCoins(), 37u);
    ASSERT_TRUE(press("Button_close"));
    advance(0.5);
    EXPECT_NE(panel(game, GameMain::TAG_END_PANEL), nullptr);
    // Giving up costs one energy of the five.
    EXPECT_EQ(user->getEnergys(), 4u);
    EXPECT_EQ(services.count("failLevel 1"), 1);
}

TEST_F(EndSequenceTest, TheCountdownGivesUpAfterEightSecondsOnce) {
    writeLevels({lineLevel(1, 30)});
    GameMain* game = lose();
    ASSERT_NE(outMoves(game), nullptr);
    EXPECT_EQ(outMoves(game)->getSecondsLeft(), 8);
    // Checks both sides of the limit: still open at 7.9 s and gone at 8.1 s.
    advance(7.9);
    ASSERT_NE(outMoves(game), nullptr);
    advance(0.2);
    EXPECT_EQ(outMoves(game), nullptr);
    ASSERT_NE(panel(game, GameMain::TAG_END_PANEL), nullptr);
    // Time for a second countdown to run out. If giving up happened twice, the energy would be 3
    // and the failure would be reported twice.
    advance(10);
    EXPECT_EQ(user->getEnergys(), 4u);
    EXPECT_EQ(services.count("failLevel 1"), 1);
    EXPECT_EQ(services.count("event level_1 prop_used_failed 0"), 1);
    // The summary: collected of the goal, in the font of a goal not reached.
    engine::Node* summary = engine::ui::Helper::seekWidgetByName(panel(game, GameMain::TAG_END_PANEL), "goal_1");
    ASSERT_NE(summary, nullptr);
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(summary);
    ASSERT_NE(label, nullptr);
    // The first number is read from the game, since falling candies may add to the three reds of
    // the line; with the line alone it reads "3/30".
    EXPECT_EQ(label->getString(), std::to_string(game->goalProgress(2).first) + "/30");
}

TEST_F(EndSequenceTest, AReliveVideoPaysTheMovesAndLeavesTheGemsAsTheyWere) {
    writeLevels({lineLevel(1, 30)});
    // Far below the 38 that five moves cost, so they can only have come from the video.
    user->setCoins(10);
    GameMain* game = lose();
    advance(0.6);  // the relive button is checked every half second
    ASSERT_TRUE(press("Button_relive"));
    runUntil([&] { return game->getSessionState() == GameMain::STATE_PLAYING; }, 3);
    EXPECT_EQ(game->getMoves(), 5);
    EXPECT_EQ(user->getCoins(), 10u);
    EXPECT_EQ(services.count("event level_1 free"), 1);
}

TEST_F(EndSequenceTest, FailureSummarySlots) {
    struct Case {
        std::vector<std::pair<int, int>> goals;
        int stones;
        // One label for each goal and one more for stones: three goals give 3, while five goals
        // with stones give 6 and are drawn at 0.8 of the size.
        size_t labels;
        float scale;
    } cases[] = {
        {{{2, 30}, {3, 5}, {4, 5}}, 0, 3, 1.0f},
        {{{2, 30}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}, 2, 6, 0.8f},
    };
    for (const Case& c : cases) {
        // The cases share one test body, so each needs a fresh director without the scene of the
        // case before.
        engine::Director::resetForTests();
        LevelSpec s = lineLevel(1, 30);
        // Both lists keep the 30 reds, so the single move cannot win the level.
        s.goals = c.goals;
        s.stones = c.stones;
        writeLevels({s});
        GameMain* game = lose();
        ASSERT_TRUE(press("Button_close"));
        advance(0.5);
        engine::Node* end = panel(game, GameMain::TAG_END_PANEL);
        ASSERT_NE(end, nullptr);
        size_t found = 0;
        // All six names are tried in both cases, so a label too many is noticed as well as one too
        // few.
        for (size_t i = 1; i <= 6; ++i) {
            if (engine::Node* label = engine::ui::Helper::seekWidgetByName(end, "goal_" + std::to_string(i))) {
                ++found;
                EXPECT_FLOAT_EQ(label->getScale(), c.scale);
            }
        }
        EXPECT_EQ(found, c.labels);
    }
}

TEST_F(EndSequenceTest, LeavingCostsEnergyOnlyAfterAMoveAndBeforeTheEnd) {
    struct Case {
        const char* what;
        bool move;
        int energy;
        int failed;
    } cases[] = {{"before the first move", false, 5, 0}, {"after a move", true, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::resetForTests();
        // The energy, the recorded calls and the routes outlive a case, and the counts below would
        // otherwise include the case before.
        user->setEnergys(5);
        services.calls.clear();
        routes.clear();
        writeLevels({lineLevel(20, 40)});
        GameMain* game = open(1);
        if (c.move) {
            drag({2, 1}, 0, -1);
            // The board being free is not enough, as it is also free before the swap starts; the
            // counted move shows that the swap was taken.
            runUntil([&] { return game->getBoard()->getState() == ChessLayer::STATE_FREE && game->getMovesMade() == 1; });
            advance(2);
        }
        ASSERT_TRUE(press("Button_pause"));
        advance(0.1);
        ASSERT_TRUE(press("Button_back"));
        EXPECT_EQ(user->getEnergys(), static_cast<unsigned>(c.energy));
        EXPECT_EQ(services.count("failLevel 1"), c.failed);
        ASSERT_EQ(routes.size(), 1u);
        // The way back leads to level 1 on the map without opening it, whether or not energy was
        // spent.
        EXPECT_EQ(routes[0].level, 1);
        EXPECT_FALSE(routes[0].open);
        EXPECT_FALSE(routes[0].fromWin);
    }
}

TEST_F(EndSequenceTest, RestartAfterAWinCostsNothingAndOpensTheLevel) {
    writeLevels({lineLevel(1, 3), lineLevel(1, 3)});
    GameMain* game = playLine(1);
    runUntil([&] { return winPanel(game) != nullptr; });
    ASSERT_TRUE(press("Button_restart"));
    // The level was won, so starting it again is not a failure and the energy stays at 5.
    EXPECT_EQ(user->getEnergys(), 5u);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].level, 1);
    EXPECT_TRUE(routes[0].open);
    // Winning opened level 2, but the route is to level 1, which is not the newly unlocked one.
    EXPECT_FALSE(routes[0].justUnlocked);
}

TEST_F(EndSequenceTest, NextGrantsTheUnlockRewardOfTheNextLevelOnce) {
    // The row gives level 2 a reward of type 1 with a count of 30, which the test sees as 30 gems.
    writeAsset("config/LeverUnlock_0.csv", "level,kind,type,count,text,tip,target\n2,reward,1,30,Gems,Reach level 2,\n");
    // Drops the settings already loaded, so that the new table is read at the next use.
    ConfigManage::destroyInstance();
    writeLevels({lineLevel(1, 3), lineLevel(1, 3), lineLevel(1, 3)});
    for (int round = 0; round < 2; ++round) {
        engine::Director::resetForTests();
        routes.clear();
        GameMain* game = playLine(1);
        runUntil([&] { return winPanel(game) != nullptr; });
        ASSERT_TRUE(press("Button_next"));
        // Still 30 after the second round: the flag stored for level 2 stops the reward from being
        // paid again.
        EXPECT_EQ(user->getCoins(), 30u) << "round " << round;
        ASSERT_EQ(routes.size(), 1u);
        EXPECT_EQ(routes[0].level, 2);
        EXPECT_TRUE(routes[0].open);
        EXPECT_EQ(routes[0].justUnlocked, round == 0) << "the newest level only while it is the newest";
        EXPECT_TRUE(routes[0].fromWin);
        EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ALREAY_GET_UNLOCK_REWARD_2", false));
        // Going on with Next uses up the mark of a newly unlocked level that the win had set.
        EXPECT_FALSE(user->getIsUnlockNewLever());
        if (round == 0) user->setUnlocks(3);  // the player has gone on since
    }
}

TEST_F(EndSequenceTest, WinningTheLastLevelSaysSoAndNextStaysOnIt) {
    writeLevels({lineLevel(1, 3)});
    GameMain* game = playLine(1);
    runUntil([&] { return winPanel(game) != nullptr; });
    EXPECT_NE(game->getChildByName("toast_pass_all_lever"), nullptr);
    // There is no second level to open, so the unlocks stay at 1.
    EXPECT_EQ(user->getUnlocks(), 1u);
    ASSERT_TRUE(press("Button_next"));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].level, 1);
    // With nowhere to go on to, Next returns to level 1 on the map with none of the three marks
    // set.
    EXPECT_FALSE(routes[0].open || routes[0].justUnlocked || routes[0].fromWin);
}

TEST_F(EndSequenceTest, ChallengeLevelsGoOnToTheNextOrBackToTheFirst) {
    writeLevels({lineLevel(1, 3), lineLevel(1, 30)});
    // Challenges are read from their own folder: the first is won by the line, the second asks for
    // 30 reds and is lost.
    writeAsset("configMapsCopy/Map_1.json", levelJson(lineLevel(1, 3), 1));
    writeAsset("configMapsCopy/Map_2.json", levelJson(lineLevel(1, 30), 2));
    // Maps loaded earlier are dropped, or the loader could go on using them instead of the files
    // just written.
    MapsLoader::resetForTests();
    // Starts the stored challenge at 2, so that its fall to 1 after the loss can be seen.
    user->setCopyDlicCurLever(2);
    // A won challenge goes straight on to the next one, without the win panel or bonus time.
    GameMain* game = open(1, LEVERS_MODE_CHALLENGE);
    // The pause panel has no restart in a challenge and reports under the challenge's key.
    ASSERT_TRUE(press("Button_pause"));
    advance(0.1);
    EXPECT_EQ(findVisible(engine::Director::getInstance()->getRunningScene(), "Button_restart"), nullptr);
    ASSERT_TRUE(press("Button_resume"));
    EXPECT_EQ(services.count("event level_delicious_1 stop_3"), 1);
    // Lets the pause panel close before the drag, which has to reach the board.
    advance(0.2);
    drag({2, 1}, 0, -1);
    runUntil([&] { return !challengeRoutes.empty(); });
    ASSERT_EQ(challengeRoutes.size(), 1u);
    EXPECT_EQ(challengeRoutes[0].level, 2);
    EXPECT_TRUE(challengeRoutes[0].open && challengeRoutes[0].justUnlocked);
    EXPECT_EQ(services.count("finishLevel delicious_1"), 1);

    // A lost one ends the run: back to challenge 1 without energy.
    engine::Director::resetForTests();
    challengeRoutes.clear();
    game = open(2, LEVERS_MODE_CHALLENGE);
    drag({2, 1}, 0, -1);
    runUntil([&] { return panel(game, GameMain::TAG_OUT_MOVES) != nullptr; });
    ASSERT_TRUE(press("Button_close"));
    ASSERT_EQ(challengeRoutes.size(), 1u);
    // The route names the challenge just lost and opens nothing; the return to the first one is
    // kept in the user's stored challenge, checked below.
    EXPECT_EQ(challengeRoutes[0].level, 2);
    EXPECT_FALSE(challengeRoutes[0].open || challengeRoutes[0].justUnlocked);
    EXPECT_EQ(user->getCopyDlicCurLever(), 1);
    EXPECT_EQ(services.count("failLevel delicious_2"), 1);
    EXPECT_EQ(user->getEnergys(), 5u);
}

}  // namespace
}  // namespace sessiontest
