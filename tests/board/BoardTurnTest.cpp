// The board's turn on the headless engine: cell effects firing and chaining, the cross-sound
// guard, paper candies leaving an effect cell, ropes under matches, the refill's fall delay,
// spawn sheets the factory cannot fully read, and a board that can never get a move.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "board/CRope.h"
#include "tests/board/BoardFixture.h"

using namespace boardtest;

namespace {

int quietColor(int ix, int iy) { return (ix + 3 * iy) % 6 + 1; }

// Log lines at warning level and above, for the life of the object.
struct LogCapture {
    std::vector<std::string> lines;
    engine::LogPriority saved = engine::getLogLevel();
    LogCapture() {
        engine::setLogLevel(engine::LogPriority::Warn);
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            lines.push_back(tag + ": " + message);
        });
    }
    ~LogCapture() {
        engine::setLogSink({});
        engine::setLogLevel(saved);
    }
    int count(const std::string& part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

bool allDistinct(const std::vector<CObject*>& pieces) {
    return std::set<CObject*>(pieces.begin(), pieces.end()).size() == pieces.size();
}

// ---- Cell effects ---------------------------------------------------------------------------

TEST_F(BoardTest, RainbowClearsItsColourAndKindAndFiresAPlusOnTheWay) {
    auto rows = quietRows();
    setCell(rows, 3, 3, "p2");  // a red paper candy: not the rainbow's kind
    load(rows);
    level.dest_candys[0] = {COLOR_BLUE, 5};
    board->getBoxOf(1, 0)->setEffectType(EFFECT_RAINBOW, CRASH_FIVE);  // holds a red candy
    board->getBoxOf(4, 1)->setEffectType(EFFECT_PLUS, CRASH_FOUR_LINE);  // red too
    int reds = 0;
    for (int i = 0; i < 81; ++i) reds += quietColor(i % 9, i / 9) == COLOR_RED && i != 3 + 27 ? 1 : 0;

    board->getCandyByInPos(1, 0)->crash();
    director->advance(3);

    for (int i = 0; i < 81; ++i) {
        const int ix = i % 9, iy = i / 9;
        Candy* c = board->getCandyByInPos(ix, iy);
        if (ix == 3 && iy == 3) {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->TYPE(), KIND_PAPER_CANDY);
        } else if (quietColor(ix, iy) == COLOR_RED) {
            EXPECT_EQ(c, nullptr) << ix << "," << iy;
        } else {
            ASSERT_NE(c, nullptr);
            // The plus fired by the red candy in (4, 1) raised the goal colour, blue.
            EXPECT_EQ(c->getIncreasement(), c->getCandyColor() == COLOR_BLUE ? 2 : 1) << ix << "," << iy;
        }
    }
    // Every red candy but the one that fired the rainbow is reported once.
    EXPECT_EQ(rec.blasts, reds - 1);
    EXPECT_TRUE(allDistinct(rec.blasted));
    EXPECT_EQ(board->getBoxOf(4, 1)->getEffectType(), EFFECT_NONE);
    EXPECT_EQ(soundCount("sounds/SFX/rainbow_effect.mp3"), 1);
    EXPECT_EQ(soundCount("sounds/SFX/jiahao_effect.mp3"), 1);
}

TEST_F(BoardTest, CrossFiresTwoRainbowsAndEachClearsItsOwnColour) {
    load(quietRows());
    board->getBoxOf(0, 0)->setEffectType(EFFECT_CROSS, CRASH_ANGLE);
    board->getBoxOf(1, 0)->setEffectType(EFFECT_RAINBOW, CRASH_FIVE);  // red candy
    board->getBoxOf(2, 0)->setEffectType(EFFECT_RAINBOW, CRASH_FIVE);  // blue candy
    board->getCandyByInPos(0, 0)->crash();
    director->advance(3);
    for (Candy* c : board->getAllCandys()) {
        EXPECT_NE(c->getCandyColor(), COLOR_RED) << c->getInPos().ix << "," << c->getInPos().iy;
        EXPECT_NE(c->getCandyColor(), COLOR_BLUE) << c->getInPos().ix << "," << c->getInPos().iy;
    }
    EXPECT_EQ(board->getCObjectByInPos(8, 0), nullptr);  // the cross's line
    EXPECT_EQ(board->getCObjectByInPos(0, 8), nullptr);  // and its row
    EXPECT_TRUE(allDistinct(rec.blasted));
}

TEST_F(BoardTest, CrossesWithinHalfASecondPlayOneSound) {
    load(quietRows());
    board->crashCross({4, 4});
    director->advance(0.3f);
    board->crashCross({2, 6});  // guard still on
    director->advance(0.3f);
    board->crashCross({6, 2});  // 0.6 s after the first: the guard is off again
    EXPECT_EQ(soundCount("sounds/SFX/shizi_effect.mp3"), 2);
}

