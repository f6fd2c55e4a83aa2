// Tools and bonus time on the headless board: each tool's effect, arming and cancelling, the
// hammer's strike, and bonus time firing the effects in its fixed order.
#include "board/CCannon.h"
#include "board/CStone.h"
#include "tests/board/BoardFixture.h"

using namespace boardtest;

namespace {

// Stands in for the session behind the board. Calls that grant moves are recorded in added, so a
// test can check both the amount and how often it was granted; the queries give fixed answers: not
// in bonus time, and 5 still to collect whatever goal is asked for.
struct SessionOps : ChessSessionOps {
    std::vector<int> added;
    void add5StepAction(int moves) override { added.push_back(moves); }
    void showChildSleepEffect() override {}
    void showChildIdleEffect() override {}
    bool isBonusTimeOrOver() override { return false; }
    int remainingGoalCount(int) override { return 5; }
};

class ToolsTest : public BoardTest {
protected:
    // Sends a touch through the director at the cell's centre, so the board receives it by the
    // normal touch route. Began and ended come at the same point with no frame between them, so
    // whatever a test checks right after tapCell happened inside the touch handling.
    void tapCell(InPos p) {
        const engine::Vec2 at = geometry::cellCentre(p);
        director->injectTouchBegan(0, at.x, at.y);
        director->injectTouchEnded(0, at.x, at.y);
    }
    SessionOps ops;
};

}  // namespace

// Tool 4 is tried first because it leaves the board free; tool 0 starts the shuffle and locks it,
// after which neither can be used.
TEST_F(ToolsTest, RefreshAndExtraMovesActAtOnce) {
    load(quietRows());
    board->setSessionOps(&ops);
    board->setState(ChessLayer::STATE_FREE);
    EXPECT_EQ(board->onUseTool(4), 0);
    EXPECT_EQ(ops.added, std::vector<int>{5});
    EXPECT_EQ(board->getState(), ChessLayer::STATE_FREE);
    EXPECT_EQ(board->onUseTool(0), 0);
    EXPECT_EQ(soundCount("sounds/SFX/qiehuan_effect.mp3"), 1);
    EXPECT_EQ(rec.count("toolok"), 2);
    EXPECT_TRUE(board->isLocked());  // the shuffle runs
    // The result -1 also comes back when a tool is merely armed, so it does not prove a refusal by
    // itself. The unchanged size of ops.added below shows that the second use of tool 4 granted
    // nothing.
    EXPECT_EQ(board->onUseTool(0), -1);
    EXPECT_EQ(board->onUseTool(4), -1);
    EXPECT_EQ(ops.added.size(), 1u);
    director->advance(1.2f);
    EXPECT_FALSE(board->isLocked());
}

