// The level map: twelve pages of countryside with the candy road that the level buttons stand
// on, the picture below the first page and the cloud bank above the last, and the pieces on
// the map (buttons, stars, marker, gate bubble, clouds).
//
// The pages are painted in map units, the units the game places the buttons in: every page is
// 1136 high and 640 wide, drawn into a picture of 448 by 795 that the game stretches by 1.4285
// and 1.43. The road follows the game's own table of button positions, so the buttons stand on
// it. Ground, road and scenery are functions of the map point, so that neighbouring pages meet
// without a seam, and page 12 meets page 1 again for the next round of levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "meta/LeverPositionTable.h"
#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/TextArt.h"

namespace content {

namespace {

constexpr float kPageHeight = 1136;
// The height after which road, ponds, scenery and noise repeat. It comes from the same header as
// the button table, so it follows the table when that changes.
constexpr float kRound = lever_map::kRoundHeight;
constexpr float kScaleY = 1.43f;  // the game stretches a page by 1.4285 across and this up
constexpr float kRoadHalf = 30;     // map units
constexpr float kRoadEdge = 6;

// ---- Themes ---------------------------------------------------------------------------------

enum class Scenery { Bush, Tree, Flowers, Pine, Lollipop, Mushroom, Rock, Cactus, Snowman };

struct Theme {
    Color grassLight, grassDark, patch;
    Color flower;
    Scenery a, b;
};

// Takes page numbers outside 0 to 11 too: the second modulo lifts a negative remainder, so -1
// gives 11 and 12 gives 0. The blend at the two outer seams asks for just these, which lets the
// last page shade into the first.
const Theme& theme(int page) {
    static const Theme themes[12] = {
        {rgb(150, 220, 90), rgb(96, 180, 70), rgb(180, 236, 120), rgb(255, 120, 170), Scenery::Bush, Scenery::Flowers},
        {rgb(168, 224, 96), rgb(116, 190, 74), rgb(210, 240, 150), rgb(255, 220, 70), Scenery::Flowers, Scenery::Tree},
        {rgb(130, 210, 120), rgb(80, 170, 100), rgb(170, 230, 160), rgb(120, 170, 255), Scenery::Tree, Scenery::Rock},
        {rgb(100, 180, 90), rgb(60, 140, 70), rgb(140, 200, 110), rgb(255, 90, 90), Scenery::Tree, Scenery::Mushroom},
        {rgb(255, 190, 214), rgb(236, 140, 186), rgb(255, 220, 236), rgb(255, 255, 255), Scenery::Lollipop, Scenery::Flowers},
        {rgb(232, 190, 100), rgb(210, 150, 70), rgb(246, 210, 140), rgb(230, 90, 40), Scenery::Tree, Scenery::Mushroom},
        {rgb(246, 216, 150), rgb(226, 186, 110), rgb(255, 232, 180), rgb(250, 130, 90), Scenery::Cactus, Scenery::Rock},
        {rgb(200, 150, 110), rgb(160, 110, 80), rgb(222, 180, 140), rgb(255, 210, 120), Scenery::Lollipop, Scenery::Rock},
        {rgb(240, 248, 255), rgb(206, 224, 246), rgb(255, 255, 255), rgb(130, 190, 255), Scenery::Pine, Scenery::Snowman},
        {rgb(214, 236, 250), rgb(170, 206, 240), rgb(236, 248, 255), rgb(160, 140, 255), Scenery::Pine, Scenery::Rock},
        {rgb(226, 206, 250), rgb(190, 164, 236), rgb(240, 228, 255), rgb(255, 170, 230), Scenery::Lollipop, Scenery::Flowers},
        {rgb(190, 170, 240), rgb(150, 120, 220), rgb(214, 196, 250), rgb(255, 236, 120), Scenery::Flowers, Scenery::Bush},
    };
    return themes[((page % 12) + 12) % 12];
}

// fmod keeps the sign of its argument, so a height below zero, as the picture under the first page
// has, needs one round added to land between 0 and kRound.
float wrapY(float y) {
    float w = std::fmod(y, kRound);
    return w < 0 ? w + kRound : w;
}

// Noise that repeats every round, so that page 12 meets page 1 again.
float roundNoise(float x, float y, unsigned seed, float scale, int octaves) {
    const float w = wrapY(y);
    const float a = fbm(x * scale, w * scale, seed, octaves);
    // Over the last 400 units of a round the value crosses over to noise sampled at w - kRound,
    // the stretch just below zero. At the top of the round that sample reaches height 0, where the
    // next round begins, so the two sides agree. Half way, at kRound - 200, both samples count
    // equally.
    const float t = smoothstep(kRound - 400, kRound, w);
    if (t <= 0) return a;
    return a + (fbm(x * scale, (w - kRound) * scale, seed, octaves) - a) * t;
}

// The theme blend at a height: a page's own look, shading into its neighbours' within 220
// units of each seam (half and half on the seam itself).
struct Blend {
    int page;
    int other;
    float t;  // share of `other`
};
// The neighbour's share ends at one half, so both sides of a seam arrive at the same even mix. For
// y = 1246 the page is 1 and inPage is 110; the smoothstep gives 0.5 and t is 0.25, a quarter of
// page 0. The floor, unlike a plain cast, also holds below zero: y = -10 belongs to page -1 with
// inPage 1126.
Blend blendAt(float y) {
    const int page = int(std::floor(y / kPageHeight));
    const float inPage = y - page * kPageHeight;
    if (inPage > kPageHeight - 220) return {page, page + 1, 0.5f * smoothstep(kPageHeight - 220, kPageHeight, inPage)};
    if (inPage < 220) return {page, page - 1, 0.5f * (1 - smoothstep(0, 220, inPage))};
    return {page, page, 0};
}
// The field comes as a member pointer, so grass, patches and flowers all shade over the same
// stretch by the same share.
Color themed(float y, Color Theme::*field) {
    const Blend b = blendAt(y);
    return mix(theme(b.page).*field, theme(b.other).*field, b.t);
}

// ---- The road -------------------------------------------------------------------------------

struct Segment {
    Vec2 a, b;
    float s0, s1;  // distance along the road at a and b
};

// The road through the button table, smoothed, over one round and a little of the rounds
// before and after it.
const std::vector<Segment>& road() {
    // Built on the first call and kept for the rest of the run, which is what lets segmentsNear
    // hand out pointers to the segments.
    static const std::vector<Segment> segments = [] {
        // Button i of an endless road: the row is i modulo the table size, lifted by whole rounds.
        // The division rounds down for negative i as well, so -1 is the last row one round lower
        // and -n is row 0 of that same lower round.
        auto point = [](int i) {
            const int n = lever_map::kTableRows;
            const int round = i >= 0 ? i / n : -((-i + n - 1) / n);
            const auto& row = lever_map::kLeverTable[((i % n) + n) % n];
            return Vec2{float(row.x), float(row.y) + float(round) * kRound};
        };
        std::vector<Vec2> dense;
        for (int i = -3; i < lever_map::kTableRows + 3; ++i) {
            const Vec2 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
            for (int k = 0; k < 14; ++k) {
                const float t = k / 14.0f, t2 = t * t, t3 = t2 * t;
                // A Catmull-Rom curve from p1 to p2, with p0 and p3 bending its ends. At t = 0 it
                // gives b exactly, so the road runs through the button positions themselves. t = 1
                // is left out because the next i starts there; including it would add a segment of
                // no length.
                auto cr = [&](float a, float b, float c, float d) {
                    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
                };
                dense.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
            }
        }
        std::vector<Segment> out;
        // The length is summed from the first extra button, three before row 0, and never
        // restarts. The sugar dots are spaced by it, so they stay evenly apart although the
        // segments differ in length.
        float s = 0;
        for (size_t i = 0; i + 1 < dense.size(); ++i) {
            const float len = std::hypot(dense[i + 1].x - dense[i].x, dense[i + 1].y - dense[i].y);
            out.push_back({dense[i], dense[i + 1], s, s + len});
            s += len;
        }
        return out;
    }();
    return segments;
}

// Distance to the road's centre line from a map point, and how far along the road the nearest
// point is; only segments near `y` are looked at (the caller passes those of its row).
struct RoadHit {
    float d = 1e9f;
    float s = 0;
};
// Projects p onto each segment, with h held to 0..1 so that past an end the end itself is the
// nearest point. hit.d is a squared distance until the root after the loop. With an empty list it
// comes out near 31623, far off the road, so callers need no special case. The lower bound on len2
// avoids dividing by zero when both ends coincide.
RoadHit nearestOnRoad(Vec2 p, const std::vector<const Segment*>& near) {
    RoadHit hit;
    for (const Segment* seg : near) {
        const float bx = seg->b.x - seg->a.x, by = seg->b.y - seg->a.y;
        const float len2 = std::max(bx * bx + by * by, 1e-6f);
        const float h = std::clamp(((p.x - seg->a.x) * bx + (p.y - seg->a.y) * by) / len2, 0.0f, 1.0f);
        const float dx = p.x - seg->a.x - bx * h, dy = p.y - seg->a.y - by * h;
        const float d2 = dx * dx + dy * dy;
        if (d2 < hit.d) {
            hit.d = d2;
            hit.s = seg->s0 + (seg->s1 - seg->s0) * h;
        }
    }
    hit.d = std::sqrt(hit.d);
    return hit;
}
// Looks at heights only: a segment counts when its own range, widened by `reach` at both ends,
// touches y0 to y1. A distance measured from the result is therefore dependable up to `reach`; a
// larger one only means "not near".
std::vector<const Segment*> segmentsNear(float y0, float y1, float reach) {
    std::vector<const Segment*> out;
    for (const Segment& seg : road()) {
        const float lo = std::min(seg.a.y, seg.b.y) - reach, hi = std::max(seg.a.y, seg.b.y) + reach;
        if (hi >= y0 && lo <= y1) out.push_back(&seg);
    }
    return out;
}

// ---- Ponds and scenery ----------------------------------------------------------------------

struct Pond {
    Vec2 at;
    float r;
};
// Ponds under the water animals, in every round near `y`.
std::vector<Pond> pondsNear(float y0, float y1) {
    std::vector<Pond> out;
    for (int round = -1; round <= int(y1 / kRound) + 1; ++round) {
        for (const auto& spot : lever_map::kDecorations) {
            if (!lever_map::livesInWater(spot.kind)) continue;
            const Vec2 at{float(spot.x), float(spot.y) + float(spot.page) * kPageHeight + float(round) * kRound};
            const float r = spot.kind == 6 ? 118.0f : spot.kind == 3 ? 80.0f : 92.0f;
            // The 60 units cover what is painted beyond the radius. The largest pond, 118, swells
            // by at most 11 percent to about 131, and its shore ends 14 further out.
            if (at.y + r + 60 >= y0 && at.y - r - 60 <= y1) out.push_back({at, r});
        }
    }
    return out;
}
// Negative in the water, positive outside. Stretching dy by 1.35 flattens the pond: a radius of
// 118 reaches about 87 up and down. The wobble uses whole multiples of the angle, 3 and 5, so the
// outline closes without a step where atan2 jumps from pi to -pi; the pond's position shifts the
// waves, so that ponds differ in shape.
float pondDistance(Vec2 p, const Pond& pond) {
    const float dx = p.x - pond.at.x, dy = (p.y - pond.at.y) * 1.35f;
    const float a = std::atan2(dy, dx);
    const float wobble = 1 + 0.07f * std::sin(a * 3 + pond.at.y * 0.01f) + 0.04f * std::sin(a * 5 + pond.at.x);
    return std::sqrt(dx * dx + dy * dy) - pond.r * wobble;
}

struct Thing {
    Vec2 at;
    Scenery kind;
    float size;
    unsigned seed;
};

// Mixes the cell's column and row only. Leaving the round out is what makes the same scenery come
// back every round. Unsigned arithmetic wraps, so the large products are well defined.
unsigned hashCell(int i, int j) {
    unsigned h = unsigned(i) * 73856093u ^ unsigned(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}
// Draw number k from a hash: ten bits starting at bit 5 * k, as a number from 0 to 1 with both
// ends possible. k must stay small; with a 32-bit unsigned, k = 7 would shift by 35, which is
// undefined.
float unit(unsigned h, int k) { return float((h >> (k * 5)) & 1023u) / 1023.0f; }

// Scenery on a jittered grid, kept off the road, the ponds, the buttons and the animals;
// repeated every round.
std::vector<Thing> sceneryNear(float y0, float y1) {
    // Position, kind and size come from the cell's hash, and the tests below depend on the map
    // alone. Two pages that both reach across a seam therefore choose the same things there, and
    // the halves they paint fit together.
    std::vector<Thing> out;
    constexpr float cell = 74;
    // Counts whole cells, so a remainder of less than 74 units at the top of a round gets no row
    // of its own.
    const int rows = int(kRound / cell);
    const std::vector<const Segment*> near = segmentsNear(y0 - 200, y1 + 200, 120);
    const std::vector<Pond> ponds = pondsNear(y0 - 200, y1 + 200);
    for (int round = int(std::floor(y0 / kRound)) - 1; round <= int(y1 / kRound) + 1; ++round) {
        for (int j = 0; j < rows; ++j) {
            const float cy = float(round) * kRound + (j + 0.5f) * cell;
            // The 120 units let in things that stand outside the area but reach into it, on top of
            // the jitter, which moves a thing up to about 30 units from its row.
            if (cy < y0 - 120 || cy > y1 + 120) continue;
            for (int i = 0; i < 9; ++i) {
                const unsigned h = hashCell(i, j);
                if (unit(h, 0) < 0.35f) continue;
                // In column 0 x falls between about -3 and 49, in column 8 between about 589 and
                // 641. The next test then drops those too near the sides.
                Vec2 at{(i + 0.15f + 0.7f * unit(h, 1)) * cell - 14, cy + (unit(h, 2) - 0.5f) * cell * 0.8f};
                if (at.x < 10 || at.x > 630) continue;
                // Measured from the centre line, so the middle of a thing stays at least 72 units
                // from it, 42 from the side of the road. The pond test asks for 34 from the water,
                // which is 20 beyond the shore.
                if (nearestOnRoad(at, near).d < kRoadHalf + 42) continue;
                bool clear = true;
                for (const Pond& pond : ponds) clear = clear && pondDistance(at, pond) > 34;
                auto farFrom = [&at](float x, float y, float distance) {
                    return (at.x - x) * (at.x - x) + (at.y - y) * (at.y - y) > distance * distance;
                };
                for (const auto& spot : lever_map::kDecorations) {
                    clear = clear && farFrom(float(spot.x), float(spot.y) + float(spot.page) * kPageHeight + float(round) * kRound, 95);
                }
                for (const auto& row : lever_map::kLeverTable) {
                    if (!clear) break;
                    clear = farFrom(float(row.x), float(row.y) + float(round) * kRound, 78);
                }
                if (!clear) continue;
                // The page is taken outright, without the blend the ground gets: kinds of scenery
                // change at the seam, while their flower colour still shades across it.
                const Theme& th = theme(int(std::floor(at.y / kPageHeight)));
                out.push_back({at, unit(h, 3) < 0.5f ? th.a : th.b, 0.75f + 0.5f * unit(h, 4), h});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Thing& a, const Thing& b) { return a.at.y > b.at.y; });  // far ones first
    return out;
}

// One piece of scenery as a picture of about 2 * r pixels square.
Canvas paintThing(const Thing& thing, float r, Color flower) {
    // All shapes are sized from r and placed around the middle, so one drawing serves every scale.
    // The canvas is wider than the 2 * r of the shapes, to leave room for the outline; r = 20
    // gives 52 pixels. Pixel y grows downwards, so subtracting from cy moves a part up.
    const int size = int(std::ceil(r * 2.6f));
    Canvas c(size, size);
    const float cx = size / 2.0f, cy = size / 2.0f;
    GlossStyle st;
    st.size = r;
    st.outline = 1.5f;
    st.shadow = 0;
    st.gloss = 0.25f;
    // A soft shadow on the ground under everything.
    c.fillSoft([=](Vec2 p) { return sdEllipse({p.x - cx, p.y - cy - r * 0.55f}, r * 0.75f, r * 0.25f); }, Color{0.1f, 0.15f, 0.05f, 0.25f}, r * 0.2f);
    switch (thing.kind) {
    case Scenery::Bush:
        for (int k = 0; k < 3; ++k) {
            const float ox = (k - 1) * r * 0.42f, oy = k == 1 ? -r * 0.2f : 0;
            glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - cx - ox, p.y - cy - oy}, r * 0.5f); }, rgb(70, 170, 70), rgb(20, 80, 30), st);
        }
        c.fill([=](Vec2 p) { return sdCircle({p.x - cx + r * 0.2f, p.y - cy + r * 0.1f}, r * 0.09f); }, flower);
        break;
    case Scenery::Tree:
        c.fill([=](Vec2 p) { return sdBox({p.x - cx, p.y - cy - r * 0.3f}, r * 0.12f, r * 0.38f, r * 0.05f); }, rgb(130, 80, 40));
        glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - cx, p.y - cy + r * 0.25f}, r * 0.62f); },
                   thing.seed % 3 == 0 ? rgb(240, 140, 50) : rgb(60, 160, 70), rgb(20, 70, 30), st);
        break;
    case Scenery::Pine:
        for (int k = 0; k < 3; ++k) {
            // Each tier starts 0.42 r below the last and is 0.75 r tall, so it covers the foot of
            // the tier above it. The snow ends 0.32 r below a tier's tip and is painted with that
            // tier, so the next one does not hide it.
            const float top = cy - r * 0.95f + k * r * 0.42f, base = top + r * 0.75f, half = r * (0.35f + 0.18f * k);
            glossyBody(c, [=](Vec2 p) {
                const Vec2 v[3] = {{cx, top}, {cx + half, base}, {cx - half, base}};
                return sdPolygon(p, v, 3);
            }, rgb(40, 130, 90), rgb(10, 60, 40), st);
            c.fill([=](Vec2 p) {
                const Vec2 v[3] = {{cx, top + 2}, {cx + half * 0.5f, top + r * 0.32f}, {cx - half * 0.5f, top + r * 0.32f}};
                return sdPolygon(p, v, 3);
            }, rgb(255, 255, 255, 0.9f));
        }
        break;
    case Scenery::Lollipop: {
        c.fill([=](Vec2 p) { return sdBox({p.x - cx, p.y - cy - r * 0.35f}, r * 0.06f, r * 0.45f, r * 0.04f); }, rgb(255, 250, 240));
        const Vec2 head{cx, cy - r * 0.25f};
        // Both calls must use the same index, from 1 to 6, or the outline would not belong to the
        // candy's colour.
        glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - head.x, p.y - head.y}, r * 0.5f); }, candyColor(int(thing.seed % 6) + 1),
                   candyDark(int(thing.seed % 6) + 1), st);
        c.fill([=](Vec2 p) {
            const float dx = p.x - head.x, dy = p.y - head.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dy, dx);
            // Bends the angle by the distance from the middle, which turns straight rays into a
            // swirl. The result is below zero, and so painted, where the sine's size is above 0.6.
            // Stopping at 0.46 r leaves a plain rim inside the head's 0.5 r.
            const float swirl = std::fabs(std::sin(a * 2 + d * 0.35f));
            return d < r * 0.46f ? 0.6f - swirl : 1.0f;
        }, Color{1, 1, 1, 0.55f});
        break;
    }
    case Scenery::Mushroom:
        c.fill([=](Vec2 p) { return sdBox({p.x - cx, p.y - cy - r * 0.2f}, r * 0.18f, r * 0.32f, r * 0.1f); }, rgb(255, 244, 224));
        glossyBody(c, [=](Vec2 p) {
            // The larger of two distances keeps only what lies in both shapes: the ellipse, cut
            // flat along its lower side.
            return std::max(sdEllipse({p.x - cx, p.y - cy + r * 0.1f}, r * 0.62f, r * 0.45f), p.y - (cy + r * 0.05f));
        }, rgb(230, 50, 50), rgb(110, 10, 10), st);
        for (int k = 0; k < 3; ++k)
            c.fill([=](Vec2 p) { return sdCircle({p.x - cx - (k - 1) * r * 0.3f, p.y - cy + r * (0.2f + (k % 2) * 0.15f)}, r * 0.09f); },
                   Color{1, 1, 1, 0.9f});
        break;
    case Scenery::Rock:
        glossyBody(c, [=](Vec2 p) { return sdEllipse({p.x - cx, p.y - cy - r * 0.1f}, r * 0.6f, r * 0.4f); }, rgb(170, 160, 170),
                   rgb(80, 70, 90), st);
        break;
    case Scenery::Cactus:
        glossyBody(c, [=](Vec2 p) {
            const float trunk = sdBox({p.x - cx, p.y - cy}, r * 0.18f, r * 0.7f, r * 0.18f);
            const float arm1 = sdBox({p.x - cx + r * 0.35f, p.y - cy + r * 0.05f}, r * 0.13f, r * 0.3f, r * 0.13f);
            const float arm2 = sdBox({p.x - cx - r * 0.35f, p.y - cy + r * 0.25f}, r * 0.13f, r * 0.25f, r * 0.13f);
            const float link = sdBox({p.x - cx, p.y - cy - r * 0.15f}, r * 0.4f, r * 0.1f, r * 0.08f);
            // The smaller distance joins the parts into one shape before painting, so a single
            // outline runs around the cactus and no lines cross where the arms meet the trunk.
            return std::min({trunk, arm1, arm2, link});
        }, rgb(90, 180, 90), rgb(30, 90, 40), st);
        c.fill([=](Vec2 p) { return sdCircle({p.x - cx, p.y - cy + r * 0.72f}, r * 0.12f); }, flower);
        break;
    case Scenery::Snowman:
        glossyBody(c, [=](Vec2 p) { return std::min(sdCircle({p.x - cx, p.y - cy - r * 0.25f}, r * 0.45f),
                                                     sdCircle({p.x - cx, p.y - cy + r * 0.4f}, r * 0.3f)); },
                   rgb(255, 255, 255), rgb(130, 150, 190), st);
        c.fill([=](Vec2 p) { return sdBox({p.x - cx - r * 0.12f, p.y - cy + r * 0.38f}, r * 0.14f, r * 0.04f, r * 0.02f); }, rgb(255, 130, 30));
        break;
    case Scenery::Flowers:
        for (int k = 0; k < 5; ++k) {
            // Five flowers a fifth of a turn apart on a flattened ring, turned as a whole by the
            // seed. Those with odd k take the theme's colour, which makes two coloured ones and
            // three white.
            const float a = float(k) * 1.256f + float(thing.seed % 7);
            const float fx = cx + std::cos(a) * r * 0.45f, fy = cy + std::sin(a) * r * 0.3f;
            for (int petal = 0; petal < 5; ++petal) {
                const float pa = petal * 1.2566f;
                c.fill([=](Vec2 p) { return sdCircle({p.x - fx - std::cos(pa) * r * 0.12f, p.y - fy - std::sin(pa) * r * 0.12f}, r * 0.1f); },
                       k % 2 ? flower : rgb(255, 255, 255));
            }
            c.fill([=](Vec2 p) { return sdCircle({p.x - fx, p.y - fy}, r * 0.07f); }, rgb(255, 210, 40));
        }
        break;
    }
    return c;
}

