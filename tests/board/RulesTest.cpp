// The board's rules over plain grid models: runs, groups, shapes, fall paths, refill, move
// search and shuffle plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/FallRules.h"
#include "board/MatchRules.h"
#include "board/MoveSearch.h"

using namespace rules;

namespace {

// A full board of candies with no run and no move: colour ((ix + 3 iy) mod 6) + 1, so equal
// colours are never neighbours and a column repeats only every second cell.
BoardModel quietBoard() {
    BoardModel m;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            ModelCell& c = m.at(ix, iy);
            c.levelCell = c.enabled = true;
            c.piece = ModelPiece::candy((ix + 3 * iy) % 6 + 1);
            c.piece.id = ix + 9 * iy;
        }
    return m;
}

BoardModel quietWith(std::initializer_list<std::pair<InPos, ModelPiece>> changes) {
    BoardModel m = quietBoard();
    for (auto& [p, piece] : changes) m.at(p).piece = piece;
    return m;
}

}  // namespace

TEST(MatchRules, RunFinderTakesTheFirstRunWhole) {
    BoardModel m = BoardModel::fromRows({"c2 c2 c2 c2 s0 c3 c3 c3 c1"});
    EXPECT_EQ(findRunInSlots(lineSlots(m, 0)), (std::vector<int>{0, 1, 2, 3}));
    // A paper candy does not match a plain candy of its colour.
    m = BoardModel::fromRows({"c2 p2 c2 c2 c2 c1 c1 c1 c1"});
    EXPECT_EQ(findRunInSlots(lineSlots(m, 0)), (std::vector<int>{2, 3, 4}));
    m = BoardModel::fromRows({"c2 c2 .0 c2 c2 c1 c3 c1 c1"});
    EXPECT_TRUE(findRunInSlots(lineSlots(m, 0)).empty());
}

TEST(MatchRules, SeparateLineAndRowRunsFormOneAngleGroup) {
    // Red run in line 0 (columns 0-2) and a separate red run in row 7 (lines 4-6).
    BoardModel m = quietWith({{{0, 0}, ModelPiece::candy(2)}, {{1, 0}, ModelPiece::candy(2)},
                              {{2, 0}, ModelPiece::candy(2)}, {{7, 4}, ModelPiece::candy(2)},
                              {{7, 5}, ModelPiece::candy(2)}, {{7, 6}, ModelPiece::candy(2)}});
    // Keep the quiet pattern from making other runs around the changed cells.
    m.at(3, 0).piece = ModelPiece::candy(4);
    const auto group = findCrashGroup(m);
    ASSERT_EQ(group.size(), 6u);
    EXPECT_EQ(group[0], (InPos{0, 0}));
    EXPECT_EQ(group[3], (InPos{7, 6}));  // rows are read top down
    EXPECT_EQ(classifyGroup(m, group), CRASH_ANGLE);
    EXPECT_EQ(keyMemberIndex(CRASH_ANGLE, group, std::nullopt), 0);  // no intersection
}

TEST(MatchRules, RowRunOfAnotherColourIsNotAdded) {
    BoardModel m = quietWith({{{0, 0}, ModelPiece::candy(2)}, {{1, 0}, ModelPiece::candy(2)},
                              {{2, 0}, ModelPiece::candy(2)}, {{3, 0}, ModelPiece::candy(4)},
                              {{5, 4}, ModelPiece::candy(5)}, {{5, 5}, ModelPiece::candy(5)},
                              {{5, 6}, ModelPiece::candy(5)}, {{7, 4}, ModelPiece::candy(2)},
                              {{7, 5}, ModelPiece::candy(2)}, {{7, 6}, ModelPiece::candy(2)}});
    // Row 5 has the first row run (yellow): nothing added, rows after it are not looked at.
    EXPECT_EQ(findCrashGroup(m).size(), 3u);
}