TEST_F(ToolsTest, ArmedToolIgnoresWhatItCannotTakeAndSpendsOnTheRest) {
    // Tool, touched piece, whether it is spent, what is left in the touched cell.
    auto rows = quietRows();
    setCell(rows, 0, 0, "m0");
    setCell(rows, 1, 0, "n3");
    setCell(rows, 2, 0, "s0");
    setCell(rows, 3, 0, "p2");
    setCell(rows, 4, 0, "C2");
    const struct {
        int tool;
        InPos at;
        bool spent;
    } cases[] = {
        {1, {0, 0}, false}, {1, {1, 0}, false}, {1, {2, 0}, true}, {1, {3, 0}, true}, {1, {4, 0}, true},
        {3, {0, 0}, false}, {3, {1, 0}, false}, {2, {2, 0}, false}, {2, {1, 0}, false}, {2, {3, 0}, true},
    };
    // Each case needs its own load and an empty recorder: a spent tool leaves the board locked and
    // its counts behind, which would spoil the next case.
    for (const auto& c : cases) {
        load(rows);
        rec = Recorder();
        board->setState(ChessLayer::STATE_FREE);
        // Here -1 means the tool is armed and waits for a touch, unlike the tools that act at once
        // and return 0.
        ASSERT_EQ(board->onUseTool(c.tool), -1);
        CObject* before = board->getCObjectByInPos(c.at);
        tapCell(c.at);
        const std::string what = std::to_string(c.tool) + " on " + std::to_string(c.at.ix);
        EXPECT_EQ(rec.count("toolok"), c.spent ? 1 : 0) << what;
        // A touch the tool cannot take keeps it armed for another try. Tool 1 on (0, 0) leaves
        // armed tool 1 and STATE_TOOL; tool 1 on (2, 0) is spent, so the armed tool is -1 and the
        // board is locked.
        EXPECT_EQ(board->getArmedTool(), c.spent ? -1 : c.tool) << what;
        EXPECT_EQ(board->getState(), c.spent ? ChessLayer::STATE_LOCKED : ChessLayer::STATE_TOOL) << what;
        if (c.tool == 1) {
            // The hammer changes nothing but a plain candy that is not frozen.
            director->advance(2.0f);
            // Compares the object itself, so a new piece of the same kind in the cell would fail
            // too. The 2 seconds outlast the whole hammer action, which ends about 1.67 s after
            // the touch.
            EXPECT_EQ(board->getCObjectByInPos(c.at), before) << what;
            EXPECT_EQ(rec.blasts, 0);
        }
        if (!c.spent) {
            board->cancleUsingTool();
            EXPECT_EQ(rec.count("toolcancel"), 1);
            EXPECT_EQ(board->getState(), ChessLayer::STATE_FREE);
        }
    }
}

TEST_F(ToolsTest, HammerSwingsAndStrikesThePlainCandy) {
    load(quietRows());
    board->setState(ChessLayer::STATE_FREE);
    Candy* candy = board->getCandyByInPos(6, 6);
    // Keeps the candy alive after the strike takes it off the board; the pointer comparison and
    // the getParent() call further down still need it.
    engine::RefPtr<Candy> keep(candy);
    board->onUseTool(1);
    tapCell({6, 6});
    EXPECT_EQ(rec.count("toolok"), 1);
    // The hammer is a child of the board's parent, not of the board, so it must be looked up there
    // both now and after it has gone.
    engine::Node* hammer = board->getParent()->getChildByTag(ChessLayer::TAG_HAMMER);
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->getPosition(), engine::Vec2(595, 967));
    director->advance(0.5f + 1.0f / 60);  // the swing starts at the next frame
    EXPECT_NEAR(hammer->getRotation(), -86.23f, 2.5f);
    EXPECT_EQ(rec.blasts, 0);
    // The steps close in on the strike from both sides: 0.517 + 0.6 = 1.117 s is still before
    // 1.134 s, and the next 0.05 s brings it to 1.167 s, just past it. A change to one step shifts
    // all the checks after it.
    director->advance(0.6f);  // the strike comes 1.134 s after the touch, give or take a frame
    EXPECT_EQ(rec.blasts, 0);
    director->advance(0.05f);
    EXPECT_EQ(rec.blasts, 1);
    EXPECT_EQ(rec.blasted.front(), candy);
    EXPECT_EQ(soundCount("sounds/SFX/hammer_hit.mp3"), 1);
    EXPECT_TRUE(board->isLocked());
    director->advance(0.55f);
    EXPECT_FALSE(board->isLocked());  // free 1.67 s after the touch
    EXPECT_EQ(board->getParent()->getChildByTag(ChessLayer::TAG_HAMMER), nullptr);
    EXPECT_EQ(candy->getParent(), nullptr);
}