// ---- A piece of map -------------------------------------------------------------------------

// Paints the map from map height `yBottom` up to `yTop` into `c` (x over the whole 640),
// stretched by the page scales. `groundAlpha` < 1 fades the ground (for edges).
void paintMapArea(Canvas& c, float yBottom, float yTop) {
    const float w = float(c.width()), h = float(c.height());
    // Map units per pixel. A page of 448 by 795 gives about 1.4286 across and 1.43 up. Map heights
    // grow upwards and pixel rows downwards, hence the yTop - y in both conversions.
    const float sx = 640.0f / w, sy = (yTop - yBottom) / h;
    auto toMap = [=](Vec2 p) { return Vec2{p.x * sx, yTop - p.y * sy}; };
    auto toPixel = [=](Vec2 m) { return Vec2{m.x / sx, (yTop - m.y) / sy}; };
    const std::vector<const Segment*> near = segmentsNear(yBottom - 60, yTop + 60, kRoadHalf + 40);
    const std::vector<Pond> ponds = pondsNear(yBottom - 200, yTop + 200);
    // The road's segments near each row of pixels, so that a pixel looks at a handful only.
    std::vector<std::vector<const Segment*>> rows(size_t(c.height()));
    const float reach = kRoadHalf + 40;
    for (const Segment* seg : near) {
        const float lo = std::min(seg->a.y, seg->b.y) - reach, hi = std::max(seg->a.y, seg->b.y) + reach;
        // A row of pixels gets the segments that come within 70 units of its height. The road and
        // its shadow end 33 units from the centre line, so leaving out the others cannot change a
        // pixel. For a segment wholly above or below the picture, `last` ends up less than `first`
        // and the loop does nothing.
        const int first = std::max(0, int(std::floor((yTop - hi) / sy)));
        const int last = std::min(c.height() - 1, int(std::ceil((yTop - lo) / sy)));
        for (int row = first; row <= last; ++row) rows[size_t(row)].push_back(seg);
    }
    c.wash([&](Vec2 px) {
        const Vec2 m = toMap(px);
        // Ground: the theme's grass, patchy, with fine blades.
        const float n = roundNoise(m.x, m.y, 11, 0.006f, 4);
        const float fine = roundNoise(m.x, m.y, 23, 0.09f, 2);
        // The three noises use different seeds, so broad shading, patches and fine grain do not
        // line up. `ground` is kept apart from `col` because the road's shadow is made from it
        // further down.
        Color ground = mix(themed(m.y, &Theme::grassDark), themed(m.y, &Theme::grassLight), smoothstep(0.3f, 0.7f, n));
        const float patch = roundNoise(m.x + 300, m.y, 41, 0.012f, 3);
        ground = mix(ground, themed(m.y, &Theme::patch), smoothstep(0.62f, 0.72f, patch) * 0.6f);
        ground = scaled(ground, 0.95f + 0.1f * fine);
        Color col = ground;
        // Ponds: shore, water getting deeper towards the middle, a lit rim.
        for (const Pond& pond : ponds) {
            const float d = pondDistance(m, pond);
            // The shore fades in from 14 to 10 units outside the water and the water over its
            // first 3 units. The water is darkest from 0.7 of the radius inwards. Ripples follow
            // the shoreline because they run on d; only crests above 0.85 show, at a share of at
            // most 0.3.
            if (d < 14) {
                const float shore = clamp01((14 - d) / 4);
                col = mix(col, rgb(240, 220, 160), shore);
                if (d < 0) {
                    const float depth = clamp01(-d / (pond.r * 0.7f));
                    Color water = mix(rgb(120, 210, 250), rgb(40, 120, 220), depth);
                    const float ripple = 0.5f + 0.5f * std::sin((-d) * 0.25f + fine * 3);
                    water = mix(water, rgb(200, 240, 255), clamp01(ripple - 0.85f) * 2);
                    col = mix(col, water, clamp01(-d / 3));
                }
            }
        }
        // The road: a caramel band with a darker edge, sugar dots down its middle.
        const RoadHit hit = nearestOnRoad(m, rows[size_t(std::clamp(int(px.y), 0, c.height() - 1))]);
        // Negative on the road. Coming after the ponds, the road is painted over any shore it
        // crosses.
        const float edge = hit.d - kRoadHalf;
        if (edge < 3) {
            col = mix(col, scaled(ground, 0.7f), clamp01((3 - edge) / 3) * 0.6f);  // its shadow
        }
        if (edge < 0) {
            const float across = hit.d / kRoadHalf;
            Color stone = mix(rgb(255, 236, 196), rgb(240, 200, 150), across * across);
            stone = scaled(stone, 0.96f + 0.06f * fine);
            // The rim begins 6 units inside the side of the road and is full from 4 inside: at
            // hit.d = 24 it is 0, at 25 one half, at 26 it is 1.
            const float rim = clamp01((edge + kRoadEdge) / 2);
            stone = mix(stone, rgb(200, 140, 100), rim);
            col = mix(col, stone, clamp01(-edge));
            // One dot for every 46 units of road, centred at 23, 69 and so on. Distance along the
            // road counts half and distance across it counts in full, so the limit of 7 gives a
            // diamond 28 units long and 14 wide.
            const float dot = std::fabs(std::fmod(hit.s, 46.0f) - 23) * 0.5f + hit.d;
            if (dot < 7) col = mix(col, rgb(255, 150, 190), clamp01(7 - dot));
        }
        // Makes the pixel opaque whatever the mixes above did to the alpha.
        col.a = 1;
        return col;
    });
    // Scenery, back to front.
    for (const Thing& thing : sceneryNear(yBottom, yTop)) {
        // Converts from map units to pixels: a thing of size 1 on a page, where sy is 1.43, gets
        // an r of about 18. The lift of 0.3 r when drawing brings its foot closer to its map
        // point.
        const float r = 26 * thing.size / sy;
        const Vec2 at = toPixel(thing.at);
        if (at.y < -3 * r || at.y > h + 3 * r) continue;
        Canvas picture = paintThing(thing, r, themed(thing.at.y, &Theme::flower));
        c.draw(picture, at.x - picture.width() / 2.0f, at.y - picture.height() / 2.0f - r * 0.3f);
    }
}

