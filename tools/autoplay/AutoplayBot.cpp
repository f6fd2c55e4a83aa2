/*
 * Scores the swaps that make a run and draws one of them for the difficulty bot. Each candidate
 * from rules::runMakingSwaps is tried on a copy of the board, where the runs through the two
 * swapped cells are collected and turned into a number. The draw then favours high numbers without
 * being bound to them. The chance comes from one generator seeded in the constructor, so the
 * number and order of the draws are part of what makes a bot repeatable.
 */
#include "tools/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/MatchRules.h"
#include "board/MoveSearch.h"

namespace autoplay {
namespace {

// The cells of the run of equal candies through `p` along one axis (p included), or only p
// when the run is shorter than three.
std::vector<InPos> runThrough(const BoardModel& m, InPos p, int dx, int dy) {
    const ModelPiece& me = m.piece(p);
    std::vector<InPos> run{p};
    for (int sign : {1, -1}) {
        InPos q{p.ix + sign * dx, p.iy + sign * dy};
        while (q.isOnGrid() && rules::candiesEqual(m.piece(q), me)) {
            run.push_back(q);
            q = {q.ix + sign * dx, q.iy + sign * dy};
        }
    }
    // `p` went in first, so cutting the run to one cell keeps exactly `p`.
    if (run.size() < 3) run.resize(1);
    return run;
}

int goalLeft(const std::vector<BotGoal>& goals, int color) {
    for (const BotGoal& g : goals)
        if (g.color == color) return g.left;
    return 0;
}

}  // namespace

// Cells and neighbours go into sets of indices, so one shared by two runs counts once. Two runs of
// three crossing in one cell clear 5 cells; with plain candies outside the goals, no ice and no
// effects that is 5 + 8 = 13, before anything beside them is added.
double AutoplayBot::valueOf(const BoardModel& board, InPos a, InPos b, const std::vector<BotGoal>& goals) {
    BoardModel m = board;
    std::swap(m.at(a).piece, m.at(b).piece);
    std::set<int> cleared;
    size_t longest = 0;
    int lines = 0;
    for (InPos p : {a, b}) {
        if (!m.piece(p).isCandy()) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            const std::vector<InPos> run = runThrough(m, p, dx, dy);
            if (run.size() < 3) continue;
            ++lines;
            longest = std::max(longest, run.size());
            for (InPos q : run) cleared.insert(q.index());
        }
    }
    if (cleared.empty()) return 0;
    const bool stoneGoal = goalLeft(goals, 7) > 0;
    double value = 0;
    std::set<int> touched;
    for (int index : cleared) {
        const InPos p{index % kBoardCols, index / kBoardCols};
        const ModelCell& cell = m.at(p);
        const ModelPiece& piece = cell.piece;
        if (piece.kind == KIND_CANDY && goalLeft(goals, piece.color) > 0) value += 10.0 * piece.number;
        else if (piece.kind == KIND_PAPER_CANDY && goalLeft(goals, piece.color) > 0) value += 4;
        else value += 1;
        if (piece.frozen) value += 3;
        if (cell.effect != EFFECT_NONE) value += 8;
        for (int dir = 0; dir < 4; ++dir) {
            const InPos q = neighbourOf(p, dir);
            if (q.isOnGrid() && !cleared.count(q.index())) touched.insert(q.index());
        }
    }
    // What the run hits beside it.
    for (int index : touched) {
        const ModelPiece& piece = m.at(index % kBoardCols, index / kBoardCols).piece;
        if (piece.kind == KIND_STONE) value += stoneGoal ? 9 : 2;
        else if (piece.kind == KIND_GHOST) value += 3;
        else if (piece.kind == KIND_GEM) value += 2;
    }
    // Bigger groups leave effects.
    if (longest >= 5) value += 12;
    else if (longest == 4) value += 6;
    if (lines >= 2) value += 8;
    return value;
}

std::optional<BotSwap> AutoplayBot::choose(const BoardModel& m, const std::vector<BotGoal>& goals) {
    const auto swaps = rules::runMakingSwaps(m);
    if (swaps.empty()) return std::nullopt;
    std::vector<BotSwap> options;
    options.reserve(swaps.size());
    for (const auto& [a, b] : swaps) options.push_back({a, b, valueOf(m, a, b, goals)});
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    size_t pick = 0;
    if (unit(random_) < style_.randomShare) {
        // The bounds are inclusive, and the list is not empty here, so size() - 1 cannot wrap.
        pick = std::uniform_int_distribution<size_t>(0, options.size() - 1)(random_);
    } else {
        // Weights are taken relative to the best value, so the exponent is at most 0 and the best
        // swap weighs 1 whatever the scale. With a temperature of 4, a swap worth 4 less weighs
        // exp(-1), about 0.37.
        double best = 0;
        for (const BotSwap& o : options) best = std::max(best, o.value);
        std::vector<double> weights;
        weights.reserve(options.size());
        for (const BotSwap& o : options) weights.push_back(std::exp((o.value - best) / style_.temperature));
        pick = std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_);
    }
    BotSwap chosen = options[pick];
    // Drag whichever of the two a player would grab: the one that moves into the run.
    if (unit(random_) < 0.5) std::swap(chosen.from, chosen.to);
    return chosen;
}

}  // namespace autoplay