// Covers tool 2 first, which takes the candies sharing both colour and kind with the touched one,
// then tool 3, which clears the touched cell's line and row.
TEST_F(ToolsTest, BombCrashesLineAndRowAndColourChangerItsColourAndKind) {
    auto rows = quietRows();
    setCell(rows, 3, 3, "p2");
    setCell(rows, 7, 7, "p2");
    load(rows);
    board->setState(ChessLayer::STATE_FREE);
    board->onUseTool(2);
    tapCell({3, 3});
    director->advance(1.0f);
    EXPECT_EQ(board->getCandyByInPos(3, 3), nullptr);
    EXPECT_EQ(board->getCandyByInPos(7, 7), nullptr);
    int plainReds = 0;
    // With both paper candies gone, any red still on the board is a plain one. A tool that went by
    // colour alone would leave none and fail the check below.
    for (Candy* c : board->getAllCandys()) plainReds += c->getCandyColor() == COLOR_RED ? 1 : 0;
    EXPECT_GT(plainReds, 10);
    EXPECT_EQ(rec.blasts, 2);  // both red paper candies

    load(quietRows());
    rec = Recorder();
    board->setState(ChessLayer::STATE_FREE);
    board->onUseTool(3);
    tapCell({4, 2});
    EXPECT_EQ(rec.blasts, 17);  // nine in line 2, eight more in row 4
    for (int k = 0; k < 9; ++k) {
        // A cleared cell may be empty already or still hold a candy that is hidden; either one
        // passes.
        EXPECT_FALSE(board->getCandyByInPos(k, 2) && board->getCandyByInPos(k, 2)->isVisible());
        EXPECT_FALSE(board->getCandyByInPos(4, k) && board->getCandyByInPos(4, k)->isVisible());
    }
    EXPECT_NE(board->getCandyByInPos(3, 3), nullptr);
    // The two steps pin the unlock between 0.45 s and 0.55 s after the touch.
    director->advance(0.45f);
    EXPECT_TRUE(board->isLocked());
    director->advance(0.1f);
    EXPECT_FALSE(board->isLocked());
}

TEST_F(ToolsTest, TouchOutsideTheBoardDisarms) {
    load(quietRows());
    board->setState(ChessLayer::STATE_FREE);
    board->onUseTool(3);
    director->injectTouchBegan(0, 320, 1000);
    director->injectTouchEnded(0, 320, 1000);
    EXPECT_EQ(rec.count("toolcancel"), 1);
    EXPECT_EQ(board->getArmedTool(), -1);
    EXPECT_EQ(board->getState(), ChessLayer::STATE_FREE);
    // Nothing armed: cancelling does nothing, and a busy board stays busy.
    board->setState(ChessLayer::STATE_CHECK);
    // The state is set to STATE_CHECK so that a cancel which freed the board without looking for
    // an armed tool would show up here.
    board->cancleUsingTool();
    EXPECT_EQ(rec.count("toolcancel"), 1);
    EXPECT_EQ(board->getState(), ChessLayer::STATE_CHECK);
}

// ---- Bonus time -----------------------------------------------------------------------------

TEST_F(ToolsTest, BonusCellsAreDrawnAmongTouchableCellsWithoutEffects) {
    // Leaves the original candies only at (2, 0), (2, 1) and (2, 2). Elsewhere odd iy gets "s0"
    // and even iy gets "##", so (2, 3) becomes "s0" and (0, 0) becomes "##".
    auto rows = quietRows();
    for (int ix = 0; ix < 9; ++ix)
        for (int iy = 0; iy < 9; ++iy)
            if (ix != 2 || iy > 2) setCell(rows, ix, iy, iy % 2 ? "s0" : "##");
    load(rows);
    board->getBoxOf(2, 2)->setEffectType(EFFECT_PLUS, CRASH_FOUR_LINE);
    // (2, 0), (2, 1) hold candies; (2, 2) carries an effect.
    const auto cells = board->randomGetBox(6);
    // Six cells come from two candidates, so the draw may return the same cell more than once;
    // callers cannot count on distinct cells.
    ASSERT_EQ(cells.size(), 6u);
    for (const InPos& p : cells) EXPECT_TRUE(p == InPos(2, 0) || p == InPos(2, 1)) << p.ix << "," << p.iy;
    // The request must be above zero and below 81, the number of cells on the 9 by 9 board;
    // otherwise the result is empty.
    for (int bad : {0, -3, 81, 200}) EXPECT_TRUE(board->randomGetBox(bad).empty()) << bad;
    board->getCandyByInPos(2, 0)->beFrozen();
    board->getCandyByInPos(2, 1)->beFrozen();
    EXPECT_TRUE(board->randomGetBox(3).empty());  // nothing qualifies: no endless draw
}