void paintPage(Canvas& c, int page) {
    // `page` counts from 0. The middle of the picture, row 397.5, is set on the middle of the
    // page, 568 units up. With 795 rows the picture covers 1136.85 units, so it reaches about 0.4
    // past the page at both ends and neighbours overlap slightly.
    const float bottom = float(page) * kPageHeight + 568 - 397.5f * kScaleY;
    const float top = bottom + float(c.height()) * kScaleY;
    paintMapArea(c, bottom, top);
}

// Below the first page: the road's start among flowers, fading to rich soil.
void paintBottom(Canvas& c) {
    const float h = float(c.height());
    Canvas area(c.width(), c.height());
    // One map unit for each pixel row, ending 4 units above zero so that the top rows show the
    // same ground as the foot of the first page. The heights below zero rely on the wrapping in
    // wrapY, blendAt and road().
    paintMapArea(area, -h + 4, 4);
    c.draw(area, 0, 0);
    c.wash([h](Vec2 p) { return Color{0.35f, 0.2f, 0.12f, smoothstep(h * 0.45f, h, p.y) * 0.75f}; });
    // A candy arch over the road where the journey starts.
    const float x = 640 * 0.21f, y = h * 0.35f;
    for (int side : {-1, 1}) {
        c.fill([=](Vec2 p) { return sdBox({p.x - x - side * 46.0f, p.y - y - 30}, 7, 44, 4); }, [=](Vec2 p, float) {
            return std::fmod(p.y + p.x * 0.5f, 18.0f) < 9 ? rgb(255, 255, 255) : rgb(236, 60, 100);
        });
    }
    // A ring 14 pixels thick, cut to its upper half: below y - 8 each pixel adds 10 to the
    // distance and pushes it out of the shape. The posts reach up to y - 14, so the arc rests on
    // them without a gap.
    c.fill([=](Vec2 p) { return std::fabs(sdCircle({p.x - x, p.y - y + 10}, 46)) - 7 + std::max(0.0f, p.y - (y - 8)) * 10; },
           [=](Vec2 p, float) { return std::fmod(std::atan2(p.y - y, p.x - x) * 20 + 40, 2.0f) < 1 ? rgb(255, 255, 255) : rgb(236, 60, 100); });
}

