/*
 * Turns the gaps on the board into a list of moves. Each path is worked out on the model without
 * changing it, then the refill loop writes the result back before the next path is computed, so
 * the order of columns and rows decides which piece takes which gap. Every move lowers a piece or
 * fills an empty cell, so the passes come to an end.
 */
#include "board/FallRules.h"

#include <algorithm>
#include <cstdlib>

namespace rules {
namespace {

inline bool emptyEnabled(const BoardModel& m, int ix, int iy) {
    const ModelCell& c = m.at(ix, iy);
    return c.enabled && !c.piece.exists();
}

// Whether a piece in (ix, iy) next to a falling piece leaves the cell below it to be filled by
// a slide: the column cannot bring anything into it.
bool sideBlocked(const BoardModel& m, int ix, int iy) {
    const InPos side{ix, iy};
    if (!m.enabled(side)) return true;
    const ModelPiece& p = m.piece(side);
    if (p.exists() && !m.canFallAt(side)) return true;
    if (!p.exists()) {
        // Stays true when no piece is met before the top or a cell outside the level, so a
        // neighbour may slide in even under an open column. Only the first piece met counts, as it
        // shuts off those above it.
        bool bringsNothing = true;
        for (int y = iy + 1; y < kBoardRows; ++y) {
            const ModelCell& c = m.at(ix, y);
            if (!c.levelCell) break;
            if (c.piece.exists()) {
                bringsNothing = !m.canFallAt({ix, y});
                break;
            }
        }
        if (bringsNothing) return true;
    }
    return iy > 0 && m.at(side).ropeBottom;
}

}  // namespace

FallPath fallPath(const BoardModel& m, InPos from, bool allowSlide) {
    FallPath path;
    int x = from.ix, y = from.iy;
    const int entry = m.topOfRow(x) + 1;
    // With the top cell in row 8, entry is 9, so a new piece placed at row 11 starts with the step
    // (0, -2).
    if (y > entry) {
        path.push_back({0, entry - y});
        y = entry;
    }
    for (;;) {
        while (!(y > 0 && y < kBoardRows && m.at(x, y).ropeBottom) && emptyEnabled(m, x, y - 1)) {
            path.push_back({0, -1});
            --y;
        }
        if (!allowSlide) break;
        // The cell beside the piece is the one that would feed the target below it. After a slide
        // the loop tries straight falls again.
        if (sideBlocked(m, x + 1, y) && emptyEnabled(m, x + 1, y - 1)) {
            path.push_back({1, -1});
            ++x;
            --y;
            continue;
        }
        if (sideBlocked(m, x - 1, y) && emptyEnabled(m, x - 1, y - 1)) {
            path.push_back({-1, -1});
            --x;
            --y;
            continue;
        }
        break;
    }
    // A new piece that got no further than the entry row has not reached a cell, so its first step
    // is dropped too.
    if (x == from.ix && y == entry && from.iy >= entry) return {};
    return path;
}

int pathRows(const FallPath& path) {
    int rows = 0;
    for (const FallStep& s : path) rows += std::abs(s.dy);
    return rows;
}

InPos pathEnd(InPos from, const FallPath& path) {
    for (const FallStep& s : path) {
        from.ix += s.dx;
        from.iy += s.dy;
    }
    return from;
}

std::vector<FallMove> refill(BoardModel& m, const SpawnFn& spawn) {
    std::vector<FallMove> moves;
    auto record = [&](int id, bool spawned, InPos from, InPos to, const FallPath& path) {
        auto it = std::find_if(moves.begin(), moves.end(), [id](const FallMove& mv) { return mv.id == id; });
        // Negative ids cannot tell pieces apart, so each gets its own entry. Otherwise `from` and
        // `spawned` keep their first values while the steps add up.
        if (it == moves.end() || id < 0) {
            moves.push_back({id, spawned, from, to, path});
            return;
        }
        it->to = to;
        it->path.insert(it->path.end(), path.begin(), path.end());
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (int x = 0; x < kBoardCols; ++x) {
            // Bottom up, so a lower piece has left its cell before the one above is tried.
            for (int y = 0; y < kBoardRows; ++y) {
                // A piece on the board moves only into an empty cell below it or beside that one.
                if (!emptyEnabled(m, x, y - 1) && !emptyEnabled(m, x - 1, y - 1) && !emptyEnabled(m, x + 1, y - 1)) continue;
                const ModelPiece p = m.at(x, y).piece;
                if (!m.canFallAt({x, y})) continue;
                const FallPath path = fallPath(m, {x, y}, true);
                if (path.empty()) continue;
                const InPos to = pathEnd({x, y}, path);
                m.at(x, y).piece = ModelPiece{};
                m.at(to).piece = p;
                record(p.id, false, {x, y}, to, path);
                moved = true;
            }
            int emptyCount = 0;
            for (int y = 0; y < kBoardRows; ++y)
                if (emptyEnabled(m, x, y)) ++emptyCount;
            const int top = m.topOfRow(x);
            if (top < 0 || !emptyEnabled(m, x, top)) continue;
            // Gaps below a blocking piece are counted too, so this is an upper limit.
            for (int e = top + 1; e <= top + emptyCount; ++e) {
                const FallPath path = fallPath(m, {x, e}, false);
                // Checked before `spawn`, so no piece is requested that could not enter.
                if (path.empty()) continue;
                ModelPiece p = spawn(x);
                const InPos to = pathEnd({x, e}, path);
                if (!p.exists()) continue;
                m.at(to).piece = p;
                record(p.id, true, {x, e}, to, path);
                moved = true;
            }
        }
    }
    return moves;
}

}  // namespace rules
