// The game screen: set-up, goals, scoring and stars, the end-of-step decision, and bad input.
#include "board/Candy.h"
#include "engine/ActionInterval.h"
#include "engine/UIImageView.h"
#include "session/CChildren.h"
#include "session/GameFailedLayer.h"
#include "session/GameWinLayer.h"
#include "tests/session/SessionFixture.h"

namespace sessiontest {
namespace {

// Quiet rows with one move: the red at (2, 1) dragged down makes a red line in row 0.
LevelSpec redMoveLevel(int moves, std::vector<std::pair<int, int>> goals) {
    LevelSpec s;
    // The quiet pattern gives row 0 the colours 1 2 3 4 5 6 1 2 3. With reds at (0, 0), (1, 0) and
    // (2, 1), the drag swaps the red with the 3 below it and row 0 starts 2 2 2 4. The 3 that
    // moves up meets only one other 3, at (2, 2), so no second line forms.
    s.rows = quietRows();
    setCell(s.rows, 0, 0, "c2");
    setCell(s.rows, 1, 0, "c2");
    setCell(s.rows, 2, 1, "c2");
    s.moves = moves;
    s.goals = std::move(goals);
    return s;
}

class GameMainTest : public SessionTest {};

// The stone goal follows the candy goals as colour 7, so two candy goals and four stones give
// three entries. The total is 100 points a unit: (12 + 5 + 4) * 100 = 2100.
TEST_F(GameMainTest, SetUpShowsTheLevelItsGoalsAndTheGoalTotal) {
    LevelSpec s = redMoveLevel(17, {{2, 12}, {3, 5}});
    s.stones = 4;
    writeLevels({s});
    GameMain* game = open(1);
    ASSERT_NE(game, nullptr);
    const SessionHud hud = game->hud();
    EXPECT_EQ(hud.moves, 17);
    ASSERT_EQ(hud.goals.size(), 3u);
    EXPECT_EQ(hud.goals[0].color, 2);
    EXPECT_EQ(hud.goals[0].left, 12);
    EXPECT_EQ(hud.goals[2].color, 7);
    EXPECT_EQ(hud.goals[2].left, 4);
    EXPECT_EQ(game->getGoalTotal(), 2100);
    EXPECT_EQ(game->getSessionState(), GameMain::STATE_PLAYING);
    EXPECT_NE(game->getChildByTag(GameMain::TAG_BOARD), nullptr);
    auto* moves = engine::ui::Helper::seekWidgetByName<engine::ui::TextBMFont>(game, "BitmapLabel_moves");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getString(), "17");
    EXPECT_EQ(services.count("startLevel 1"), 1);
    EXPECT_EQ(services.count("open banner"), 1);
    EXPECT_EQ(soundCount("sounds/SFX/cat_game_start_0.mp3"), 1);
}

// A node's box in window coordinates.
engine::Rect worldBox(engine::Node* node) {
    // The bounding box is in the parent's coordinates, so both corners go through the parent,
    // which carries the scales and offsets above the node. The node needs a parent, and two
    // corners are enough only while nothing is rotated.
    const engine::Rect box = node->getBoundingBox();
    engine::Node* parent = node->getParent();
    const engine::Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const engine::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TEST_F(GameMainTest, GoalCountsStandClearOfTheOtherGoalsAndInsideTheStrip) {
    struct Case {
        std::vector<std::pair<int, int>> goals;
        int stones;
    };
    const std::vector<Case> cases = {
        {{{2, 8}}, 0},
        {{{2, 12}, {3, 5}}, 4},
        {{{1, 16}, {4, 16}, {5, 16}}, 0},                        // three two-digit counts
        {{{1, 150}, {3, 99}, {4, 16}, {5, 16}}, 22},             // five, one of three digits
        {{{1, 99}, {2, 99}, {3, 99}, {4, 99}, {5, 99}, {6, 99}}, 99},  // every goal there is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goals.size()) + " candy goals, " + std::to_string(c.stones) + " stones");
        LevelSpec s = redMoveLevel(20, c.goals);
        s.stones = c.stones;
        writeLevels({s});
        GameMain* game = open(1);
        ASSERT_NE(game, nullptr);
        engine::Node* strip = engine::ui::Helper::seekWidgetByName(game, "tableBg");
        ASSERT_NE(strip, nullptr);
        engine::Node* holder = strip->getChildByName("goal_strip");
        ASSERT_NE(holder, nullptr);
        const engine::Rect room = worldBox(strip);
        std::vector<int> colors;
        for (const auto& g : c.goals) colors.push_back(g.first);
        if (c.stones > 0) colors.push_back(7);
        // Starting at the strip's left edge makes the first goal's check a test of that edge too;
        // later goals are measured against the right end of the one before.
        float lastRight = room.getMinX();
        for (int color : colors) {
            // The goal's cup, its "*" and its count.
            engine::Rect goal = worldBox(holder->getChildByTag(300 + color));
            // Only x is compared, so the box grows sideways over the three parts and keeps the
            // cup's own y and height.
            for (int tag : {100 + color, 400 + color}) {
                ASSERT_NE(holder->getChildByTag(tag), nullptr);
                const engine::Rect part = worldBox(holder->getChildByTag(tag));
                goal = engine::Rect(std::min(goal.getMinX(), part.getMinX()), goal.getMinY(),
                                    std::max(goal.getMaxX(), part.getMaxX()) - std::min(goal.getMinX(), part.getMinX()),
                                    goal.size.height);
            }
            EXPECT_GE(goal.getMinX(), lastRight) << "goal " << color << " runs into the one before it";
            lastRight = goal.getMaxX();
        }
        EXPECT_LE(lastRight, room.getMaxX()) << "the goals run out of the strip";
        engine::Director::resetForTests();
    }
}

TEST_F(GameMainTest, LevelNumbersStandClearOfTheirCaptions) {
    // The last levels have three digits, the widest number shown: in the display, where it must
    // also stay inside its panel, and on the win and failure panels.
    writeLevels(std::vector<LevelSpec>(150, redMoveLevel(20, {{2, 8}})));
    for (int language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        // Comes before open(), so the screen is built with this language in force.
        ConfigManage::setLanguageIndex(language);
        GameMain* game = open(150);
        ASSERT_NE(game, nullptr);
        auto* number = engine::ui::Helper::seekWidgetByName<engine::ui::TextBMFont>(game, "Label_lever");
        engine::Node* caption = engine::ui::Helper::seekWidgetByName(game, "hud_level_caption");
        engine::Node* panel = engine::ui::Helper::seekWidgetByName(game, "hud_level_bg");
        ASSERT_TRUE(number && caption && panel);
        EXPECT_EQ(number->getString(), "150");
        // Both boxes are in window coordinates, so they can be compared even if the nodes have
        // different parents: a gap of at least 4 here, and 8 to the panel's right edge below.
        EXPECT_GE(worldBox(number).getMinX(), worldBox(caption).getMaxX() + 4) << "the display's number runs into its caption";
        EXPECT_LE(worldBox(number).getMaxX(), worldBox(panel).getMaxX() - 8) << "the number runs out of its panel";

        struct Panel {
            std::function<GameOverLayer*()> create;
            const char* caption;
        };
        const std::vector<Panel> panels = {{[&] { return GameWinLayer::create(game, 150); }, "win_level_caption"},
                                           {[&] { return GameFailedLayer::create(game, 150); }, "failed_level_caption"}};
        for (const Panel& p : panels) {
            SCOPED_TRACE(p.caption);
            GameOverLayer* layer = p.create();
            ASSERT_NE(layer, nullptr);
            // The layer must be in the running scene before it is measured: stepping plays its
            // opening, and worldBox() needs a parent.
            game->addChild(layer, 2);
            advance(1);  // the panel has popped open
            auto* label = engine::ui::Helper::seekWidgetByName<engine::ui::TextBMFont>(layer, "BitmapLabel_lever");
            engine::Node* text = engine::ui::Helper::seekWidgetByName(layer, p.caption);
            ASSERT_TRUE(label && text);
            EXPECT_EQ(label->getString(), "150");
            EXPECT_GE(worldBox(label).getMinX(), worldBox(text).getMaxX() + 4) << "the panel's number runs into its caption";
            layer->removeFromParent();
        }
        engine::Director::resetForTests();
    }
    // The index is set through a static call and the loop ends on 1, so 0 is put back for what
    // runs next.
    ConfigManage::setLanguageIndex(0);
}

// One move and a goal of three: the line made by the drag collects 3 reds, so the moves and the
// goal both reach 0 and the win has to take precedence over having no moves left.
TEST_F(GameMainTest, ALastMoveThatMeetsTheGoalsWinsOnceThePiecesHaveLanded) {
    writeLevels({redMoveLevel(1, {{2, 3}})});
    GameMain* game = open(1);
    // Replaces the fixture's recorder, so it has to fill decisions itself or the wait below would
    // run its full 30 seconds. The goal count is checked inside the hook because that is the
    // moment of the decision; later the pieces could have landed anyway.
    SessionHooks::get().decision = [&](bool won) {
        decisions.push_back(won);
        EXPECT_EQ(game->hud().goals[0].left, 0) << "decided before the goal pieces landed";
    };
    drag({2, 1}, 0, -1);
    runUntil([&] { return !decisions.empty(); });
    ASSERT_EQ(decisions, std::vector<bool>{true});
    EXPECT_EQ(game->getMoves(), 0);
    // Three reds at 100 points each; a lower bound, since pieces that drop in may form further
    // lines.
    EXPECT_GE(game->getScore(), 300u);
    EXPECT_GE(soundCount("sounds/SFX/candy_bezier.mp3"), 1);
}

TEST_F(GameMainTest, ALevelWithoutGoalsIsWonAtTheFirstRest) {
    writeLevels({redMoveLevel(10, {})});
    GameMain* game = open(1);
    // No gesture is made: with nothing to collect, the session decides once the board is at rest,
    // so a short limit is enough and the ten moves stay unused.
    runUntil([&] { return game->getSessionState() == GameMain::STATE_OVER; }, 5);
    EXPECT_EQ(decisions, std::vector<bool>{true});
    EXPECT_EQ(game->getMovesMade(), 0);
}

TEST_F(GameMainTest, UnderTheEndPanelTheBoardRests) {
    writeLevels({redMoveLevel(10, {})});
    GameMain* game = open(1);
    // An idle loop of a piece, as ghosts and cannons have.
    engine::Node* piece = game->getBoard()->getCandyByInPos(2, 2);
    ASSERT_NE(piece, nullptr);
    // The action never ends by itself, so it stands still only if the piece is paused. It turns
    // 180 degrees a second; over the one second waited below the angle would be off by half a
    // turn, which cannot be mistaken for rest.
    piece->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 90)));
    runUntil([&] { return panel(game, GameMain::TAG_END_PANEL) != nullptr; }, 10);
    ASSERT_NE(panel(game, GameMain::TAG_END_PANEL), nullptr);
    const float angle = piece->getRotation();
    advance(1.0);
    EXPECT_FLOAT_EQ(piece->getRotation(), angle);
}