// Above the last page: a bank of clouds with a rainbow and a sign for the levels to come.
void paintTop(Canvas& c, int language) {
    const float w = float(c.width()), h = float(c.height());
    // A sky over the whole picture: its lower edge meets the last page, whatever page that is.
    c.wash([h](Vec2 p) { return mix(rgb(150, 206, 255), rgb(232, 244, 255), clamp01(p.y / h)); });
    // The rainbow behind.
    const Color bands[6] = {rgb(255, 90, 90), rgb(255, 170, 60), rgb(255, 230, 80), rgb(120, 210, 90), rgb(90, 170, 250), rgb(170, 110, 240)};
    for (int k = 0; k < 6; ++k) {
        // Bands are 16 pixels thick and their radii 16 apart, from 300 down to 220, so they touch
        // without overlapping; an overlap would show, as they are partly transparent.
        const float r = 300 - k * 16.0f;
        c.fill([=](Vec2 p) { return std::fabs(sdCircle({p.x - w / 2, p.y - h * 0.75f}, r)) - 8; }, withAlpha(bands[k], 0.7f));
    }
    // Clouds: many soft white circles, denser towards the top, the bottom edge fluffy.
    for (int k = 0; k < 40; ++k) {
        // Places and sizes come from noise at points given by k, with a seed of their own for x, y
        // and radius, so the layout does not depend on the language.
        const float x = valueNoise(float(k) * 1.7f, 0.3f, 5) * w;
        const float y = h * (0.05f + 0.6f * valueNoise(0.7f, float(k) * 1.3f, 9));
        const float r = 50 + 60 * valueNoise(float(k), float(k) * 0.5f, 13);
        c.fill([=](Vec2 p) { return sdCircle({p.x - x, p.y - y}, r); }, [=](Vec2 p, float) {
            return mix(rgb(255, 255, 255), rgb(226, 226, 250), clamp01((p.y - y + r) / (2 * r)));
        });
    }
    // The lowest clouds sit on the edge where the page begins.
    for (int k = 0; k < 11; ++k) {
        // Circles of radius 50 set 64 apart overlap, which closes the lower edge from side to
        // side. The row after this one is painted later and higher, and so lies in front of it.
        const float x = k * 64.0f + 10, y = h - 20 + 14 * std::sin(k * 1.7f);
        c.fill([=](Vec2 p) { return sdCircle({p.x - x, p.y - y}, 50); }, [=](Vec2 p, float) {
            return mix(rgb(255, 255, 255), rgb(226, 230, 250), clamp01((p.y - y + 50) / 100));
        });
    }
    for (int k = 0; k < 9; ++k) {
        const float x = k * 80.0f + 20, y = h * 0.72f + 20 * std::sin(k * 1.3f);
        c.fill([=](Vec2 p) { return sdCircle({p.x - x, p.y - y}, 62); }, [=](Vec2 p, float) {
            return mix(rgb(255, 255, 255), rgb(220, 222, 248), clamp01((p.y - y + 62) / 124));
        });
    }
    // The sign, on the lowest clouds so it shows at the top of the map.
    const float sy = h - 95;
    Sdf board = [=](Vec2 p) { return sdBox({p.x - w / 2, p.y - sy}, 220, 46, 20); };
    dropShadow(c, board, 0, 4, 6, 0.35f);
    c.fill(board, rgb(150, 60, 110));
    c.fill(grown(board, -5), [=](Vec2 p, float) { return mix(rgb(255, 236, 246), rgb(255, 206, 228), clamp01((p.y - sy + 46) / 92)); });
    TextStyle st;
    st.size = language == 1 ? 36 : 34;
    st.top = rgb(255, 120, 170);
    st.bottom = rgb(200, 50, 120);
    st.outline = rgb(255, 255, 255);
    st.outlineWidth = 3;
    drawText(c, language == 1 ? "更多关卡 敬请期待" : "More levels soon!", w / 2, sy, st, 420);
}