TEST_F(BoardTest, PaperCandyFlyingOffItsCellFiresTheCellsEffect) {
    auto rows = quietRows();
    setCell(rows, 0, 0, "p2");
    setCell(rows, 1, 0, "p2");
    setCell(rows, 2, 0, "p2");
    setCell(rows, 6, 6, "p2");
    load(rows);
    level.dest_candys[0] = {COLOR_BLUE, 5};
    board->getBoxOf(0, 0)->setEffectType(EFFECT_PLUS, CRASH_FOUR_LINE);
    board->getBoxOf(2, 0)->setEffectType(EFFECT_RAINBOW, CRASH_FIVE);
    ASSERT_TRUE(board->checkCrash());
    director->advance(3);
    EXPECT_EQ(soundCount("sounds/SFX/jiahao_effect.mp3"), 1);
    EXPECT_EQ(board->getCandyByInPos(5, 1)->getIncreasement(), 2);  // a blue candy
    // The rainbow of a red paper candy clears red paper candies only.
    EXPECT_EQ(soundCount("sounds/SFX/rainbow_effect.mp3"), 1);
    EXPECT_EQ(board->getCObjectByInPos(6, 6), nullptr);
    ASSERT_NE(board->getCandyByInPos(4, 1), nullptr);
    EXPECT_EQ(board->getCandyByInPos(4, 1)->getCandyColor(), COLOR_RED);
    // The key candy became a plain red candy.
    ASSERT_NE(board->getCandyByInPos(1, 0), nullptr);
    EXPECT_EQ(board->getCandyByInPos(1, 0)->TYPE(), KIND_CANDY);
}

// ---- Ropes ----------------------------------------------------------------------------------

TEST_F(BoardTest, RopeWeakensUnderOneMatchAndBreaksUnderTheSecond) {
    auto rows = quietRows();
    for (int iy = 0; iy < 3; ++iy) setCell(rows, 4, iy, "c2");
    setCell(rows, 3, 0, "c1");  // keeps line 0 quiet
    load(rows);
    _T_MAP_ITEM rope;
    rope.ix = 4;
    rope.iy = 1;
    rope.rope_hori = 1;  // between (4, 1) and (4, 0): inside the run
    board->addNewRope(rope);
    _T_MAP_ITEM outside;
    outside.ix = 5;
    outside.iy = 1;
    outside.rope_vert = 1;  // on the run's edge, not inside it
    board->addNewRope(outside);

    ASSERT_TRUE(board->checkCrash());
    CRope* r = board->getRopeOf({4, 1}, true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getStrength(), 1);
    EXPECT_STREQ(r->getPictureFile(), "images/candy/rope2.png");
    EXPECT_NE(board->getRopeNode()->getChildByName("flash/broken.plist/"), nullptr);
    EXPECT_EQ(soundCount("sounds/SFX/crash_rope.mp3"), 1);
    EXPECT_EQ(board->getRopeOf({5, 1}, false)->getStrength(), 2);

    director->advance(0.5f);
    for (int iy = 0; iy < 3; ++iy) {
        _T_MAP_ITEM item;
        item.ix = 4;
        item.iy = iy;
        item.fill_type = FILL_CANDY;
        item.color = COLOR_RED;
        board->addNewCandy(item);
    }
    ASSERT_TRUE(board->checkCrash());
    EXPECT_EQ(board->getRopeOf({4, 1}, true), nullptr);
    EXPECT_EQ(soundCount("sounds/SFX/crash_rope.mp3"), 2);
    EXPECT_NE(board->getRopeOf({5, 1}, false), nullptr);
}

// ---- Refill ---------------------------------------------------------------------------------

TEST_F(BoardTest, RefillWaitsTheFallDelayOfTheLastGroup) {
    drawn();  // the fall is seen on the screen
    const struct {
        int runLength;
        float delay;
    } cases[] = {{5, 0.5f}, {4, 0.3f}, {3, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runLength);
        auto rows = quietRows();
        for (int ix = 0; ix < c.runLength; ++ix) setCell(rows, ix, 0, "c2");
        load(rows, 0);
        CObject* above = board->getCObjectByInPos(0, 1);
        const float startY = above->getPositionY();
        board->onStart();
        float movedInData = -1, movedOnScreen = -1;
        for (int frame = 0; frame < 120 && movedOnScreen < 0; ++frame) {
            director->step(1.0f / 60);
            const float t = static_cast<float>(director->getTotalTime());
            if (movedInData < 0 && above->getInPos().iy == 0) movedInData = t;
            if (movedInData >= 0 && above->getPositionY() < startY - 0.01f) movedOnScreen = t;
        }
        ASSERT_GE(movedInData, 0);
        ASSERT_GE(movedOnScreen, 0);
        EXPECT_FLOAT_EQ(board->getFallDelay(), c.delay);
        EXPECT_NEAR(movedOnScreen - movedInData, c.delay, 0.04f);
        board->unscheduleAllCallbacks();
    }
}

