// The board as nodes on the headless engine: layout and lookups, clearing, pieces next to a
// match, paper candies, the turn cycle's pause, hints, tools and the shuffle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "board/CBox.h"
#include "board/CCannon.h"
#include "board/CRope.h"
#include "board/CStone.h"
#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "common/ComfortSettings.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "tests/board/BoardFixture.h"

using namespace boardtest;

namespace {

// Drives a real board through the shared fixture and checks cells, pieces, delegate reports and
// states. A typical test takes quiet rows, changes a few cells, loads them, and then either calls
// checkCrash() or crash() directly or starts the turn cycle with onStart() and advances the clock.
// Without onStart() nothing refills the cleared cells, so they can be inspected. Cell effects and
// ropes are added after load(), and the recorder counts what the board reports. In these names a
// line is horizontal (one iy) and a row is vertical (one ix).
TEST_F(BoardTest, LayoutAndLookups) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "s0");
    setCell(rows, 1, 0, ".0");
    setCell(rows, 2, 0, "#0");
    setCell(rows, 3, 8, "n2");
    load(rows);
    EXPECT_EQ(board->getCandyByInPos(0, 0), nullptr);
    ASSERT_NE(board->getCObjectByInPos(0, 0), nullptr);
    EXPECT_EQ(board->getCObjectByInPos(0, 0)->TYPE(), KIND_STONE);
    EXPECT_TRUE(board->getBoxEnabled(1, 0));               // an empty cell has its sprite
    EXPECT_EQ(board->getCObjectByInPos(1, 0), nullptr);    // and no piece
    EXPECT_FALSE(board->getBoxEnabled(2, 0));
    // The cannon sits in the top cell (3, 8), so the highest index that counts for this row is 7.
    EXPECT_EQ(board->getBoxMaxIndexOfRow(3), 7);           // the cannon's cell is not the top
    // Only the disabled cell (2, 0) drops out of the nine; the cells with the stone and with no
    // piece still count.
    EXPECT_EQ(board->getBoxNumOfLine(0), 8);
    // The list runs from the top down, so its first entry is the candy at iy 8.
    EXPECT_EQ(board->getCandyArraysOfRow(0)[0], board->getCandyByInPos(0, 8));
    EXPECT_EQ(board->getCObjectByPos({3.5f + 630, 150}), nullptr);  // right border: no cell
    EXPECT_EQ(board->getCObjectByPos({3.6f, 140.1f}), board->getCObjectByInPos(0, 0));
    EXPECT_EQ(board->getCObjectByInPos(9, 0), nullptr);
    EXPECT_EQ(board->getCObjectByInPos(0, 0)->getTag(), 1000);
    // A tag is 1000 + ix + 9 * iy. Here 1031 - 1000 = 31, which gives ix = 31 % 9 = 4 and iy = 31
    // / 9 = 3.
    EXPECT_EQ(ChessLayer::_convertToCandyInPos(1000 + 4 + 9 * 3), (InPos{4, 3}));
}

// A horizontal rope lies between its cell and the one below, a vertical rope between its cell and
// the one to the left. At (0, 0) both neighbours are off the grid, so the lookup gives null
// although the ropes were added. The second argument of getRopeOf() picks the horizontal rope when
// true.
TEST_F(BoardTest, RopesOnTheEdgeOfTheGridAreNeverReported) {
    auto rows = quietRows();
    load(rows);
    _T_MAP_ITEM item;
    item.ix = 0;
    item.iy = 0;
    item.rope_hori = 1;
    item.rope_vert = 1;
    board->addNewRope(item);
    EXPECT_EQ(board->getRopeOf({0, 0}, true), nullptr);
    EXPECT_EQ(board->getRopeOf({0, 0}, false), nullptr);
    // At (1, 1) the neighbours (1, 0) and (0, 1) exist, so both ropes are found.
    item.ix = 1;
    item.iy = 1;
    board->addNewRope(item);
    EXPECT_NE(board->getRopeOf({1, 1}, true), nullptr);
    EXPECT_NE(board->getRopeOf({1, 1}, false), nullptr);
}