// ---- The pieces on the map ------------------------------------------------------------------

void paintLevelButton(Canvas& c, bool open, bool boss) {
    // Everything scales with the shorter side, so a boss button is larger only through its larger
    // picture. At 124 pixels r is 49.6 and the horn tips, 1.15 r above the middle and rounded by
    // 2, end about 1 pixel below the top edge. Horns are painted first so that the disc hides
    // their roots.
    const float w = float(c.width()), h = float(c.height());
    const Vec2 ctr{w / 2, h / 2 - 2};
    const float r = std::min(w, h) * 0.4f;
    Sdf disc = [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); };
    if (boss) {
        // Two little horns above a bigger, darker sweet.
        for (int side : {-1, 1}) {
            Sdf horn = [=](Vec2 p) {
                const Vec2 v[3] = {{ctr.x + side * r * 0.35f, ctr.y - r * 0.7f}, {ctr.x + side * r * 0.95f, ctr.y - r * 1.15f},
                                   {ctr.x + side * r * 0.75f, ctr.y - r * 0.45f}};
                return sdPolygon(p, v, 3) - 2;
            };
            GlossStyle hs;
            hs.size = r * 0.3f;
            hs.outline = 2;
            hs.shadow = 0.2f;
            glossyBody(c, horn, open ? rgb(255, 220, 120) : rgb(200, 200, 210), open ? rgb(140, 80, 0) : rgb(90, 90, 100), hs);
        }
    }
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    st.shadow = 0.4f;
    st.gloss = 0.7f;
    // Being locked wins over being a boss: both locked kinds are grey and carry the lock, and only
    // the horns and the larger picture tell them apart.
    const Color base = !open ? rgb(176, 170, 190) : boss ? rgb(150, 60, 210) : rgb(255, 96, 150);
    const Color dark = !open ? rgb(90, 84, 104) : boss ? rgb(60, 10, 100) : rgb(140, 20, 70);
    glossyBody(c, disc, rgb(255, 250, 244), darker(dark, 0.1f), st);
    // The coloured disc is 13 percent of r smaller than the cream one, whose rest forms the rim.
    // It has no shadow of its own, as that would fall on the rim.
    GlossStyle inner = st;
    inner.shadow = 0;
    inner.outline = 1.5f;
    inner.size = r * 0.84f;
    glossyBody(c, grown(disc, -r * 0.13f), base, dark, inner);
    if (!open) {
        drawIcon(c, Icon::Lock, {ctr.x, ctr.y - r * 0.22f}, r * 0.32f, rgb(250, 248, 255, 0.95f));
    } else if (boss) {
        drawIcon(c, Icon::Crown, {ctr.x, ctr.y - r * 0.3f}, r * 0.3f, rgb(255, 214, 60));
    }
}

