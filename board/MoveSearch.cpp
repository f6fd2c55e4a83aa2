/*
 * Searches a board for possible swaps and draws up the lists for a shuffle, without changing the
 * model it is given. The hint search takes each cell as a target: promptCandys gathers equal
 * candies around it with promptRunOfDirect, then asks enabledMoveCandyOfDirect for a neighbour
 * that can be moved in. runMakingSwaps works the other way, trying each swap on a copy and testing
 * it with couldCrashAround. The only randomness comes from the RandFn passed to planShuffle.
 */
#include "board/MoveSearch.h"

#include "board/MatchRules.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rules {
namespace {

bool qualifies(const ModelPiece& p, int color, int kind) {
    return p.isCandy() && p.kind == kind && p.color == color;
}

template <typename T>
void shuffleFrom1(std::vector<T>& v, const RandFn& rand) {
    for (size_t k = 1; k < v.size(); ++k) {
        // Index k itself can be drawn, so an element may stay where it is. A list of n elements
        // uses n - 1 draws, and one with fewer than two uses none.
        const size_t r = static_cast<size_t>(rand()) % (k + 1);
        std::swap(v[k], v[r]);
    }
}

bool touchableCandy(const ModelPiece& p) { return p.canTouch(); }

}  // namespace

std::vector<InPos> promptRunOfDirect(const BoardModel& m, InPos p, int color, int kind, int dir) {
    std::vector<InPos> run;
    for (InPos q = neighbourOf(p, dir); q.isOnGrid() && qualifies(m.piece(q), color, kind); q = neighbourOf(q, dir))
        run.push_back(q);
    return run;
}

std::optional<InPos> enabledMoveCandyOfDirect(const BoardModel& m, InPos p, int color, int kind, int dir) {
    const InPos q = neighbourOf(p, dir);
    if (!q.isOnGrid() || m.ropeBetween(p, q)) return std::nullopt;
    const ModelPiece& c = m.piece(q);
    if (!qualifies(c, color, kind) || !c.canTouch()) return std::nullopt;
    return q;
}

std::vector<InPos> promptCandys(const BoardModel& m, InPos p) {
    // Every run starts next to p: a colour and kind that no neighbour has makes none.
    bool nextTo[3][kCandyColorCount + 1] = {};
    for (int dir = 0; dir < 4; ++dir) {
        const InPos q = neighbourOf(p, dir);
        if (!q.isOnGrid()) continue;
        const ModelPiece& c = m.piece(q);
        if (c.isCandy() && c.color >= 0 && c.color <= kCandyColorCount) nextTo[c.kind][c.color] = true;
    }
    // The first hit is returned, so this order decides which move is found: plain candies before
    // paper ones, colours ascending, vertical before horizontal.
    for (int kind : {KIND_CANDY, KIND_PAPER_CANDY}) {
        for (int color = COLOR_GREEN; color <= COLOR_ORANGE; ++color) {
            if (!nextTo[kind][color]) continue;
            // Two passes: a vertical run (up and down), then a horizontal one (right and left).
            const int passes[2][2] = {{DIR_UP, DIR_DOWN}, {DIR_RIGHT, DIR_LEFT}};
            for (const auto& pass : passes) {
                bool allowed[4] = {true, true, true, true};
                const auto a = promptRunOfDirect(m, p, color, kind, pass[0]);
                const auto b = promptRunOfDirect(m, p, color, kind, pass[1]);
                // A neighbour that belongs to the run cannot also be the candy moved into p. The
                // exception is a shorter side: with 1 above and 2 below, the upper one may move
                // down and still make three. With 2 and 2 the first side may give its candy; with
                // 1 and 1 neither may, so the mover must come from across.
                if (!a.empty()) allowed[pass[0]] = false;
                if (!b.empty()) allowed[pass[1]] = false;
                if (a.size() + b.size() < 2) continue;
                if (!a.empty() && !b.empty()) {
                    if (a.size() < b.size()) allowed[pass[0]] = true;
                    else if (b.size() < a.size()) allowed[pass[1]] = true;
                    else if (a.size() == 2 && b.size() == 2) allowed[pass[0]] = true;
                }
                for (int dir = 0; dir < 4; ++dir) {
                    if (!allowed[dir]) continue;
                    if (auto mover = enabledMoveCandyOfDirect(m, p, color, kind, dir)) {
                        std::vector<InPos> result = a;
                        result.insert(result.end(), b.begin(), b.end());
                        // The mover has to be last, since findFirstSwap reads it with back(). When
                        // it comes from a shorter side it also stands among the run's cells.
                        result.push_back(*mover);
                        return result;
                    }
                }
            }
        }
    }
    return {};
}