// The frozen blue candy shares the seed of the plain blue one, the second red candy adds nothing,
// and the stone gives no seed.
TEST_F(BoardTest, SeedsFromStartingCandiesWhenTheLevelHasNone) {
    load({"c2 c2 p2 c3 C3 s0"});
    const auto& seeds = board->getFactory().getSeeds();
    ASSERT_EQ(seeds.size(), 3u);  // red candy, red paper, blue candy; each weight 1
    EXPECT_EQ(board->getFactory().getTotalWeight(), 3);
    EXPECT_TRUE(board->getCandyByInPos(4, 0)->isFrozen());
}

// In both layouts each stone shares an edge with one member of the run, so it goes from 3 hits to
// 2.
TEST_F(BoardTest, StoneNextToTwoMembersLosesTwoHits) {
    auto rows = quietRows();
    // Red run at (0..2, 0); a stone above two members.
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 0, "c2");
    // A candy of another colour ends the run at three members.
    setCell(rows, 3, 0, "c4");
    setCell(rows, 1, 1, "s0");
    setCell(rows, 0, 1, "s0");
    load(rows);
    auto* stone = static_cast<CStone*>(board->getCObjectByInPos(1, 1));
    ASSERT_TRUE(board->checkCrash());
    EXPECT_EQ(stone->getHits(), 2);  // next to one member only
    EXPECT_EQ(static_cast<CStone*>(board->getCObjectByInPos(0, 1))->getHits(), 2);
    // The two stones are reported separately, one break for each.
    EXPECT_EQ(rec.breaks, 2);
    // A new board: a stone above two members of a vertical run loses two hits.
    rows = quietRows();
    setCell(rows, 4, 0, "c2");
    setCell(rows, 4, 1, "c2");
    setCell(rows, 4, 2, "c2");
    setCell(rows, 3, 1, "s0");
    setCell(rows, 5, 1, "c1");
    load(rows);
    ASSERT_TRUE(board->checkCrash());
    EXPECT_EQ(static_cast<CStone*>(board->getCObjectByInPos(3, 1))->getHits(), 2);
}

// The frozen candy counts towards the run of three, so the match is valid, but it stays on the
// board without its ice. The stone touches no other member of the run and therefore keeps its 3
// hits.
TEST_F(BoardTest, FrozenMemberOnlyLosesItsIceAndDamagesNothing) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "C2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 0, "c2");
    setCell(rows, 3, 0, "c4");
    setCell(rows, 0, 1, "s0");
    load(rows);
    ASSERT_TRUE(board->checkCrash());
    Candy* frozen = board->getCandyByInPos(0, 0);
    ASSERT_NE(frozen, nullptr);
    EXPECT_FALSE(frozen->isFrozen());
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(static_cast<CStone*>(board->getCObjectByInPos(0, 1))->getHits(), 3);
}

TEST_F(BoardTest, ThreePaperCandiesMergeIntoOnePlainCandy) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "p2");
    setCell(rows, 1, 0, "p2");
    setCell(rows, 2, 0, "p2");
    load(rows);
    ASSERT_TRUE(board->checkCrash());
    director->advance(0.5f);
    Candy* merged = board->getCandyByInPos(1, 0);  // the middle one, no candy was moved
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->TYPE(), KIND_CANDY);
    EXPECT_EQ(merged->getCandyColor(), COLOR_RED);
    // The two outer cells stay empty because the turn cycle was not started and no refill runs.
    EXPECT_EQ(board->getCObjectByInPos(0, 0), nullptr);
    EXPECT_EQ(board->getCObjectByInPos(2, 0), nullptr);
}

// One check clears one run of a line, so the red run and the blue run need a call each. Each is
// reported as a plain crash, and runs of three report no effect.
TEST_F(BoardTest, TwoRunsInOneLineNeedTwoChecks) {
    load({"c2 c2 c2 c4 c3 c3 c3 c5 c6"}, 0);
    ASSERT_TRUE(board->checkCrash());
    director->advance(0.3f);
    ASSERT_TRUE(board->checkCrash());
    EXPECT_EQ(rec.count("crash"), 2);
    EXPECT_EQ(rec.count("effect1") + rec.count("effect2") + rec.count("effect3"), 0);
}

