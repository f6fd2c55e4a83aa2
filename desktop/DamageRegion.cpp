#include "desktop/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace desktop {

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelRect{} : r;
}

void DamageRegion::add(PixelRect rect) {
    rect = rect.intersect(limit_);
    if (rect.empty()) return;
    for (const PixelRect& r : rects_)
        if (r.intersect(rect) == rect) return;  // already covered
    // A neighbour whose union with it wastes fewer pixels than a pass of its own costs.
    size_t best = rects_.size();
    int64_t cheapest = kMergeBelow;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const int64_t cost = rects_[i].unite(rect).area() - rects_[i].area() - rect.area();
        if (cost < cheapest) cheapest = cost, best = i;
    }
    if (best < rects_.size()) rects_[best] = rects_[best].unite(rect);
    else rects_.push_back(rect);
    mergeOverlaps();
    while (rects_.size() > kMaxRects) {
        // The pair whose union adds the fewest pixels to the region.
        size_t bestA = 0, bestB = 1;
        int64_t bestCost = std::numeric_limits<int64_t>::max();
        for (size_t a = 0; a < rects_.size(); ++a)
            for (size_t b = a + 1; b < rects_.size(); ++b) {
                const int64_t cost = rects_[a].unite(rects_[b]).area() - rects_[a].area() - rects_[b].area();
                if (cost < bestCost) bestCost = cost, bestA = a, bestB = b;
            }
        rects_[bestA] = rects_[bestA].unite(rects_[bestB]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
        mergeOverlaps();
    }
}

// Overlapping rectangles would draw their shared pixels twice: each pair becomes its union,
// until none overlap.
void DamageRegion::mergeOverlaps() {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < rects_.size() && !merged; ++a)
            for (size_t b = a + 1; b < rects_.size(); ++b)
                if (rects_[a].overlaps(rects_[b])) {
                    rects_[a] = rects_[a].unite(rects_[b]);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                    break;
                }
    }
}

int64_t DamageRegion::area() const {
    int64_t sum = 0;
    for (const PixelRect& r : rects_) sum += r.area();
    return sum;
}

}  // namespace desktop
