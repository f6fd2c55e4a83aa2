// Telling two recorded frames apart: what each kind of change marks for drawing again, and
// what it leaves alone. No GL needed: the lists are built by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/DamageRegion.h"
#include "desktop/FrameDiff.h"

namespace desktop::test {
namespace {

// A square picture one node draws, optionally inside a clip of its own.
struct Square {
    int node;
    float x, y, side = 10;
    uint8_t alpha = 255;
    uint32_t version = 0;
    int clip = 0;  // 0 none, 1 clip, 2 inverted clip
};

DrawList listOf(const std::vector<Square>& squares) {
    static int identities[16];
    DrawList list;
    for (const Square& s : squares) {
        if (s.clip) {
            list.setNode(&identities[15]);
            list.beginClip(s.clip == 2, 1);
            list.beginClipContent();
        }
        list.setNode(&identities[s.node]);
        DrawState state;
        state.texture = 1;
        state.textureVersion = s.version;
        const float x1 = s.x + s.side, y1 = s.y + s.side;
        const DrawVertex v[6] = {{s.x, s.y, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha}, {x1, s.y, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha},
                                 {s.x, y1, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha}, {s.x, y1, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha},
                                 {x1, s.y, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha}, {x1, y1, 0, 0, s.alpha, s.alpha, s.alpha, s.alpha}};
        list.append(state, v, 6);
        if (s.clip) list.endClip();
    }
    return list;
}

bool covered(const FrameChanges& changes, float x, float y) {
    for (const Bounds& b : changes.areas)
        if (x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY) return true;
    return false;
}

TEST(FrameDiff, EachChangeMarksWhereItWasAndIsAndNothingElse) {
    // Three squares apart and one overlapping the first: A(0,0) B(50,0) C(100,0) D(5,5).
    const std::vector<Square> base = {{0, 0, 0}, {1, 50, 0}, {2, 100, 0}, {3, 5, 5}};
    struct Case {
        const char* what;
        std::function<void(std::vector<Square>&)> change;
        std::vector<std::pair<float, float>> marked, untouched;
        size_t samePrefix;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, {}, {{5, 5}, {55, 5}, {105, 5}}, 4},
        {"moved", [](auto& s) { s[1].x = 70; }, {{55, 5}, {75, 5}}, {{5, 5}, {105, 5}}, 1},
        {"faded", [](auto& s) { s[2].alpha = 128; }, {{105, 5}}, {{5, 5}, {55, 5}}, 2},
        {"new pixels in its texture", [](auto& s) { s[2].version = 7; }, {{105, 5}}, {{55, 5}}, 2},
        {"appeared", [](auto& s) { s.push_back({4, 200, 0}); }, {{205, 5}}, {{5, 5}, {55, 5}, {105, 5}}, 4},
        {"disappeared", [](auto& s) { s.erase(s.begin() + 1); }, {{55, 5}}, {{5, 5}, {105, 5}}, 1},
        // D now under A: the pixels they share change though neither changed.
        {"reordered", [](auto& s) { std::swap(s[0], s[3]); }, {{7, 7}}, {{55, 5}, {105, 5}}, 0},
        {"clipped", [](auto& s) { s[1].clip = 1; }, {{55, 5}}, {{5, 5}, {105, 5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Square> after = base;
        c.change(after);
        const FrameChanges changes = compareFrames(listOf(base), listOf(after));
        EXPECT_EQ(changes.samePrefix, c.samePrefix);
        for (auto [x, y] : c.marked) EXPECT_TRUE(covered(changes, x, y)) << x << "," << y;
        for (auto [x, y] : c.untouched) EXPECT_FALSE(covered(changes, x, y)) << x << "," << y;
    }
    // A node drawn in two places (a stencil that is shown as a picture too) is two pieces:
    // a change before both marks neither.
    const std::vector<Square> twice = {{0, 0, 0}, {1, 50, 0}, {2, 100, 0}, {1, 50, 0, 10, 255, 0, 1}};
    std::vector<Square> moved = twice;
    moved[0].x = 5;
    const FrameChanges changes = compareFrames(listOf(twice), listOf(moved));
    EXPECT_TRUE(covered(changes, 12, 5));
    EXPECT_FALSE(covered(changes, 55, 5));
    EXPECT_FALSE(covered(changes, 105, 5));
    // A clip that turns inside out changes what its content shows.
    std::vector<Square> clipped = base, inverted = base;
    clipped[2].clip = 1;
    inverted[2].clip = 2;
    EXPECT_TRUE(covered(compareFrames(listOf(clipped), listOf(inverted)), 105, 5));
}

TEST(DamageRegion, KeepsAFewRectanglesThatCoverEveryChange) {
    DamageRegion damage({0, 0, 640, 1136});
    std::vector<PixelRect> added;
    for (int i = 0; i < 40; ++i) {
        const PixelRect r{(i * 97) % 600, (i * 53) % 1100, (i * 97) % 600 + 20, (i * 53) % 1100 + 12};
        added.push_back(r);
        damage.add(r);
    }
    damage.add({630, -10, 700, 5});  // clipped to the limit
    EXPECT_LE(damage.rects().size(), DamageRegion::kMaxRects);
    for (const PixelRect& r : added) {
        bool inside = false;
        for (const PixelRect& d : damage.rects()) inside = inside || d.intersect(r) == r;
        EXPECT_TRUE(inside) << r.x0 << "," << r.y0;
    }
    for (size_t a = 0; a < damage.rects().size(); ++a) {
        EXPECT_TRUE(damage.rects()[a].intersect(damage.limit()) == damage.rects()[a]);
        for (size_t b = a + 1; b < damage.rects().size(); ++b) EXPECT_FALSE(damage.rects()[a].overlaps(damage.rects()[b]));
    }
}

}  // namespace
}  // namespace desktop::test
