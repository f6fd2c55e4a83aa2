/*
 * Comparing runs in stages over two draw lists that are only read: equal leading pieces are
 * skipped, the remaining ones are paired by node and occurrence, and the longest run of pairs that
 * kept its order is found. Bounds of unpaired, reordered or altered pieces then go into the
 * result. No state outlives a call.
 */
#include "desktop/FrameDiff.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace desktop {
namespace {

struct PieceKey {
    const void* node;
    uint32_t occurrence;
    bool operator==(const PieceKey&) const = default;
};

struct PieceKeyHash {
    size_t operator()(const PieceKey& k) const {
        return std::hash<const void*>()(k.node) * 31 + k.occurrence;
    }
};

// The counts must be known equal before memcmp, which reads x.count vertices from both lists. The
// comparison is bytewise, so a mere difference in representation counts as a change, which costs a
// redraw but hides nothing.
bool samePiece(const DrawList& a, const DrawPiece& x, const DrawList& b, const DrawPiece& y) {
    if (x.node != y.node || x.occurrence != y.occurrence || !(x.state == y.state) || x.count != y.count ||
        !a.sameScope(x.scope, b, y.scope))
        return false;
    return std::memcmp(&a.vertices()[x.first], &b.vertices()[y.first], sizeof(DrawVertex) * x.count) == 0;
}

}  // namespace

FrameChanges compareFrames(const DrawList& before, const DrawList& after) {
    FrameChanges out;
    const std::vector<DrawPiece>& old = before.pieces();
    const std::vector<DrawPiece>& now = after.pieces();

    const size_t common = std::min(old.size(), now.size());
    while (out.samePrefix < common && samePiece(before, old[out.samePrefix], after, now[out.samePrefix]))
        ++out.samePrefix;
    // The sizes must match too: when the whole old list is a prefix of a longer new one, the added
    // pieces still have to be marked.
    if (out.samePrefix == old.size() && old.size() == now.size()) return out;

    std::unordered_map<PieceKey, uint32_t, PieceKeyHash> index;
    index.reserve(old.size() - out.samePrefix);
    for (size_t i = out.samePrefix; i < old.size(); ++i)
        index.emplace(PieceKey{old[i].node, old[i].occurrence}, static_cast<uint32_t>(i));
    std::vector<bool> kept(old.size(), false);
    auto mark = [&](const Bounds& b) {
        if (!b.empty()) out.areas.push_back(b);
    };
    // Each new piece's match in the old frame, -1 for none.
    std::vector<int32_t> match(now.size(), -1);
    for (size_t i = out.samePrefix; i < now.size(); ++i) {
        auto it = index.find(PieceKey{now[i].node, now[i].occurrence});
        // An old piece is paired once; a second new piece with the same key counts as new.
        if (it == index.end() || kept[it->second]) continue;
        kept[it->second] = true;
        match[i] = static_cast<int32_t>(it->second);
    }
    // The longest run of matched pieces whose old places grow keeps its order; every other
    // matched piece changed its place against some piece of that run, and is marked.
    std::vector<size_t> tails, parent(now.size(), SIZE_MAX);
    for (size_t i = out.samePrefix; i < now.size(); ++i) {
        if (match[i] < 0) continue;
        // For matches 2, 0, 1 the tails go [0], [1], [1, 2] and parent[2] is 1. Pieces 1 and 2 are
        // in order, and piece 0 is marked at both its places.
        const auto at = std::lower_bound(tails.begin(), tails.end(), match[i],
                                         [&](size_t t, int32_t j) { return match[t] < j; });
        if (at != tails.begin()) parent[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<bool> inOrder(now.size(), false);
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = parent[i]) inOrder[i] = true;
    for (size_t i = out.samePrefix; i < now.size(); ++i) {
        const DrawPiece& piece = now[i];
        if (match[i] < 0) {
            mark(piece.bounds);
            continue;
        }
        const DrawPiece& was = old[static_cast<size_t>(match[i])];
        if (!inOrder[i] || !samePiece(before, was, after, piece)) {
            mark(was.bounds);
            mark(piece.bounds);
        }
    }
    for (size_t j = out.samePrefix; j < old.size(); ++j)
        if (!kept[j]) mark(old[j].bounds);
    return out;
}

}  // namespace desktop