TEST_F(GameMainTest, RunningOutOfMovesLosesAndOffersFiveMore) {
    // Thirty reds cannot be reached: the board starts with 16 and the colours that drop in include
    // no red. The single move is spent and the level is lost.
    writeLevels({redMoveLevel(1, {{2, 30}})});
    GameMain* game = open(1);
    drag({2, 1}, 0, -1);
    runUntil([&] { return panel(game, GameMain::TAG_OUT_MOVES) != nullptr; });
    EXPECT_EQ(decisions, std::vector<bool>{false});
    EXPECT_EQ(game->getSessionState(), GameMain::STATE_OVER);
    EXPECT_EQ(game->getChild()->getMood(), CHILD_UPSET);  // one move left
}

TEST_F(GameMainTest, ScoreStarsAndGoalUnitsOfRaisedCandies) {
    writeScores({"{1000,2000,3000}"});
    writeLevels({redMoveLevel(20, {{2, 10}})});
    GameMain* game = open(1);
    // From here the board's callbacks are called by hand instead of through a gesture, so no
    // cascade adds points and the totals are exact.
    ChessLayer* board = game->getBoard();
    Candy* red = board->getCandyByInPos(0, 0);
    ASSERT_NE(red, nullptr);
    // A goal candy touched by three effects counts 4 units and 400 points.
    for (int i = 0; i < 3; ++i) game->onCObjectAffected({red});
    // One unit for the candy itself and one for each of the three effects.
    EXPECT_EQ(red->getIncreasement(), 4);
    game->onCandysCrash({red});
    EXPECT_EQ(game->getScore(), 400u);
    // The score changes at once, but the goal count waits for the pieces to land; 4 of 10 then
    // leave 6 on the display.
    advance(2);
    EXPECT_EQ(game->goalProgress(2), std::make_pair(4, 10));
    EXPECT_EQ(game->hud().goals[0].left, 6);

    // Broken pieces add their kind's points; stars follow the table.
    Candy* blue = board->getCandyByInPos(2, 0);
    // Colour 3 is no goal here, so only the score matters: 400 + 5 * 100 = 900, just under the
    // first threshold. The sixth call makes exactly 1000 and earns the star, so a threshold counts
    // as reached when it is equalled.
    for (int i = 0; i < 5; ++i) game->onCObjectBreak(blue);
    EXPECT_EQ(game->getScore(), 900u);
    EXPECT_EQ(game->getStars(), 0);
    game->onCObjectBreak(blue);
    EXPECT_EQ(game->getStars(), 1);
    auto* star1 = engine::ui::Helper::seekWidgetByName<engine::ui::ImageView>(game, "Image_star1");
    auto* star2 = engine::ui::Helper::seekWidgetByName<engine::ui::ImageView>(game, "Image_star2");
    ASSERT_TRUE(star1 && star2);
    EXPECT_EQ(star1->getTextureFile(), "GUI/lever/xx2.png");
    EXPECT_EQ(star2->getTextureFile(), "GUI/lever/xx1.png");
    // 1000 + 20 * 100 = 3000, exactly the third threshold.
    for (int i = 0; i < 20; ++i) game->onCObjectBreak(blue);
    EXPECT_EQ(game->getStars(), 3);
}