void paintStarRow(Canvas& c, int stars) {
    const float w = float(c.width()), h = float(c.height());
    for (int k = 0; k < 3; ++k) {
        // In a picture of 120 by 48 the stars stand at x = 24, 60 and 96. The middle one is higher
        // and larger, and the outer two lean 14 degrees in opposite directions. A count of 0 or
        // less leaves all three empty, 3 or more fills them all.
        const float x = w * (0.2f + 0.3f * k), y = h * (k == 1 ? 0.42f : 0.56f);
        const float r = h * (k == 1 ? 0.42f : 0.36f);
        Sdf star = turned({x, y}, (k - 1) * 14.0f, [r](Vec2 p) { return sdStar5(p, r, 0.5f) - r * 0.06f; });
        if (k < stars) {
            GlossStyle st;
            st.size = r;
            st.outline = 1.8f;
            st.shadow = 0.35f;
            glossyBody(c, star, rgb(255, 210, 30), rgb(150, 70, 0), st);
        } else {
            c.fill(star, rgb(110, 80, 110, 0.75f));
            c.fill(grown(star, -2.5f), rgb(230, 220, 236, 0.9f));
        }
    }
}

// The marker: a pin holding the cat's face, pointing at the newest open level.
void paintMarker(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The width sets the height of the centre as well, so the round head sits at the top and the
    // remaining height goes to the point. The picture has to be taller than wide for the tip, at h
    // - 3, to come out below the head.
    const Vec2 ctr{w / 2, w / 2};
    const float r = w * 0.44f;
    Sdf pin = unite([=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); }, [=](Vec2 p) {
        // The upper corners lie about 0.85 r from the centre, inside the head, so the point grows
        // out of it without a visible joint.
        const Vec2 v[3] = {{ctr.x - r * 0.6f, ctr.y + r * 0.6f}, {ctr.x + r * 0.6f, ctr.y + r * 0.6f}, {ctr.x, h - 3}};
        return sdPolygon(p, v, 3);
    });
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    st.shadow = 0.4f;
    glossyBody(c, pin, rgb(255, 120, 40), rgb(130, 40, 0), st);
    // The cat: a cream face with ears, eyes and a smile.
    const float f = r * 0.68f;
    Sdf face = unite([=](Vec2 p) { return sdEllipse({p.x - ctr.x, p.y - ctr.y - f * 0.08f}, f, f * 0.86f); },
                     unite([=](Vec2 p) {
                               const Vec2 v[3] = {{ctr.x - f * 0.95f, ctr.y - f * 0.2f}, {ctr.x - f * 0.75f, ctr.y - f * 1.1f}, {ctr.x - f * 0.15f, ctr.y - f * 0.7f}};
                               return sdPolygon(p, v, 3);
                           },
                           [=](Vec2 p) {
                               const Vec2 v[3] = {{ctr.x + f * 0.95f, ctr.y - f * 0.2f}, {ctr.x + f * 0.75f, ctr.y - f * 1.1f}, {ctr.x + f * 0.15f, ctr.y - f * 0.7f}};
                               return sdPolygon(p, v, 3);
                           }));
    // Face and ears are one shape, filled dark and then filled again 2 pixels smaller, which
    // leaves an even line around the whole.
    c.fill(face, rgb(110, 60, 40));
    c.fill(grown(face, -2), rgb(255, 236, 210));
    for (int side : {-1, 1}) {
        c.fill([=](Vec2 p) { return sdEllipse({p.x - ctr.x - side * f * 0.38f, p.y - ctr.y + f * 0.05f}, f * 0.12f, f * 0.18f); }, rgb(60, 30, 40));
        c.fill([=](Vec2 p) { return sdCircle({p.x - ctr.x - side * f * 0.34f, p.y - ctr.y + f * 0.12f}, f * 0.05f); }, rgb(255, 255, 255));
        c.fill([=](Vec2 p) { return sdCircle({p.x - ctr.x - side * f * 0.6f, p.y - ctr.y - f * 0.28f}, f * 0.12f); }, rgb(255, 160, 170, 0.7f));
    }
    // A thin ring with its upper half removed: above the ring's centre each pixel adds 5 to the
    // distance, so only the smile remains.
    c.fill([=](Vec2 p) { return std::fabs(sdCircle({p.x - ctr.x, p.y - ctr.y - f * 0.2f}, f * 0.2f)) - 1.2f + std::max(0.0f, ctr.y + f * 0.2f - p.y) * 5; },
           rgb(120, 50, 50));
}

