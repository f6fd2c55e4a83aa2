/*
 * Finds runs of equal candies, merges them into the group that one check clears, and tells that
 * group's shape. findCrashGroup turns cells into integer keys and scans the lines, then the
 * columns, with firstRun; classifyGroup, intersectionIndex and keyMemberIndex work on the vector
 * it returns. Nothing here changes the model or keeps state between calls. Returned indices point
 * into the group as passed, so its order must not change between finding it and using them.
 */
#include "board/MatchRules.h"

#include <algorithm>

namespace rules {

bool candiesEqual(const ModelPiece& a, const ModelPiece& b) {
    return a.isCandy() && b.isCandy() && a.color == b.color && a.kind == b.kind;
}

std::vector<int> findRunInSlots(const std::array<ModelPiece, 9>& slots) {
    std::vector<int> run;
    for (int k = 0; k < 9; ++k) {
        const ModelPiece& p = slots[k];
        if (!p.isCandy()) {
            if (run.size() >= 3) return run;
            run.clear();
            continue;
        }
        // Comparing with the last slot taken is enough, because all members of a run are equal.
        // After a mismatch p itself begins the next run below.
        if (!run.empty() && !candiesEqual(slots[run.back()], p)) {
            if (run.size() >= 3) return run;
            run.clear();
        }
        run.push_back(k);
    }
    if (run.size() >= 3) return run;
    return {};
}

std::array<ModelPiece, 9> lineSlots(const BoardModel& m, int iy) {
    std::array<ModelPiece, 9> s{};
    for (int k = 0; k < 9; ++k) {
        const ModelPiece& p = m.at(k, iy).piece;
        if (p.isCandy()) s[k] = p;
    }
    return s;
}

namespace {

// A candy as a number (0 for no candy): equal candies have equal keys.
int candyKey(const ModelPiece& p) { return p.isCandy() ? p.kind * 16 + p.color + 1 : 0; }

// The first run of three or more equal keys, as findRunInSlots: its first slot and length
// (length 0 when there is none).
std::pair<int, int> firstRun(const std::array<int, 9>& keys) {
    int start = 0, length = 0;
    for (int k = 0; k < 9; ++k) {
        // With keys 0, 20, 20, 20, 33 the run starts at slot 1 and is returned when k reaches 4,
        // as {1, 3}.
        if (keys[k] == 0 || (length > 0 && keys[k] != keys[start])) {
            if (length >= 3) return {start, length};
            length = 0;
        }
        if (keys[k] == 0) continue;
        if (length == 0) start = k;
        ++length;
    }
    return length >= 3 ? std::pair<int, int>{start, length} : std::pair<int, int>{0, 0};
}

}  // namespace

std::vector<InPos> findCrashGroup(const BoardModel& m) {
    std::vector<InPos> group;
    int lineKey = 0;
    std::array<int, 9> keys{};
    for (int iy = 0; iy < kBoardRows; ++iy) {
        for (int k = 0; k < 9; ++k) keys[k] = candyKey(m.at(k, iy).piece);
        const auto [start, length] = firstRun(keys);
        if (length == 0) continue;
        for (int k = start; k < start + length; ++k) group.push_back({k, iy});
        lineKey = keys[start];
        break;
    }
    // Taken before the columns add members, since afterwards a non-empty group no longer proves
    // that a line run was found.
    const bool haveLine = !group.empty();
    for (int ix = 0; ix < kBoardCols; ++ix) {
        for (int k = 0; k < 9; ++k) keys[k] = candyKey(m.at(ix, 8 - k).piece);
        const auto [start, length] = firstRun(keys);
        if (length == 0) continue;
        for (int k = start; k < start + length; ++k) {
            const InPos p{ix, 8 - k};
            if (std::find(group.begin(), group.end(), p) != group.end()) continue;
            // The keys of one run are equal, so it joins as a whole or not at all. The search
            // stops at this column either way.
            if (haveLine && keys[k] != lineKey) continue;
            group.push_back(p);
        }
        break;
    }
    return group;
}

_CRASH_TYPE classifyGroup(const BoardModel& m, const std::vector<InPos>& group) {
    const size_t n = group.size();
    if (n < 3) return CRASH_NONE;
    for (const InPos& p : group)
        if (!candiesEqual(m.piece(p), m.piece(group.front()))) return CRASH_NONE;
    if (n == 3) return CRASH_THREE;
    if (n == 4) {
        const auto sameColumn = std::count_if(group.begin(), group.end(),
                                              [&](const InPos& p) { return p.ix == group.front().ix; });
        return sameColumn >= 3 ? CRASH_FOUR_ROW : CRASH_FOUR_LINE;
    }
    int perColumn[kBoardCols] = {}, perLine[kBoardRows] = {};
    for (const InPos& p : group) {
        if (p.isOnGrid()) {
            ++perColumn[p.ix];
            ++perLine[p.iy];
        }
    }
    // Five in one column or line outranks a bend: a line of five crossed by a column of three is
    // CRASH_FIVE, while three crossed by three has five members but at most 3 in a line, so it is
    // an angle.
    for (int k = 0; k < 9; ++k)
        if (perColumn[k] >= 5 || perLine[k] >= 5) return CRASH_FIVE;
    return CRASH_ANGLE;
}

int intersectionIndex(const std::vector<InPos>& group) {
    for (size_t i = 0; i < group.size(); ++i) {
        bool all = true;
        // For (2,5), (3,5), (4,5), (3,4), (3,3) member 0 fails against (3,4) and member 1 passes,
        // giving 1. In a straight group member 0 passes.
        for (size_t j = 0; j < group.size() && all; ++j)
            if (i != j && group[j].ix != group[i].ix && group[j].iy != group[i].iy) all = false;
        if (all) return static_cast<int>(i);
    }
    return -1;
}

int keyMemberIndex(_CRASH_TYPE type, const std::vector<InPos>& group, std::optional<InPos> moved) {
    if (group.empty()) return -1;
    if (type == CRASH_ANGLE) {
        const int k = intersectionIndex(group);
        return k >= 0 ? k : 0;
    }
    if (type == CRASH_THREE || type == CRASH_FIVE || type == CRASH_FOUR_LINE || type == CRASH_FOUR_ROW) {
        if (moved) {
            const auto it = std::find(group.begin(), group.end(), *moved);
            if (it != group.end()) return static_cast<int>(it - group.begin());
        }
        // Integer division picks index 1 of three members and index 2 of four or five.
        return static_cast<int>(group.size() / 2);
    }
    return -1;
}

bool couldCrashAround(const BoardModel& m, InPos p) {
    const ModelPiece& c = m.piece(p);
    if (!c.isCandy()) return false;
    // The offsets reach two cells from p, so near an edge piece() is asked for positions outside
    // the grid.
    auto eq = [&](int dx, int dy) { return candiesEqual(c, m.piece({p.ix + dx, p.iy + dy})); };
    if (eq(0, 1) && eq(0, 2)) return true;
    if (eq(0, -1) && eq(0, -2)) return true;
    if (eq(-1, 0) && eq(-2, 0)) return true;
    if (eq(1, 0) && eq(2, 0)) return true;
    if (eq(-1, 0) && eq(1, 0)) return true;
    if (eq(0, -1) && eq(0, 1)) return true;
    return false;
}

}  // namespace rules
