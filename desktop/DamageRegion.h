// DamageRegion: the framebuffer pixels a frame draws again, as a few rectangles.
//
// Changed areas come in by the hundred when many pieces move; drawing each on its own would
// cost a pass of draw calls apiece, and drawing their bounding box would cost every pixel in
// between. A pass costs about what shading a couple of thousand pixels does, so an area joins a
// rectangle when their union wastes fewer than `kMergeBelow` pixels; rectangles that overlap
// become one; and past `kMaxRects` the two whose union wastes the fewest pixels are merged.
// Merging only ever grows the region, so it still covers every changed pixel.
//
//   DamageRegion damage(bounds of the scene in pixels);
//   damage.add({10, 10, 50, 40});
//   for (const PixelRect& r : damage.rects()) { glScissor(r.x0, r.y0, r.width(), r.height()); ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

// Framebuffer pixels [x0, x1) by [y0, y1), from the bottom left corner.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(width()) * height(); }
    PixelRect unite(const PixelRect& o) const;
    PixelRect intersect(const PixelRect& o) const;
    bool overlaps(const PixelRect& o) const { return !intersect(o).empty(); }
    bool operator==(const PixelRect&) const = default;
};

class DamageRegion {
public:
    static constexpr size_t kMaxRects = 24;
    static constexpr int64_t kMergeBelow = 2048;

    // Every rectangle is clipped to `limit`.
    explicit DamageRegion(PixelRect limit) : limit_(limit) {}
    void add(PixelRect rect);
    // The whole limit.
    void addAll() { add(limit_); }
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    int64_t area() const;
    const PixelRect& limit() const { return limit_; }

private:
    void mergeOverlaps();

    PixelRect limit_;
    std::vector<PixelRect> rects_;
};

}  // namespace desktop