void paintCloud(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    const float puffs[5][3] = {{0.22f, 0.62f, 0.2f}, {0.4f, 0.45f, 0.27f}, {0.6f, 0.42f, 0.3f}, {0.78f, 0.6f, 0.2f}, {0.5f, 0.66f, 0.24f}};
    // The puffs are joined before the fill so that the 0.92 alpha is laid down once; separate
    // fills would show darker or denser patches where they overlap. Their radii follow the height
    // alone, which keeps them round in a picture of any proportions.
    Sdf cloud = [=](Vec2 p) {
        float d = 1e9f;
        for (const auto& pf : puffs) d = std::min(d, sdCircle({p.x - w * pf[0], p.y - h * pf[1]}, h * pf[2] * 1.6f));
        return d;
    };
    c.fill(cloud, [=](Vec2 p, float) { return withAlpha(mix(rgb(255, 255, 255), rgb(222, 226, 250), clamp01(p.y / h)), 0.92f); });
}

// The gate bubble: a shiny soap bubble on a little stem, its round part holding the icon.
void paintBubble(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The ball hangs a fixed 52 pixels above the lower edge, whatever the height. The tail ends at
    // h - 2, so it shows only while r is below 50, a width of up to about 111.
    const Vec2 ctr{w / 2, h - 52};
    const float r = w * 0.45f;
    Sdf ball = [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); };
    Sdf tail = [=](Vec2 p) {
        const Vec2 v[3] = {{ctr.x - r * 0.3f, ctr.y + r * 0.8f}, {ctr.x + r * 0.3f, ctr.y + r * 0.8f}, {ctr.x, h - 2}};
        return sdPolygon(p, v, 3);
    };
    c.fill(unite(ball, tail), rgb(255, 255, 255, 0.95f));
    // The nearly opaque white shape shows as a rim of 2.5 pixels, and through this translucent
    // layer as a milky tint. The thin pink ring follows the ball only, not the tail.
    c.fill(grown(unite(ball, tail), -2.5f), [=](Vec2 p, float) {
        const float t = clamp01((p.y - ctr.y + r) / (2 * r));
        return withAlpha(mix(rgb(236, 250, 255), rgb(200, 230, 255), t), 0.8f);
    });
    c.fill(ring(grown(ball, -5), 1.5f), rgb(255, 180, 230, 0.6f));
    sparkle(c, {ctr.x - r * 0.45f, ctr.y - r * 0.45f}, r * 0.3f, 0.95f);
}

}  // namespace