TEST_F(ToolsTest, BonusFiresPlusThenCrossThenRainbow) {
    load(quietRows());
    board->setSessionOps(&ops);
    level.dest_candys[0] = {COLOR_GREEN, 10};
    // The plus is set last and lies between the other two, so neither the order of setting nor the
    // position on the board would make it fire first.
    board->getBoxOf(0, 0)->setEffectType(EFFECT_CROSS, CRASH_ANGLE);
    board->getBoxOf(8, 8)->setEffectType(EFFECT_RAINBOW, CRASH_FIVE);
    board->getBoxOf(5, 5)->setEffectType(EFFECT_PLUS, CRASH_FOUR_LINE);
    board->setState(ChessLayer::STATE_FREE);
    // Three effects are waiting already, yet nothing may fire until runBonus() switches the mode
    // on.
    EXPECT_FALSE(board->checkBonus());  // not in bonus mode
    board->runBonus();
    EXPECT_TRUE(board->isBonusMode());

    // First pass: the plus only.
    ASSERT_TRUE(board->checkBonus());
    EXPECT_EQ(board->getBoxOf(5, 5)->getEffectType(), EFFECT_NONE);
    EXPECT_EQ(board->getBoxOf(0, 0)->getEffectType(), EFFECT_CROSS);
    EXPECT_EQ(soundCount("sounds/SFX/jiahao_effect.mp3"), 1);
    EXPECT_TRUE(board->isLocked());
    director->advance(2.0f);  // the plus raises every green candy
    Candy* greenInLine = nullptr;
    for (Candy* c : board->getCandysOfLine(0))
        if (c->getCandyColor() == COLOR_GREEN) greenInLine = c;
    ASSERT_NE(greenInLine, nullptr);
    EXPECT_EQ(greenInLine->getIncreasement(), 2);
    // The reference keeps the candy valid for the isVisible() check after the cross has cleared
    // it.
    engine::RefPtr<Candy> keep(greenInLine);

    // Second pass: the cross clears line 0 with the raised candy in it.
    board->setState(ChessLayer::STATE_FREE);
    // One call fires one kind of effect, so the rainbow must still be in its box afterwards. The
    // test sets the board free by hand before each further pass.
    ASSERT_TRUE(board->checkBonus());
    EXPECT_EQ(board->getBoxOf(0, 0)->getEffectType(), EFFECT_NONE);
    EXPECT_EQ(board->getBoxOf(8, 8)->getEffectType(), EFFECT_RAINBOW);
    EXPECT_FALSE(greenInLine->isVisible());
    EXPECT_EQ(soundCount("sounds/SFX/shizi_effect.mp3"), 1);

    // Last pass: the rainbow; then nothing is left to fire.
    director->advance(0.3f);
    board->setState(ChessLayer::STATE_FREE);
    ASSERT_TRUE(board->checkBonus());
    EXPECT_EQ(board->getBoxOf(8, 8)->getEffectType(), EFFECT_NONE);
    // The rainbow's lock must end between 0.75 s and 0.85 s after it fires.
    director->advance(0.75f);
    EXPECT_TRUE(board->isLocked());
    director->advance(0.1f);
    EXPECT_FALSE(board->isLocked());
    EXPECT_FALSE(board->checkBonus());
}