TEST(MatchRules, ShapesOfGroups) {
    struct Case {
        std::vector<InPos> cells;
        _CRASH_TYPE expected;
    } cases[] = {
        {{{0, 0}, {1, 0}, {2, 0}}, CRASH_THREE},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, CRASH_FOUR_LINE},
        {{{4, 1}, {4, 2}, {4, 3}, {4, 4}}, CRASH_FOUR_ROW},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, CRASH_FIVE},
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, CRASH_ANGLE},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {2, 1}, {2, 2}}, CRASH_FIVE},
        {{{0, 0}, {1, 0}}, CRASH_NONE},
    };
    for (const Case& c : cases) {
        BoardModel m;
        for (const InPos& p : c.cells) m.at(p).piece = ModelPiece::candy(3);
        EXPECT_EQ(classifyGroup(m, c.cells), c.expected) << c.cells.size();
    }
    BoardModel mixed;
    mixed.at(0, 0).piece = ModelPiece::candy(3);
    mixed.at(1, 0).piece = ModelPiece::candy(3);
    mixed.at(2, 0).piece = ModelPiece::candy(3, KIND_PAPER_CANDY);
    EXPECT_EQ(classifyGroup(mixed, {{0, 0}, {1, 0}, {2, 0}}), CRASH_NONE);
}

TEST(MatchRules, KeyMemberAndIntersection) {
    const std::vector<InPos> angle = {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}};
    EXPECT_EQ(intersectionIndex(angle), 2);
    EXPECT_EQ(keyMemberIndex(CRASH_ANGLE, angle, InPos{0, 2}), 2);
    const std::vector<InPos> four = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(keyMemberIndex(CRASH_FOUR_LINE, four, InPos{3, 0}), 3);
    EXPECT_EQ(keyMemberIndex(CRASH_FOUR_LINE, four, InPos{5, 5}), 2);
}

TEST(MatchRules, CouldCrashAround) {
    BoardModel m = BoardModel::fromRows({"c1 c2 c2 c3 c2 c2"});
    EXPECT_FALSE(couldCrashAround(m, {3, 0}));
    m.at(3, 0).piece = ModelPiece::candy(2);
    EXPECT_TRUE(couldCrashAround(m, {3, 0}));   // 2 left and 2 right
    EXPECT_TRUE(couldCrashAround(m, {1, 0}));   // the next two to the right
    EXPECT_FALSE(couldCrashAround(m, {0, 0}));
    m.at(3, 0).piece = ModelPiece::candy(2, KIND_CANDY, true);
    EXPECT_TRUE(couldCrashAround(m, {2, 0}));   // a frozen candy still matches
}

TEST(FallRules, StraightFallAndEntry) {
    BoardModel m = BoardModel::fromRows({".0", ".0", "c1", ".0", "c2"});  // lines 4..0 of column 0
    EXPECT_EQ(fallPath(m, {0, 2}, true), (FallPath{{0, -1}}));
    // Column 0's top cell is line 4, so a new piece placed at line 7 drops 2 rows, then falls.
    EXPECT_EQ(fallPath(m, {0, 7}, false), (FallPath{{0, -2}, {0, -1}, {0, -1}}));
    // A full column lets no new piece in.
    m.at(0, 4).piece = ModelPiece::candy(1);
    m.at(0, 3).piece = ModelPiece::candy(3);
    EXPECT_TRUE(fallPath(m, {0, 5}, false).empty());
}

TEST(FallRules, RopeHoldsThePieceAboveIt) {
    // Column 1: candy in line 2 on a rope, lines 1 and 0 empty.
    BoardModel m = BoardModel::fromRows({"c3 c1 c3", "c2 .0 c2", "c3 .0 c3"});
    m.at(1, 2).ropeBottom = true;
    EXPECT_FALSE(m.canFallAt({1, 2}));
    // The gem still counts as able to fall: it cannot drop, but its neighbours are full and
    // cannot fill line 1 of column 1 for it... they can fall, so the gem stays.
    m.at(1, 2).piece.kind = KIND_GEM;
    EXPECT_TRUE(m.canFallAt({1, 2}));
    EXPECT_TRUE(fallPath(m, {1, 2}, true).empty());
    // With the right neighbour a stone the gem slides down to the right past the rope.
    m.at(2, 2).piece = ModelPiece{};
    m.at(2, 2).piece.kind = KIND_STONE;
    m.at(2, 1).piece = ModelPiece{};
    EXPECT_EQ(fallPath(m, {1, 2}, true), (FallPath{{1, -1}}));
}