void addMapPainters(PainterTable& t) {
    // File names count pages from 1 and paintPage from 0. The page is captured by value because
    // the painter runs after the loop has moved on.
    for (int page = 1; page <= 12; ++page) {
        char name[40];
        std::snprintf(name, sizeof name, "GUI/lever/choose_bg%d.png", page);
        t[name] = [page](Canvas& c) { paintPage(c, page - 1); };
    }
    t["GUI/lever/choose_bg_bottom.png"] = paintBottom;
    t["GUI/lever/choose_bg_top_0.png"] = [](Canvas& c) { paintTop(c, 0); };
    t["GUI/lever/choose_bg_top_1.png"] = [](Canvas& c) { paintTop(c, 1); };
    t["GUI/lever/chooselayer_photo.png"] = paintMarker;
    t["GUI/lever/lever_yun.png"] = paintCloud;
    t["GUI/unlock/GK_qp.png"] = paintBubble;
}

// An unknown name returns false with `out` and `frames` untouched. Otherwise `frames` is replaced
// by rectangles in pixels of `out`, in the order of the table.
bool paintSheet(const std::string& plistName, Canvas& out, std::vector<SheetFrame>& frames) {
    if (plistName != "GUI/lever/chooselayer_ele.plist") {
        return false;
    }
    // Buttons, boss buttons and the three star rows, each in its own rectangle.
    struct Piece {
        const char* name;
        int x, y, w, h;
        std::function<void(Canvas&)> paint;
    };
    // Neighbours are 4 pixels apart. The rectangles reach x = 252 and y = 336, so `out` must be at
    // least that large to hold them all.
    const Piece pieces[] = {
        {"choose_button.png", 0, 0, 104, 104, [](Canvas& c) { paintLevelButton(c, true, false); }},
        {"choose_button_un.png", 108, 0, 104, 104, [](Canvas& c) { paintLevelButton(c, false, false); }},
        {"choose_button_boss.png", 0, 108, 124, 124, [](Canvas& c) { paintLevelButton(c, true, true); }},
        {"choose_button_un_boss.png", 128, 108, 124, 124, [](Canvas& c) { paintLevelButton(c, false, true); }},
        {"level_star_1.png", 0, 236, 120, 48, [](Canvas& c) { paintStarRow(c, 1); }},
        {"level_star_2.png", 124, 236, 120, 48, [](Canvas& c) { paintStarRow(c, 2); }},
        {"level_star_3.png", 0, 288, 120, 48, [](Canvas& c) { paintStarRow(c, 3); }},
    };
    frames.clear();
    for (const Piece& piece : pieces) {
        // The painters place everything by the size of their canvas, so each piece needs one of
        // its own; this also keeps shadows and outlines from running into the next rectangle.
        Canvas c(piece.w, piece.h);
        piece.paint(c);
        out.draw(c, float(piece.x), float(piece.y));
        frames.push_back({piece.name, piece.x, piece.y, piece.w, piece.h});
    }
    return true;
}

}  // namespace content