TEST_F(GameMainTest, WithoutALevelScoreRowStarsFollowTheGoalTotal) {
    writeScores({"{1,2,3}"});  // a row for level 1 only
    writeLevels({redMoveLevel(20, {{2, 20}}), redMoveLevel(20, {{2, 20}, {3, 15}})});
    GameMain* game = open(2);
    ASSERT_EQ(game->getGoalTotal(), 3500);
    Candy* blue = game->getBoard()->getCandyByInPos(2, 0);
    // 34 breaks give 3400, one break short of the total of (20 + 15) * 100 = 3500. Reaching it
    // gives the first star, and 7 more breaks make 4200, which is 1.2 times the total, for the
    // second.
    for (int i = 0; i < 34; ++i) game->onCObjectBreak(blue);
    EXPECT_EQ(game->getStars(), 0);
    game->onCObjectBreak(blue);  // 3500
    EXPECT_EQ(game->getStars(), 1);
    for (int i = 0; i < 7; ++i) game->onCObjectBreak(blue);  // 4200
    EXPECT_EQ(game->getStars(), 2);
    // The score changed 42 times, yet the message about level 2 appears once.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const std::string& l) { return l.find("level 2") != std::string::npos; }), 1);
}

TEST_F(GameMainTest, ALevelBeyondTheListOpensNothing) {
    writeLevels({redMoveLevel(20, {{2, 3}})});
    // Levels are numbered from 1, so with one level written 2 is past the end and 0 is before the
    // start; create() returns null for both.
    EXPECT_EQ(GameMain::create(false, 2), nullptr);
    EXPECT_EQ(GameMain::create(false, 0), nullptr);
    EXPECT_TRUE(logged("there is no level 2"));
}