TEST_F(BoardTest, CrossChainsIntoAnotherCross) {
    auto rows = quietRows();
    load(rows);
    board->getBoxOf(0, 0)->setEffectType(EFFECT_CROSS, CRASH_ANGLE);
    board->getBoxOf(5, 0)->setEffectType(EFFECT_CROSS, CRASH_ANGLE);
    board->getCandyByInPos(0, 0)->crash();
    director->advance(0.2f);  // the first candy is removed after its burst
    // Line 0, row 0 and row 5 are gone.
    for (int ix = 0; ix < 9; ++ix) EXPECT_EQ(board->getCObjectByInPos(ix, 0), nullptr) << ix;
    for (int iy = 0; iy < 9; ++iy) {
        EXPECT_EQ(board->getCObjectByInPos(0, iy), nullptr) << iy;
        EXPECT_EQ(board->getCObjectByInPos(5, iy), nullptr) << iy;
    }
    // Firing uses the effect up, so a later candy in this cell will not set it off again.
    EXPECT_EQ(board->getBoxOf(5, 0)->getEffectType(), EFFECT_NONE);
}

TEST_F(BoardTest, SwapAcrossARopeIsRefused) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 1, "c2");
    load(rows);
    _T_MAP_ITEM item;
    item.ix = 2;
    item.iy = 1;
    item.rope_hori = 1;
    board->addNewRope(item);
    board->onStart();
    drag({2, 1}, 0, -1);
    director->advance(1);
    EXPECT_EQ(rec.count("slide"), 0);
    EXPECT_EQ(board->getCandyByInPos(2, 1)->getCandyColor(), COLOR_RED);
}

// Offsets are taken from the point where the touch began. A move that is too short or diagonal
// does not end the gesture, so the later 11-point move of the same touch still swaps.
TEST_F(BoardTest, SwipeThresholdAndDiagonal) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 1, "c2");
    load(rows);
    board->onStart();
    const engine::Vec2 at = geometry::cellCentre({2, 1});
    director->injectTouchBegan(0, at.x, at.y);
    director->injectTouchMoved(0, at.x, at.y - 10);   // 10 points: nothing
    director->injectTouchMoved(0, at.x + 20, at.y - 20);  // diagonal: nothing
    EXPECT_EQ(board->getState(), ChessLayer::STATE_FREE);
    director->injectTouchMoved(0, at.x, at.y - 11);   // 11 points: a swap
    director->injectTouchEnded(0, at.x, at.y - 11);
    // The board locks inside the touch call itself, before a frame has passed, which keeps further
    // input out while the candies move.
    EXPECT_EQ(board->getState(), ChessLayer::STATE_LOCKED);
    director->advance(2);
    EXPECT_EQ(rec.count("slide"), 1);
    EXPECT_EQ(rec.count("finish"), 1);
}

TEST_F(BoardTest, PauseWhileClearingLocksAfterwardsUntilResume) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 1, "c2");
    load(rows);
    board->onStart();
    drag({2, 1}, 0, -1);
    // Stepping frame by frame stops right when the check state appears; a longer advance could run
    // past it. The limit of 60 frames keeps a board that never gets there from hanging the test.
    for (int frame = 0; frame < 60 && board->getState() != ChessLayer::STATE_CHECK; ++frame) director->step(1.0f / 60);
    ASSERT_EQ(board->getState(), ChessLayer::STATE_CHECK);
    board->pause();
    director->advance(3);
    EXPECT_EQ(board->getState(), ChessLayer::STATE_LOCKED);
    // The clearing already under way was finished, and no further match was cleared during the
    // pause.
    EXPECT_EQ(rec.count("crash"), 1);
    const int updates = rec.updates;
    board->resume();
    // resume() puts the board back into the check state at once, so the interrupted cycle
    // continues from there.
    EXPECT_EQ(board->getState(), ChessLayer::STATE_CHECK);
    director->advance(3);
    EXPECT_GT(rec.updates, updates);
}

// The three red candies leave one swap open, which gives the hint a move to show. Seven seconds
// exceed the delay, so it is the tutorial flag that holds the hint back.
TEST_F(BoardTest, HintAfterFiveIdleSecondsButNotDuringATutorial) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 1, "c2");
    load(rows);
    board->setTeachState(true);
    board->onStart();
    director->advance(7);
    EXPECT_FALSE(board->isHintShown());
    board->setTeachState(false);
    director->advance(5.2f);
    EXPECT_TRUE(board->isHintShown());
    board->setState(ChessLayer::STATE_LOCKED);
    // Locking the board removes the hint at once, without waiting for the next frame.
    EXPECT_FALSE(board->isHintShown());
}

