// The rules that clear groups, fire effects and move obstacles, over boards written as text:
// what each does to the record and the events it reports, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/BoardText.h"
#include "board/MatchRules.h"
#include "board/PieceRules.h"

using namespace rules;

namespace {

// The board's rows after a rule, bottom lines only (the text of BoardModel::fromRows).
std::vector<std::string> bottomRows(const BoardModel& m, int lines) {
    const auto rows = boardRows(m);
    return std::vector<std::string>(rows.end() - lines, rows.end());
}

// Only the first `cells` cells of each row.
std::vector<std::string> narrow(std::vector<std::string> rows, int cells) {
    for (auto& r : rows) r = r.substr(0, static_cast<size_t>(3 * cells - 1));
    return rows;
}

}  // namespace

TEST(PieceRules, ClearingAGroup) {
    const struct {
        const char* what;
        std::vector<const char*> rows;  // top first
        std::string events;
        std::vector<std::string> after;  // the same rows afterwards (cleared candies as ".0")
        float delay;
    } cases[] = {
        {"an angle hits the stone next to two of its members twice and leaves a cross at the corner",
         {"c1 c3 c2", "c1 s3 c2", "c2 c2 c2"},
         "StoneHit(1,1) StoneHit(1,1) ReportAffected[4] ReportCandysCrash[5] Sound(01_FirstComboMatch.mp3) "
         "PieceHidden(0,0) PieceVanishing(0,0) PieceHidden(1,0) PieceVanishing(1,0) PieceHidden(2,0) PieceVanishing(2,0) "
         "Sound(match5.mp3) EffectSet(2,0) ReportMatchBoxEffect(1) PieceHidden(2,2) PieceVanishing(2,2) "
         "PieceHidden(2,1) PieceVanishing(2,1)",
         {"c1 c3 .0", "c1 s1 .0", ".0 .0 .0"},
         0.0f},
        {"a frozen member only loses its ice and damages nothing",
         {"s3 s3 s3", "C2 c2 c2"},
         "StoneHit(1,1) StoneHit(2,1) ReportAffected[2] ReportCandysCrash[3] Sound(01_FirstComboMatch.mp3) "
         "Sound(match3.mp3) IceBroken(0,0) PieceHidden(1,0) PieceVanishing(1,0) PieceHidden(2,0) PieceVanishing(2,0)",
         {"s3 s2 s2", "c2 .0 .0"},
         0.0f},
        {"three paper candies merge into a plain candy in the middle",
         {"p2 p2 p2"},
         "ReportAffected[0] ReportCandysCrash[3] Sound(01_FirstComboMatch.mp3) Sound(match3.mp3) PaperFlies(0,0) "
         "Sound(gem_to_candy.mp3) PieceReplaced(1,0) PaperFlies(2,0)",
         {".0 c2 .0"},
         0.0f},
        {"four in a line leave a plus and a fall delay of 0.3 s",
         {"c2 c2 c2 c2"},
         "ReportAffected[0] ReportCandysCrash[4] Sound(01_FirstComboMatch.mp3) PieceHidden(0,0) PieceVanishing(0,0) "
         "PieceHidden(1,0) PieceVanishing(1,0) PieceHidden(2,0) PieceVanishing(2,0) Sound(match4.mp3) EffectSet(2,0) "
         "ReportMatchBoxEffect(2) PieceHidden(3,0) PieceVanishing(3,0)",
         {".0 .0 .0 .0"},
         0.3f},
        {"a gem next to the group turns red, a ghost faints",
         {"m0 g3 c1", "c2 c2 c2"},
         "PieceReplaced(0,1) GhostFainted(1,1) ReportAffected[3] ReportCandysCrash[3] Sound(01_FirstComboMatch.mp3) "
         "Sound(match3.mp3) PieceHidden(0,0) PieceVanishing(0,0) PieceHidden(1,0) PieceVanishing(1,0) PieceHidden(2,0) "
         "PieceVanishing(2,0)",
         {"c2 g3 c1", ".0 .0 .0"},
         0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardModel m = BoardModel::fromRows(c.rows);
        EventBatch out;
        ClearContext ctx;
        ctx.effects = true;
        const float delay = clearGroup(m, findCrashGroup(m), ctx, out);
        EXPECT_EQ(describe(out), c.events);
        EXPECT_FLOAT_EQ(delay, c.delay);
        // Cleared candies still stand in their cells (hidden) until their bursts end.
        for (auto& cell : m.cells)
            if (cell.piece.hidden) cell.piece = ModelPiece{};
        const int cells = static_cast<int>(std::string(c.rows.front()).size() + 1) / 3;
        EXPECT_EQ(narrow(bottomRows(m, static_cast<int>(c.rows.size())), cells), c.after);
    }
}

TEST(PieceRules, EffectsAndHits) {
    const struct {
        const char* what;
        std::vector<const char*> rows;
        InPos cell;
        int effect;  // put on `cell` before it fires (EFFECT_NONE: crash the piece instead)
        std::string events;
        std::vector<std::string> after;
    } cases[] = {
        {"a cross strikes its line and row once each; the gem takes the cross cell's colour",
         {"c1 c3 c1", "c3 c1 m0", "c4 c5 c6"}, {1, 1}, EFFECT_CROSS,
         "EffectRemoved(1,1) CrossFired(1,1) ReportBlast(0,1) PieceHidden(0,1) PieceRemoved(0,1) ReportBlast(1,1) "
         "PieceHidden(1,1) PieceRemoved(1,1) PieceReplaced(2,1) ReportBlast(1,0) PieceHidden(1,0) PieceRemoved(1,0) "
         "ReportBlast(1,2) PieceHidden(1,2) PieceRemoved(1,2)",
         {"c1 .0 c1", ".0 .0 c1", "c4 .0 c6"}},
        {"a cross crashes what is not a plain candy: ice breaks, paper is cleared unreported, a stone loses a hit, a ghost faints",
         {"C2 p3 s1 g4 n0"}, {0, 0}, EFFECT_CROSS,
         "EffectRemoved(0,0) CrossFired(0,0) IceBroken(0,0) PieceHidden(1,0) PieceVanishing(1,0) StoneHit(2,0) "
         "GhostFainted(3,0)",
         {"c2 .0 .0 g4 n0"}},
        {"a plus and a rainbow only mark that they fire, from a cell with a candy",
         {"c2 c3"}, {0, 0}, EFFECT_PLUS, "EffectRemoved(0,0) PlusFired(0,0)", {"c2 c3"}},
        {"a plus without a candy in its cell fires nothing", {".0 c3"}, {0, 0}, EFFECT_PLUS, "EffectRemoved(0,0)", {".0 c3"}},
        {"a hurt ghost dies, and stays until its last clip ends", {"g4"}, {0, 0}, EFFECT_NONE, "GhostFainted(0,0)", {"g4"}},
        {"a stone with one hit left goes", {"s1 c2"}, {0, 0}, EFFECT_NONE, "StoneHit(0,0)", {".0 c2"}},
        {"gems and cannons take no notice", {"m0 n1"}, {0, 0}, EFFECT_NONE, "", {"m0 n1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardModel m = BoardModel::fromRows(c.rows);
        EventBatch out;
        if (c.effect != EFFECT_NONE) {
            m.at(c.cell).effect = c.effect;
            fireCell(m, c.cell, out);
        } else {
            crashPiece(m, c.cell, out);
        }
        EXPECT_EQ(describe(out), c.events);
        for (auto& cell : m.cells)
            if (cell.piece.hidden) cell.piece = ModelPiece{};
        const int cells = static_cast<int>(std::string(c.rows.front()).size() + 1) / 3;
        EXPECT_EQ(narrow(bottomRows(m, static_cast<int>(c.rows.size())), cells), c.after);
    }
    // A ghost hit twice: fainted, then dying (it still stands in its cell with no blood).
    BoardModel m = BoardModel::fromRows({"g4"});
    EventBatch out;
    hitGhost(m, {0, 0}, out);
    hitGhost(m, {0, 0}, out);
    hitGhost(m, {0, 0}, out);
    EXPECT_EQ(describe(out), "GhostFainted(0,0) GhostDying(0,0)");
    EXPECT_EQ(m.piece({0, 0}).blood, 0);
}

TEST(PieceRules, RopesInsideAGroup) {
    // A vertical run over a horizontal rope between its lower members, and a rope on its edge.
    BoardModel m = BoardModel::fromRows({"c2 c1", "c2 c3", "c2 c1"});
    m.at(0, 1).ropeBottom = 2;  // between (0, 1) and (0, 0): inside
    m.at(1, 1).ropeLeft = 2;    // between (0, 1) and (1, 1): on the edge
    EventBatch out;
    hitRopesInside(m, findCrashGroup(m), out);
    EXPECT_EQ(describe(out), "RopeHit(0,1)");
    EXPECT_EQ(m.at(0, 1).ropeBottom, 1);
    EXPECT_EQ(m.at(1, 1).ropeLeft, 2);
    hitRopesInside(m, findCrashGroup(m), out);
    EXPECT_EQ(m.at(0, 1).ropeBottom, 0);
    EXPECT_EQ(m.ropeOf({0, 1}, true), 0);
}

TEST(PieceRules, GhostTurns) {
    // Two red-eating ghosts and one red candy: the first in board order eats it, the second
    // finds nothing; a blue-eating ghost finds nothing either.
    BoardModel m = BoardModel::fromRows({"g2 c1 c1 g2", "c1 c1 c2 g3"});
    std::vector<int> food;
    for (const InPos& p : m.cellsInBoardOrder())
        if (m.piece(p).kind == KIND_CANDY) food.push_back(m.piece(p).id);
    EventBatch out;
    const int redCandy = m.piece({2, 0}).id, firstGhost = m.piece({0, 1}).id;
    EXPECT_NEAR(ghostTurn(m, {0, 1}, food, out), 0.1f * std::sqrt(5.0f), 1e-5);
    EXPECT_EQ(describe(out), "GhostAte(0,1)");
    EXPECT_EQ(m.piece({2, 0}).id, firstGhost);
    EXPECT_FALSE(m.piece({0, 1}).exists());
    EXPECT_TRUE(std::find(food.begin(), food.end(), redCandy) == food.end());
    EXPECT_LT(ghostTurn(m, {3, 1}, food, out), 0);
    EXPECT_LT(ghostTurn(m, {3, 0}, food, out), 0);
    // A hit ghost rests through its next turn, a fainted one revives at the one after.
    BoardModel g = BoardModel::fromRows({"g2 c2"});
    std::vector<int> meal = {g.piece({1, 0}).id};
    EventBatch turns;
    hitGhost(g, {0, 0}, turns);
    EXPECT_LT(ghostTurn(g, {0, 0}, meal, turns), 0);
    EXPECT_LT(ghostTurn(g, {0, 0}, meal, turns), 0);
    EXPECT_EQ(describe(turns), "GhostFainted(0,0) GhostRested(0,0) GhostRevived(0,0)");
    EXPECT_GT(ghostTurn(g, {0, 0}, meal, turns), 0);
}

TEST(PieceRules, BonusPassesAndEligibleCells) {
    BoardModel m = BoardModel::fromRows({"c1 c2 c3", "c4 C5 s0"});
    m.at(0, 1).effect = EFFECT_RAINBOW;
    m.at(2, 1).effect = EFFECT_CROSS;
    m.at(0, 0).effect = EFFECT_CROSS;
    float wait = 0;
    EXPECT_EQ(bonusCells(m, wait), (std::vector<InPos>{{0, 0}, {2, 1}}));  // cross cells first
    EXPECT_FLOAT_EQ(wait, 0.2f);
    m.at(0, 0).effect = m.at(2, 1).effect = EFFECT_NONE;
    EXPECT_EQ(bonusCells(m, wait), (std::vector<InPos>{{0, 1}}));
    EXPECT_FLOAT_EQ(wait, 0.8f);
    m.at(1, 1).effect = EFFECT_PLUS;
    EXPECT_EQ(bonusCells(m, wait), (std::vector<InPos>{{1, 1}}));  // pluses before everything
    // Bonus time gives effects to touchable candies in cells without one.
    EXPECT_FALSE(bonusEligible(m, {0, 1}));  // has an effect
    EXPECT_FALSE(bonusEligible(m, {1, 0}));  // frozen
    EXPECT_FALSE(bonusEligible(m, {2, 0}));  // a stone
    EXPECT_TRUE(bonusEligible(m, {0, 0}));
}