TEST(FallRules, SlidesOnlyWhereTheColumnCannotFill) {
    // Column 1 has a hole in line 1: the candy at (1, 2) cannot fall straight.
    BoardModel m = BoardModel::fromRows({
        "c1 c2 c3",
        "c4 c5 .0",
        "c6 #0 .0",
        ".0 .0 .0",
    });
    // (2, 2) is empty but the candy above it will come down: no right slide; the left side is
    // a candy that can fall: no left slide either.
    EXPECT_TRUE(fallPath(m, {1, 2}, true).empty());
    // With a stone above (2, 2) its column brings nothing: slide right, then fall on.
    m.at(2, 3).piece = ModelPiece{};
    m.at(2, 3).piece.kind = KIND_STONE;
    EXPECT_EQ(fallPath(m, {1, 2}, true), (FallPath{{1, -1}, {0, -1}}));
    // Right side filled again; a stone on the left with an empty cell below it: slide left.
    m.at(2, 2).piece = ModelPiece::candy(3);
    m.at(2, 1).piece = ModelPiece::candy(3);
    m.at(2, 0).piece = ModelPiece::candy(3);
    m.at(0, 2).piece = ModelPiece{};
    m.at(0, 2).piece.kind = KIND_STONE;
    m.at(0, 1).piece = ModelPiece{};
    EXPECT_EQ(fallPath(m, {1, 2}, true), (FallPath{{-1, -1}, {0, -1}}));
    // A horizontal rope under the empty right neighbour also counts as blocked.
    m.at(0, 2).piece = ModelPiece::candy(1);
    m.at(2, 1).piece = ModelPiece{};
    m.at(2, 2).piece = ModelPiece{};
    m.at(2, 3).piece = ModelPiece::candy(1);
    m.at(2, 2).ropeBottom = true;
    m.at(1, 0).piece = ModelPiece::candy(4);
    EXPECT_EQ(fallPath(m, {1, 2}, true), (FallPath{{1, -1}}));
}

TEST(FallRules, ColumnEmptiedToItsTopBringsNothing) {
    // Scanning up the empty right column reaches the board's top without meeting a piece: that
    // counts as bringing nothing, so the candy beside it slides in (the factory fills the
    // column only when the refill gets to it).
    BoardModel m = BoardModel::fromRows(std::vector<const char*>(9, "c1 .0"));
    EXPECT_EQ(fallPath(m, {0, 1}, true), (FallPath{{1, -1}}));
    // One candy up the column that can fall: it will come down, so no slide.
    m.at(1, 8).piece = ModelPiece::candy(2);
    EXPECT_TRUE(fallPath(m, {0, 1}, true).empty());
}