TEST_F(BoardTest, HintWaitsForThePlayersDelayOrNeverComes) {
    // A folder of the test's own: the data folder is locked by whoever uses it.
    const std::string folder = "/tmp/tivra_hint_delay_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string store = folder + "/settings.xml";
    engine::UserDefault::setFilePath(store);
    struct Case {
        int delay;
        float quiet;  // idle seconds with no hint yet
        float shown;  // idle seconds by which it shows (0: never, checked after a minute)
    };
    for (const Case c : {Case{10, 9.5f, 10.5f}, Case{3, 2.5f, 3.5f}, Case{ComfortSettings::kHintNever, 60, 0}}) {
        SCOPED_TRACE(c.delay);
        // The order matters: the stored file goes first, then the cached store, then the settings
        // read from it. Otherwise the delay of the previous case could carry over.
        std::remove(store.c_str());
        engine::UserDefault::resetForTests();
        ComfortSettings::resetForTests();
        ComfortSettings::get().setHintDelay(c.delay);
        auto rows = quietRows();
        setCell(rows, 0, 0, "c2");
        setCell(rows, 1, 0, "c2");
        setCell(rows, 2, 1, "c2");
        // Each case gets a new board, so no idle time or hint is left from the one before. The
        // fixture's pointer is replaced because load() works on it.
        board->removeFromParent();
        board = ChessLayer::create();
        director->getRunningScene()->addChild(board);
        load(rows);
        board->onStart();
        director->advance(c.quiet);
        EXPECT_FALSE(board->isHintShown());
        if (c.shown > 0) {
            // Only the rest of the wait is added: for a delay of 10 that is 10.5 - 9.5 = 1 second.
            director->advance(c.shown - c.quiet);
            EXPECT_TRUE(board->isHintShown());
        }
    }
    ComfortSettings::resetForTests();
    engine::UserDefault::resetForTests();
    std::filesystem::remove_all(folder);
}

TEST_F(BoardTest, ToolsArmOnceAndRefuseWhileLocked) {
    load(quietRows());
    board->onStart();
    // The result -1 does not mean refusal here: tool 1 is now armed and waits for a target. Tool 3
    // gives the same -1 but is turned away, as the armed tool stays 1.
    EXPECT_EQ(board->onUseTool(1), -1);
    EXPECT_EQ(board->onUseTool(3), -1);
    EXPECT_EQ(board->getArmedTool(), 1);
    board->cancleUsingTool();
    EXPECT_EQ(rec.count("toolcancel"), 1);
    board->setState(ChessLayer::STATE_LOCKED);
    EXPECT_EQ(board->onUseTool(0), -1);
    // Neither a shuffle nor a success was reported, so the locked board ignored tool 0.
    EXPECT_EQ(rec.count("nomoves") + rec.count("toolok"), 0);
    EXPECT_TRUE(board->randomGetBox(0).empty());
    // Asking for all 81 cells gives an empty list, just like asking for none.
    EXPECT_TRUE(board->randomGetBox(81).empty());
    EXPECT_EQ(board->randomGetBox(5).size(), 5u);
}

TEST_F(BoardTest, ShuffleKeepsTheColoursOfPlainAndPaperCandies) {
    auto rows = quietRows();
    setCell(rows, 4, 4, "p2");
    setCell(rows, 0, 8, "p2");
    setCell(rows, 8, 0, "C1");
    load(rows);
    // Counts candies by kind and colour and ignores their places, so a shuffle may move them but
    // must not turn a paper candy into a plain one.
    auto counts = [&] {
        std::map<std::pair<int, int>, int> n;
        for (Candy* c : board->getAllCandys()) ++n[{c->TYPE(), c->getCandyColor()}];
        return n;
    };
    // The count has to be taken before onStart(), because the first update already shuffles.
    const auto before = counts();
    board->onStart();
    director->advance(0.1f);  // the dead board shuffles at the first update
    EXPECT_EQ(rec.count("nomoves"), 1);
    board->unscheduleAllCallbacks();  // stop the cycle so that no cascade follows
    director->advance(1.2f);
    EXPECT_EQ(counts(), before);
    // The one frozen candy is still in its own cell, with its ice, after the shuffle.
    EXPECT_TRUE(board->getCandyByInPos(8, 0)->isFrozen());
}

}  // namespace