TEST_F(GameMainTest, ABrokenDisplayLayoutIsLoggedOnceAndTheLevelIsStillWon) {
    // The test's asset folder comes first in the search paths, so this text hides the shipped
    // layout of the same name.
    writeAsset("GUI/SugarBee_Game_Free_0.json", "{ this is not a layout");
    writeLevels({redMoveLevel(3, {{2, 3}}), redMoveLevel(3, {{2, 3}})});
    for (int round = 0; round < 2; ++round) {
        engine::Director::resetForTests();
        // The rounds play levels 1 and 2, so two screens need the layout and the count at the end
        // can tell one message in all from one per screen.
        GameMain* game = open(round + 1);
        ASSERT_NE(game, nullptr);
        EXPECT_NE(engine::ui::Helper::seekWidgetByName(game, "BitmapLabel_moves"), nullptr);
        drag({2, 1}, 0, -1);
        runUntil([&] { return game->getSessionState() == GameMain::STATE_OVER; });
        EXPECT_TRUE(game->isWon());
    }
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("GUI/SugarBee_Game_Free_0.json cannot be read") != std::string::npos; }),
              1);
}

TEST_F(GameMainTest, PauseButtonAndBackKeyOpenAndCloseThePausePanel) {
    writeLevels({redMoveLevel(20, {{2, 30}})});
    GameMain* game = open(1);
    auto* d = engine::Director::getInstance();
    d->injectKeyReleased(engine::KeyCode::KEY_BACK);
    ASSERT_NE(panel(game, GameMain::TAG_PAUSE), nullptr);
    EXPECT_TRUE(game->getBoard()->isPaused());
    EXPECT_EQ(services.count("event level_1 stop"), 1);
    advance(0.2);  // the paused board locks
    d->injectKeyReleased(engine::KeyCode::KEY_BACK);
    advance(0.1);
    EXPECT_EQ(panel(game, GameMain::TAG_PAUSE), nullptr);
    EXPECT_FALSE(game->getBoard()->isPaused());
    ASSERT_TRUE(press("Button_pause"));
    advance(0.1);
    ASSERT_TRUE(press("Button_resume"));
    advance(0.1);
    EXPECT_EQ(panel(game, GameMain::TAG_PAUSE), nullptr);
    // The panel was closed twice, by the key and by the button, and one line of each kind is
    // expected in all.
    EXPECT_EQ(services.count("use 9 1 0"), 1);
    EXPECT_EQ(services.count("event level_1 stop_3"), 1);
}

