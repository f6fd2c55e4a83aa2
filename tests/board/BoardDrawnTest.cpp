// The board drawn as its record says: after refused swaps, and at rest after every move of
// seeded plays on every shipped level, headless and drawn with the window's uneven frames.
#include <algorithm>
#include <sstream>

#include "board/BoardCheck.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"
#include "engine/Armature.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "tests/board/BoardFixture.h"

using namespace boardtest;

namespace {

std::string describeOff(const std::vector<DrawnOff>& off) {
    std::ostringstream s;
    for (size_t k = 0; k < off.size() && k < 5; ++k)
        s << "(" << off[k].cell.ix << "," << off[k].cell.iy << ") " << off[k].what << " at " << off[k].at.x << ","
          << off[k].at.y << "; ";
    return s.str();
}

class DrawnAtRest : public BoardTest {
protected:
    // Frames of the window: mostly 1/60 s, now and then a late one, at most 0.1 s.
    float nextFrame() {
        if (!uneven) return 1.0f / 60;
        static const float kFrames[] = {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 30, 0.05f, 1.0f / 45, 0.1f};
        return kFrames[random.lrand48() % 7];
    }
    // Steps until the board reports a settled update (at most 120 s).
    void settle() {
        const int before = rec.updates;
        for (double until = director->getTotalTime() + 120; rec.updates == before && director->getTotalTime() < until;)
            director->step(nextFrame());
    }
    void dragCells(InPos from, InPos to) { drag(from, to.ix - from.ix, to.iy - from.iy); }
    void tap(InPos p) {
        const engine::Vec2 at = geometry::cellCentre(p);
        director->injectTouchBegan(0, at.x, at.y);
        director->injectTouchEnded(0, at.x, at.y);
    }
    InPos randomCell() { return {static_cast<int>(random.lrand48() % 9), static_cast<int>(random.lrand48() % 9)}; }

    // One move as a player makes it: mostly a swap that makes a run (dragged or tapped), now
    // and then one that does not, or a tool.
    void playOne() {
        const BoardModel& m = board->getModel();
        const auto good = rules::runMakingSwaps(m);
        const long r = random.lrand48() % 100;
        if (r < 5) {
            const int tool = static_cast<int>(random.lrand48() % 4);
            board->onUseTool(tool);
            if (tool != 0) tap(randomCell());
            // A tool that does not take the touched piece stays armed: a touch beside the board
            // puts it away.
            if (board->getState() == ChessLayer::STATE_TOOL) {
                director->injectTouchBegan(0, 320, 1000);
                director->injectTouchEnded(0, 320, 1000);
            }
        } else if (r < 20 || good.empty()) {
            const InPos p = randomCell();
            const int dir = static_cast<int>(random.lrand48() % 4);
            drag(p, dir == 0 ? 1 : dir == 1 ? -1 : 0, dir == 2 ? 1 : dir == 3 ? -1 : 0);
        } else {
            const auto& [p, q] = good[random.lrand48() % good.size()];
            if (random.lrand48() % 3 == 0) {
                tap(p);
                tap(q);
            } else if (random.lrand48() % 2) {
                dragCells(p, q);
            } else {
                dragCells(q, p);
            }
        }
        settle();
    }

    // Plays `moves` moves on shipped level `number`; every one must end drawn as the record says.
    void play(int number, int moves) {
        SCOPED_TRACE("level " + std::to_string(number) + (uneven ? " drawn, uneven frames" : " headless"));
        MapsLoader loader;
        ASSERT_TRUE(loader.loadMapJsData(level, MapsLoader::mapPath(number)));
        level.moves = 1000000;
        board->loadMap(level);
        board->setHandlerDelegate(&rec);
        board->onStart();
        settle();
        for (int k = 0; k < moves; ++k) {
            playOne();
            ASSERT_TRUE(isAtRest(*board)) << "move " << k;
            const auto off = findDrawnOff(*board);
            ASSERT_TRUE(off.empty()) << "after move " << k << ": " << describeOff(off);
        }
    }

    // How many levels the package header ships.
    static int shippedLevels() {
        MapsLoader loader;
        return loader.loadPackageHeaderData() ? loader.mapCount() : 0;
    }

    void SetUp() override {
        BoardTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(TIVRA_BINARY_DIR) + "/content", std::string(TIVRA_SOURCE_DIR) + "/assets"});
    }

    engine::Rand48 random{11};
    bool uneven = false;
};

}  // namespace