// ---- Spawn sheets the factory cannot fully read -----------------------------------------------

TEST_F(BoardTest, SheetWithUnknownWordsDropsWhatTheWordsAllowAndSaysSo) {
    const std::filesystem::path sheet = std::filesystem::temp_directory_path() /
                                                ("tivra_board_sheet_words_" + std::to_string(getpid()) + ".json");
    std::ofstream(sheet) << R"([["banana_red", "candy_pink", "gem"], ["banana_red", "candy_pink", "gem"]])";
    load({".0 .0 .0 c1 c2 c3"});
    LogCapture log;
    ASSERT_EQ(board->getFactory().loadFile(sheet.string()), 0);
    board->onStart();
    director->advance(1);
    Candy* first = board->getCandyByInPos(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TYPE(), KIND_CANDY);  // unknown kind word: a candy
    EXPECT_EQ(first->getCandyColor(), COLOR_RED);
    ASSERT_NE(board->getCandyByInPos(1, 0), nullptr);
    EXPECT_EQ(board->getCandyByInPos(1, 0)->getCandyColor(), COLOR_NONE);  // unknown colour word
    ASSERT_NE(board->getCObjectByInPos(2, 0), nullptr);
    EXPECT_EQ(board->getCObjectByInPos(2, 0)->TYPE(), KIND_GEM);
    EXPECT_EQ(log.count("unknown kind word \"banana\""), 1);
    EXPECT_EQ(log.count("spec \"candy_pink\": no known colour word"), 1);
    EXPECT_EQ(log.count("spec \"gem\""), 0);
    std::filesystem::remove(sheet);
}

TEST_F(BoardTest, SheetOfTheWrongShapeFillsTheColumnAnyway) {
    load({".0", ".0", ".0", ".0"});
    LogCapture log;
    // Rows: ["gem" ...], ["gem", 7, ...], a text in place of a row, a row of arrays.
    const std::string sheet = std::string(TIVRA_SOURCE_DIR) + "/tests/board/data/loader_sheet_wrong_shape.json";
    ASSERT_EQ(board->getFactory().loadFile(sheet), 0);
    EXPECT_EQ(log.count("spawn sheet"), 1);
    board->onStart();
    director->advance(2);
    for (int iy = 0; iy < 4; ++iy) ASSERT_NE(board->getCObjectByInPos(0, iy), nullptr) << iy;
    EXPECT_EQ(board->getCObjectByInPos(0, 0)->TYPE(), KIND_GEM);
    EXPECT_EQ(board->getCObjectByInPos(0, 1)->TYPE(), KIND_GEM);
    EXPECT_EQ(board->getCObjectByInPos(0, 3)->TYPE(), KIND_CANDY);  // drawn at random
    EXPECT_EQ(board->getFactory().getColumnCounter(0), 4);
}

// ---- A board that can never get a move --------------------------------------------------------

TEST_F(BoardTest, BoardThatCanNeverGetAMoveStopsShufflingAndSettles) {
    // Stones everywhere but two candies of each of three colours: no shuffle can make a run.
    std::vector<std::string> rows(9, "s0 s0 s0 s0 s0 s0 s0 s0 s0");
    rows[8] = "c1 s0 c1 s0 c2 s0 c2 s0 s0";
    rows[6] = "c3 s0 c3 s0 s0 s0 s0 s0 s0";
    load(rows);
    LogCapture log;
    board->onStart();
    director->advance(15);
    EXPECT_EQ(rec.count("nomoves"), ChessLayer::kMaxFruitlessShuffles);
    EXPECT_EQ(log.count("no move after 5 shuffles in a row"), 1);
    const int updates = rec.updates;
    director->advance(5);
    EXPECT_GT(rec.updates, updates);  // at rest: the session hears onUpdate and can decide
    EXPECT_EQ(board->getState(), ChessLayer::STATE_FREE);
    EXPECT_EQ(rec.count("nomoves"), ChessLayer::kMaxFruitlessShuffles);
    EXPECT_EQ(log.count("no move after"), 1);
    // The player's board refresh still shuffles; a new layout starts counting again.
    EXPECT_EQ(board->onUseTool(0), 0);
    load(quietRows());
    EXPECT_EQ(board->getFruitlessShuffles(), 0);
}

}  // namespace