std::vector<InPos> findFirstMove(const BoardModel& m) {
    for (int iy = kBoardRows - 1; iy >= 0; --iy)
        for (int ix = 0; ix < kBoardCols; ++ix) {
            // The candy in the target cell is the one swapped away, so it must be touchable too.
            if (!touchableCandy(m.piece({ix, iy}))) continue;
            auto move = promptCandys(m, {ix, iy});
            if (!move.empty()) return move;
        }
    return {};
}

std::optional<std::pair<InPos, InPos>> findFirstSwap(const BoardModel& m) {
    for (int iy = kBoardRows - 1; iy >= 0; --iy)
        for (int ix = 0; ix < kBoardCols; ++ix) {
            if (!touchableCandy(m.piece({ix, iy}))) continue;
            const auto move = promptCandys(m, {ix, iy});
            if (!move.empty()) return std::pair{move.back(), InPos{ix, iy}};
        }
    return std::nullopt;
}

std::vector<std::pair<InPos, InPos>> runMakingSwaps(const BoardModel& m) {
    std::vector<std::pair<InPos, InPos>> out;
    BoardModel work = m;
    for (int iy = 0; iy < kBoardRows; ++iy)
        for (int ix = 0; ix < kBoardCols; ++ix)
            for (InPos q : {InPos{ix + 1, iy}, InPos{ix, iy + 1}}) {
                const InPos p{ix, iy};
                // Pairing each cell only with its right and upper neighbours yields every adjacent
                // pair once.
                if (!q.isOnGrid() || !m.piece(p).canTouch() || !m.piece(q).canTouch() || m.ropeBetween(p, q)) continue;
                std::swap(work.at(p).piece, work.at(q).piece);
                if (couldCrashAround(work, p) || couldCrashAround(work, q)) out.push_back({p, q});
                // Swapping back makes the copy equal to m again before the next pair is tried.
                std::swap(work.at(p).piece, work.at(q).piece);
            }
    return out;
}

std::vector<std::vector<InPos>> shuffleRings(const BoardModel& m) {
    std::vector<std::vector<InPos>> rings(5);
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const InPos p{i % kBoardCols, i / kBoardCols};
        if (!touchableCandy(m.piece(p))) continue;
        // The larger of the two offsets makes the rings square: cell (1, 3) has offsets 3 and 1
        // and goes to ring 3.
        const int d = std::max(std::abs(p.ix - 4), std::abs(p.iy - 4));
        rings[d].push_back(p);
    }
    return rings;
}

ShufflePlan planShuffle(const BoardModel& m, const RandFn& rand) {
    ShufflePlan plan;
    for (int i = 0; i < kBoardCols * kBoardRows; ++i) {
        const InPos p{i % kBoardCols, i / kBoardCols};
        const ModelPiece& c = m.piece(p);
        if (!touchableCandy(c)) continue;
        // Begins as 0, 1, 2 and so on, one index per cell, so after shuffling each cell is still
        // named exactly once.
        plan.permutation.push_back(static_cast<int>(plan.cells.size()));
        plan.cells.push_back(p);
        (c.kind == KIND_PAPER_CANDY ? plan.paperColors : plan.candyColors).push_back(c.color);
    }
    // The three shuffles draw from the same source in turn, so changing their order changes the
    // plan that a given random sequence produces.
    shuffleFrom1(plan.permutation, rand);
    shuffleFrom1(plan.candyColors, rand);
    shuffleFrom1(plan.paperColors, rand);
    return plan;
}

}  // namespace rules