TEST(FallRules, RefillFillsEveryReachableCell) {
    BoardModel m = BoardModel::fromRows({
        "c1 c2 c3",
        ".0 .0 c4",
        "c5 .0 s0",
    });
    int spawned = 0;
    const auto moves = refill(m, [&](int) {
        ModelPiece p = ModelPiece::candy(6);
        p.id = 100 + spawned++;
        return p;
    });
    // Column 0: candy at line 2 falls to 1, one new piece. Column 1: candy falls 2, two new.
    EXPECT_EQ(spawned, 3);
    for (int ix = 0; ix < 3; ++ix)
        for (int iy = 0; iy < 3; ++iy) EXPECT_TRUE(m.piece({ix, iy}).exists()) << ix << "," << iy;
    // Every piece is reported once, with its whole way.
    std::map<int, int> seen;
    for (const auto& mv : moves) {
        ++seen[mv.id];
        EXPECT_EQ(pathEnd(mv.from, mv.path), mv.to);
    }
    for (auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;
}

TEST(FallRules, ColumnBehindAStoneOnTopGetsNoNewPieces) {
    BoardModel m = BoardModel::fromRows({"c1 s0 c2", "c3 .0 c4", "c5 .0 c6"});
    std::vector<int> columns;
    refill(m, [&](int column) { columns.push_back(column); return ModelPiece::candy(1); });
    // Column 1 fills by slides from its neighbours only; they get the new pieces.
    EXPECT_TRUE(std::find(columns.begin(), columns.end(), 1) == columns.end());
    EXPECT_FALSE(columns.empty());
    EXPECT_TRUE(m.piece({1, 0}).exists() && m.piece({1, 1}).exists());
}

TEST(FallRules, CannonOnTopLetsNewPiecesInAtItsCell) {
    BoardModel m = BoardModel::fromRows({"n0", ".0", "c1"});
    EXPECT_EQ(m.topOfRow(0), 1);
    EXPECT_EQ(fallPath(m, {0, 2}, false), (FallPath{{0, -1}}) );  // from the cannon's cell
    EXPECT_TRUE(fallPath(m, {0, 2}, false).size() == 1);
}

TEST(MoveSearch, LeftPairAndLowerCandy) {
    // Around (4, 4) the quiet board has no green candy.
    BoardModel m = quietWith({{{2, 4}, ModelPiece::candy(1)}, {{3, 4}, ModelPiece::candy(1)},
                              {{4, 3}, ModelPiece::candy(1)}});
    const auto move = promptCandys(m, {4, 4});
    ASSERT_EQ(move.size(), 3u);
    EXPECT_EQ(move[0], (InPos{3, 4}));
    EXPECT_EQ(move[1], (InPos{2, 4}));
    EXPECT_EQ(move[2], (InPos{4, 3}));
    // A rope between p and the lower candy hides that move.
    m.at(4, 4).ropeBottom = true;
    const auto blocked = promptCandys(m, {4, 4});
    EXPECT_TRUE(std::find(blocked.begin(), blocked.end(), InPos{4, 3}) == blocked.end());
}

TEST(MoveSearch, RunsOfOneAndTwoAllowTheUpperCandy) {
    BoardModel m = quietWith({{{4, 5}, ModelPiece::candy(5)}, {{4, 3}, ModelPiece::candy(5)},
                              {{4, 2}, ModelPiece::candy(5)}});
    const auto move = promptCandys(m, {4, 4});
    ASSERT_FALSE(move.empty());
    EXPECT_EQ(move.back(), (InPos{4, 5}));
}

TEST(MoveSearch, DeadBoardAndFrozenOnlyMove) {
    BoardModel m = quietBoard();
    EXPECT_TRUE(findFirstMove(m).empty());
    // The only move needs a frozen candy to be moved: still dead.
    for (auto& c : m.cells) {
        c.piece = ModelPiece{};
        c.piece.kind = KIND_STONE;
    }
    m.at(4, 4).piece = ModelPiece::candy(1);
    m.at(2, 4).piece = ModelPiece::candy(3);
    m.at(3, 4).piece = ModelPiece::candy(3);
    m.at(4, 3).piece = ModelPiece::candy(3, KIND_CANDY, true);
    EXPECT_TRUE(findFirstMove(m).empty());
    m.at(4, 3).piece = ModelPiece::candy(3);
    EXPECT_FALSE(findFirstMove(m).empty());
}

TEST(Shuffle, RingsAndPlanKeepColours) {
    BoardModel m = quietBoard();
    m.at(0, 0).piece = ModelPiece::candy(2, KIND_PAPER_CANDY);
    m.at(8, 8).piece = ModelPiece::candy(2, KIND_CANDY, true);
    m.at(4, 4).piece.kind = KIND_STONE;
    const auto rings = shuffleRings(m);
    ASSERT_EQ(rings.size(), 5u);
    EXPECT_TRUE(rings[0].empty());  // the stone in the centre is not touchable
    EXPECT_EQ(rings[1].size(), 8u);
    EXPECT_EQ(rings[4].size(), 31u);  // 32 cells on the outer ring, one frozen
    static long counter = 0;
    counter = 0;
    const auto plan = planShuffle(m, [] { return counter++ * 7919; });
    EXPECT_EQ(plan.cells.size(), 79u);
    EXPECT_EQ(plan.paperColors, (std::vector<int>{2}));
    std::vector<int> before;
    for (const InPos& p : plan.cells)
        if (m.piece(p).kind == KIND_CANDY) before.push_back(m.piece(p).color);
    auto after = plan.candyColors;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    auto perm = plan.permutation;
    std::sort(perm.begin(), perm.end());
    for (size_t i = 0; i < perm.size(); ++i) EXPECT_EQ(perm[i], static_cast<int>(i));
}