TEST_F(GameMainTest, ALessonLetsItsSlideThroughAndEndsOnceTheBoardIsAtRest) {
    writeLevels({redMoveLevel(10, {{2, 30}})});
    writeAsset("config/teach_1.xml", R"(<teach><step><elem>
        <classname>selector</classname><name>swap</name><x>143.5</x><y>210</y><width>70</width><height>70</height>
        <option><touchtype>slide</touchtype><touchaction>buttom</touchaction></option>
      </elem></step></teach>)");
    // writeLevels() marks the lessons of its levels as finished, so this has to follow it and
    // precede open().
    CLeversInfo::sharedLeversList()->getItemByLever(1)->overTeach = false;
    GameMain* game = open(1);
    ASSERT_NE(game->getTeachLayer(), nullptr);
    EXPECT_TRUE(game->getBoard()->getTeachState());
    drag({3, 3}, 1, 0);  // not the lesson's gesture: nothing happens
    advance(1);
    EXPECT_EQ(game->getMovesMade(), 0);
    drag({2, 1}, 0, -1);
    runUntil([&] { return game->getTeachLayer() == nullptr; }, 10);
    EXPECT_EQ(game->getTeachLayer(), nullptr);
    EXPECT_EQ(game->getMovesMade(), 1);
    EXPECT_FALSE(game->getBoard()->getTeachState());
    // The goal of thirty reds is still open and nine moves are left: ending the lesson must not
    // end the level.
    EXPECT_EQ(game->getSessionState(), GameMain::STATE_PLAYING);
    EXPECT_TRUE(CLeversInfo::sharedLeversList()->getItemByLever(1)->overTeach);

    // A replay of the level skips the lesson it has finished.
    engine::Director::resetForTests();
    EXPECT_EQ(open(1)->getTeachLayer(), nullptr);
}

}  // namespace
}  // namespace sessiontest