TEST_F(BoardTest, RefusedSwapsLeaveBothCandiesOnTheirCells) {
    for (bool drawnToo : {false, true}) {
        SCOPED_TRACE(drawnToo ? "drawn" : "headless");
        if (drawnToo) drawn();
        sounds.clear();
        rec = Recorder();
        // One move far from the candies swapped, so that the board is not dead.
        auto rows = quietRows();
        setCell(rows, 0, 0, "c2");
        setCell(rows, 1, 0, "c2");
        setCell(rows, 2, 1, "c2");
        load(rows);
        board->onStart();
        // Three refused swaps in a row, a drag and two taps each way.
        const InPos a{4, 4}, right{5, 4}, up{4, 5};
        for (int k = 0; k < 3; ++k) {
            drag(a, 1, 0);
            director->advance(1.0f);
            const engine::Vec2 at = geometry::cellCentre(a);
            director->injectTouchBegan(0, at.x, at.y);
            director->injectTouchEnded(0, at.x, at.y);
            const engine::Vec2 to = geometry::cellCentre(up);
            director->injectTouchBegan(0, to.x, to.y);
            director->injectTouchEnded(0, to.x, to.y);
            director->advance(1.0f);
        }
        EXPECT_EQ(rec.count("slide"), 0);
        EXPECT_EQ(soundCount("sounds/SFX/move_unused.mp3"), 6);
        for (InPos p : {a, right, up}) {
            CObject* piece = board->getCObjectByInPos(p);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->getPosition(), geometry::cellCentre(p)) << p.ix << "," << p.iy;
            EXPECT_FLOAT_EQ(piece->getScaleX(), 1.0f);
            EXPECT_FLOAT_EQ(piece->getScaleY(), 1.0f);
        }
        EXPECT_TRUE(findDrawnOff(*board).empty()) << describeOff(findDrawnOff(*board));
    }
}

// The levels the package header ships; the first 14 were made by hand, the later ones drafted
// from the designer's plan, and get shorter plays.
constexpr int kHandMadeLevels = 14;

TEST_F(DrawnAtRest, EveryShippedLevelAfterEveryMoveOfASeededPlay) {
    const int count = shippedLevels();
    ASSERT_GE(count, kHandMadeLevels);
    for (int number = 1; number <= count; ++number) play(number, number <= kHandMadeLevels ? 300 : 50);
}

TEST_F(DrawnAtRest, EveryShippedLevelDrawnWithTheWindowsUnevenFrames) {
    drawn();
    uneven = true;
    const int count = shippedLevels();
    for (int number = 1; number <= count; ++number) play(number, number <= kHandMadeLevels ? 60 : 5);
}

// A paper group merges into a plain candy as soon as its swap's time is up, in the board's update,
// which may come before the swap's last step (after a late frame): the merged candy stands on its
// cell all the same, whatever the phase of the update against the swap.
TEST_F(BoardTest, APaperGroupMergedAsItsSwapEndsStandsOnItsCell) {
    for (bool drawnToo : {false, true})
        for (int phase = 0; phase < 6; ++phase) {
            SCOPED_TRACE(std::string(drawnToo ? "drawn" : "headless") + ", phase " + std::to_string(phase));
            if (drawnToo) drawn();
            auto rows = quietRows();
            setCell(rows, 0, 0, "p2");
            setCell(rows, 1, 0, "p2");
            setCell(rows, 2, 1, "p2");
            load(rows);
            board->onStart();
            director->advance(0.5f);
            for (int k = 0; k < phase; ++k) director->step(1.0f / 60);
            drag({2, 1}, 0, -1);
            // A late frame: the swap's time is up while its last step is still to come.
            for (float dt : {1.0f / 60, 0.1f, 0.04f}) director->step(dt);
            director->advance(2.0f);
            ASSERT_EQ(rec.count("crash"), 1);
            EXPECT_EQ(board->getModel().piece({2, 0}).kind, KIND_CANDY);
            EXPECT_TRUE(findDrawnOff(*board).empty()) << describeOff(findDrawnOff(*board));
            rec = Recorder();
        }
}

// Drawn, a clear shows the burst of the cleared candies' colour, and a raised number shows in the
// candy font (a picture of the font file would be a placeholder).
TEST_F(DrawnAtRest, ClearsBurstAndNumbersShowInTheCandyFont) {
    drawn();
    auto rows = quietRows();
    setCell(rows, 0, 0, "c2");
    setCell(rows, 1, 0, "c2");
    setCell(rows, 2, 1, "c2");
    load(rows);
    board->onStart();
    director->advance(0.5f);
    drag({2, 1}, 0, -1);
    director->advance(0.25f);
    int bursts = 0;
    for (engine::Node* child : board->getChildren()) {
        auto* burst = dynamic_cast<engine::Armature*>(child);
        if (!burst || burst->getAnimation()->getCurrentMovementID() != "xiaochu_2") continue;
        ++bursts;
        EXPECT_TRUE(burst->getAnimation()->isPlaying());
    }
    EXPECT_EQ(bursts, 3);

    settle();
    auto* candy = dynamic_cast<Candy*>(board->getCObjectByInPos({6, 6}));
    ASSERT_NE(candy, nullptr);
    candy->setIncreasement(3);
    const engine::Label* badge = nullptr;
    for (engine::Node* child : candy->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) badge = label;
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getKind(), engine::Label::Kind::BMFONT);
    EXPECT_EQ(badge->getBMFontFilePath(), Candy::kNumberFont);
    EXPECT_TRUE(badge->hasFont());
    EXPECT_EQ(badge->getString(), "3");
    EXPECT_TRUE(badge->isVisible());
}
