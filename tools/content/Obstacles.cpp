// Ice, stones, ghosts, cannons and ropes.
#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"

namespace content {

namespace {

// Draws obstacle pictures from signed distance shapes, negative inside, with y growing downwards.
// Each painter takes its centre and a base size from the canvas, builds its silhouettes as
// fractions of that size, and then lays fills from back to front, so the order of the calls is the
// stacking order. Arguments such as the hits left or the damage choose a variant of the same
// drawing. Ghost, cannon and rope hand their solid parts to glossyBody, while ice and stone shade
// themselves. Nothing is kept between calls, so the same canvas size and arguments give the same
// picture.
Vec2 centreOf(const Canvas& c) {
    return {c.width() * 0.5f, c.height() * 0.5f};
}

// A crack: a jagged polyline drawn dark with a light lip below it.
void crack(Canvas& c, const std::vector<Vec2>& pts, float width, const Sdf& inside) {
    // The distance to the nearest segment, each one thinner than the last: with five points the
    // widths are 1, 0.88, 0.76 and 0.64 of `width`. Fewer than two points leave 1e9, which is
    // outside everywhere, so nothing is drawn.
    Sdf line = [pts, width](Vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float w = width * (1.0f - 0.6f * float(i) / float(pts.size()));
            d = std::min(d, sdSegment(p, pts[i], pts[i + 1], w));
        }
        return d;
    };
    // The lip goes first: the dark line then covers all but a sliver at its lower right, which
    // reads as a lit edge. Clipping both to `inside` keeps the crack off the outline.
    c.fill(intersect(shifted(line, 0.6f, 0.9f), inside), Color{1, 1, 1, 0.35f});
    c.fill(intersect(line, inside), Color{0.12f, 0.10f, 0.16f, 0.85f});
}

}  // namespace

void paintIce(Canvas& c) {
    Vec2 ctr = centreOf(c);
    // Half the shorter side less one pixel, so a 64 pixel canvas gives h = 31 and leaves a margin
    // for the soft edge.
    float h = std::min(c.width(), c.height()) * 0.5f - 1.0f;
    Sdf block = at(ctr, [h](Vec2 p) { return sdBox(p, h, h, h * 0.22f); });
    // Clear blue body, frosted towards the rim, so the candy shows through.
    c.fill(block, [&](Vec2 p, float d) {
        // `rim` is 1 at the edge and falls to 0 at 0.35h inside. Before the frost is added, alpha
        // is therefore 0.75 at the edge and 0.30 in the middle.
        float rim = 1 - clamp01(-d / (h * 0.35f));
        float t = clamp01((p.y - ctr.y + h) / (2 * h));
        Color col = mix(rgb(210, 245, 255), rgb(120, 200, 245), t);
        float frost = fbm(p.x * 0.12f, p.y * 0.12f, 7) * 0.25f;
        return withAlpha(col, 0.30f + 0.45f * rim * rim + frost);
    });
    // A bright bevel along the top and left, a darker one along the bottom right.
    c.fill(ring(block, 2.2f), [&](Vec2 p, float) {
        // The sign of k splits the ring along the diagonal from lower left to upper right:
        // negative is the lit upper left half.
        float k = ((p.x - ctr.x) + (p.y - ctr.y)) / (2 * h);
        return k < 0 ? Color{1, 1, 1, 0.9f} : withAlpha(rgb(70, 150, 210), 0.85f);
    });
    c.fill(ring(grown(block, -2.2f), 1.0f), Color{1, 1, 1, 0.35f});
    // Diagonal streaks of reflected light.
    Sdf inside = grown(block, -3.0f);
    // u is constant along lines rising to the right, so this band covers u from -0.71h to -0.39h.
    // `inside` stops it short of the bevel.
    c.fill(intersect(inside, [&](Vec2 p) {
               float u = (p.x - ctr.x) + (p.y - ctr.y);
               return std::fabs(u + h * 0.55f) - h * 0.16f;
           }),
           Color{1, 1, 1, 0.35f});
    // A thinner, fainter band beside the first, from u = -0.10h to 0.
    c.fill(intersect(inside, [&](Vec2 p) {
               float u = (p.x - ctr.x) + (p.y - ctr.y);
               return std::fabs(u + h * 0.05f) - h * 0.05f;
           }),
           Color{1, 1, 1, 0.28f});
    auto P = [&](float x, float y) { return Vec2{ctr.x + x * h, ctr.y + y * h}; };
    // Three hairlines meeting at (0.52, 0.45) form a forked scratch. Move that point in all three
    // segments together, or the fork comes apart.
    c.fill(intersect(inside, [&](Vec2 p) {
               return std::min(sdSegment(p, P(0.35f, 0.95f), P(0.52f, 0.45f), 0.55f),
                               std::min(sdSegment(p, P(0.52f, 0.45f), P(0.92f, 0.30f), 0.55f),
                                        sdSegment(p, P(0.52f, 0.45f), P(0.58f, 0.05f), 0.45f)));
           }),
           Color{1, 1, 1, 0.75f});
    sparkle(c, P(-0.62f, -0.62f), h * 0.26f, 1.0f);
}

// Three looks come from `hitsLeft`: 3 or more is whole, 2 is cracked, and 1 or less is crumbling.
// The tests are ranges, so 0 paints like 1 and 5 like 3.
void paintStone(Canvas& c, int hitsLeft) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.44f;
    unsigned seed = 11;
    // A boulder of candy rock: a lumpy rounded block.
    Sdf rock = [ctr, r, seed](Vec2 p) {
        float dx = p.x - ctr.x, dy = p.y - ctr.y;
        float a = std::atan2(dy, dx);
        // The noise is read by angle, not position, so it pushes the outline in and out around the
        // centre. The fixed seed gives each damage state the same boulder, and the picture doesn't
        // change shape between hits.
        float lump = (valueNoise(a * 1.6f + 10, 0.5f, seed) - 0.5f) * r * 0.16f;
        return sdBox({dx, dy}, r * 0.92f, r * 0.86f, r * 0.45f) + lump;
    };
    if (hitsLeft <= 1) {
        // Crumbling: chunks are gone from two corners.
        Sdf bite1 = at({ctr.x + r * 0.95f, ctr.y - r * 0.85f}, [r](Vec2 p) { return sdCircle(p, r * 0.55f); });
        Sdf bite2 = at({ctr.x - r * 1.0f, ctr.y + r * 0.9f}, [r](Vec2 p) { return sdCircle(p, r * 0.45f); });
        // The bites must be cut before the shadow, outline and body are derived from `rock`, so
        // that all of them follow the broken edge.
        rock = subtract(subtract(rock, bite1), bite2);
    }
    Color base = hitsLeft >= 3 ? rgb(150, 140, 170) : (hitsLeft == 2 ? rgb(140, 128, 160) : rgb(128, 114, 146));
    dropShadow(c, rock, r * 0.04f, r * 0.1f, r * 0.16f, 0.45f);
    // The dark shape shows as a two pixel outline once the body, shrunk by 2, is painted over it.
    c.fill(rock, rgb(44, 36, 58));
    Sdf body = grown(rock, -2.0f);
    c.fill(body, [&](Vec2 p, float d) {
        const float e = 0.7f;
        // Central differences give the direction in which the distance grows, which points out of
        // the rock. Dividing by the length makes the step size irrelevant, and the small term
        // avoids a division by zero where the field is flat.
        float gx = body({p.x + e, p.y}) - body({p.x - e, p.y});
        float gy = body({p.x, p.y + e}) - body({p.x, p.y - e});
        float gl = std::sqrt(gx * gx + gy * gy) + 1e-5f;
        float s = clamp01(-d / (r * 0.35f));
        float facing = -(gx * -0.55f + gy * -0.8f) / gl;
        // Light comes from the upper left and matters near the rim, where s is 0. A top edge with
        // gradient (0, -1) gets 0.78 + 0.32 * 0.8 = 1.04, a bottom edge 0.52, and the deep
        // interior 0.90.
        float lightK = 0.78f + 0.32f * (1 - s) * -facing + 0.12f * s;
        float grain = fbm(p.x * 0.22f, p.y * 0.22f, seed + 3);
        float speck = valueNoise(p.x * 0.9f, p.y * 0.9f, seed + 9) > 0.86f ? 0.82f : 1.0f;
        Color col = scaled(base, lightK * (0.82f + 0.36f * grain) * speck);
        float t = clamp01((p.y - ctr.y + r) / (2 * r));
        col = mix(col, darker(col, 0.25f), t * 0.6f);
        col.a = 1;
        return col;
    });
    // Candy flecks set in the rock.
    const Vec2 flecks[] = {{-0.45f, 0.30f}, {0.40f, 0.42f}, {0.10f, -0.35f}, {-0.20f, 0.62f}, {0.55f, -0.05f}};
    const int fleckColors[] = {2, 3, 5, 1, 4};
    for (int i = 0; i < 5; ++i) {
        // The crumbling stone loses flecks 1 and 3 and keeps 0, 2 and 4.
        if (hitsLeft <= 1 && i % 2 == 1) {
            continue;
        }
        Vec2 f{ctr.x + flecks[i].x * r, ctr.y + flecks[i].y * r};
        // Clipping to `body` cuts a fleck where the rock under it has been bitten away.
        Sdf dot = intersect(body, at(f, [r](Vec2 p) { return sdEllipse(p, r * 0.09f, r * 0.06f); }));
        c.fill(dot, lighter(candyColor(fleckColors[i]), 0.2f));
    }
    // Top highlight.
    Sdf top = intersect(grown(body, -r * 0.12f), [ctr, r](Vec2 p) { return p.y - (ctr.y - r * 0.35f); });
    c.fill(top, [ctr, r](Vec2 p, float) {
        // The fade reaches zero at 0.35r above the centre, exactly where `top` is cut off, so the
        // highlight has no hard lower edge.
        float t = clamp01((p.y - (ctr.y - r)) / (r * 0.65f));
        return Color{1, 1, 1, 0.35f * (1 - t)};
    });
    auto P = [&](float x, float y) { return Vec2{ctr.x + x * r, ctr.y + y * r}; };
    if (hitsLeft <= 2) {
        crack(c, {P(-0.2f, -0.9f), P(-0.05f, -0.45f), P(-0.25f, -0.1f), P(0.05f, 0.25f), P(-0.05f, 0.6f)}, r * 0.07f, body);
        // The branch starts on the third point of the main crack, so the two join.
        crack(c, {P(-0.25f, -0.1f), P(-0.65f, 0.05f), P(-0.85f, -0.1f)}, r * 0.05f, body);
    }
    if (hitsLeft <= 1) {
        // This crack runs in from the right edge and ends on the fourth point of the main crack.
        // The next one climbs from the bottom and ends on this one's middle point.
        crack(c, {P(0.9f, 0.2f), P(0.45f, 0.1f), P(0.05f, 0.25f)}, r * 0.06f, body);
        crack(c, {P(0.3f, 0.9f), P(0.2f, 0.55f), P(0.45f, 0.1f)}, r * 0.05f, body);
    }
}

void paintStoneChip(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.42f;
    Sdf chip = [ctr, r](Vec2 p) {
        // Corners in order around the chip, relative to its centre. They are uneven so that it
        // looks broken off rather than cut.
        Vec2 v[5] = {{-r, -r * 0.2f}, {-r * 0.2f, -r}, {r * 0.9f, -r * 0.4f}, {r * 0.6f, r * 0.8f}, {-r * 0.6f, r * 0.7f}};
        return sdPolygon({p.x - ctr.x, p.y - ctr.y}, v, 5);
    };
    c.fill(chip, rgb(44, 36, 58));
    c.fill(grown(chip, -1.2f), [ctr, r](Vec2 p, float) {
        float t = clamp01((p.y - ctr.y + r) / (2 * r));
        return mix(rgb(190, 180, 205), rgb(110, 98, 130), t);
    });
}

// `recipe` is a candy colour from 1 to 6 and sets both the body tint and the badge. Other values
// fall back to the palette's grey and a ball. `fainted` changes the face but not the body.
void paintGhost(Canvas& c, int recipe, bool fainted) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.42f;
    Color base = lighter(candyColor(recipe), 0.35f);
    Color dark = candyDark(recipe);
    // A round-headed little ghost with a wavy hem.
    Sdf head = at({ctr.x, ctr.y - r * 0.12f}, [r](Vec2 p) { return sdCircle(p, r * 0.78f); });
    Sdf skirt = at({ctr.x, ctr.y + r * 0.35f}, [r](Vec2 p) { return sdBox(p, r * 0.78f, r * 0.45f, r * 0.05f); });
    Sdf hem = [ctr, r](Vec2 p) {
        // Three scallops along the bottom edge.
        float x = (p.x - ctr.x) / (r * 0.52f);
        // The cut line swings between 0.62r and 0.82r below the centre and is lowest in the
        // middle. The skirt ends at 0.80r, so it slightly flattens the middle scallop.
        float wave = std::cos(x * 3.14159f) * r * 0.10f;
        return (p.y - (ctr.y + r * 0.72f + wave));
    };
    Sdf body = intersect(unite(head, skirt), hem);
    Sdf arms = unite(at({ctr.x - r * 0.80f, ctr.y + r * 0.18f}, [r](Vec2 p) { return sdEllipse(p, r * 0.18f, r * 0.12f); }),
                     at({ctr.x + r * 0.80f, ctr.y + r * 0.18f}, [r](Vec2 p) { return sdEllipse(p, r * 0.18f, r * 0.12f); }));
    // The arms are joined before glossyBody runs, so one outline and one shadow go round the whole
    // figure without a seam at the shoulders.
    body = unite(body, arms);
    GlossStyle st;
    st.size = r;
    st.outline = 2.0f;
    st.shadow = 0.35f;
    st.gloss = 0.6f;
    glossyBody(c, body, base, dark, st);
    // Belly badge: the shape and colour of the candy it eats.
    Sdf badge = candyShape(recipe, {ctr.x, ctr.y + r * 0.50f}, r * 0.22f);
    c.fill(grown(badge, 1.5f), Color{1, 1, 1, 0.95f});
    c.fill(badge, candyColor(recipe));
    // Eyes.
    float ey = ctr.y - r * 0.18f;
    for (float side : {-1.0f, 1.0f}) {
        Vec2 e{ctr.x + side * r * 0.30f, ey};
        if (fainted) {
            // Swirly crosses.
            Sdf x1 = [e, r](Vec2 p) { return sdSegment(p, {e.x - r * 0.13f, e.y - r * 0.13f}, {e.x + r * 0.13f, e.y + r * 0.13f}, r * 0.05f); };
            Sdf x2 = [e, r](Vec2 p) { return sdSegment(p, {e.x - r * 0.13f, e.y + r * 0.13f}, {e.x + r * 0.13f, e.y - r * 0.13f}, r * 0.05f); };
            c.fill(unite(x1, x2), rgb(40, 20, 50));
        } else {
            Sdf white = at(e, [r](Vec2 p) { return sdEllipse(p, r * 0.17f, r * 0.21f); });
            c.fill(grown(white, 1.2f), rgb(40, 20, 50));
            c.fill(white, Color{1, 1, 1, 1});
            // The offset isn't mirrored by `side`, so both eyes look the same way, a little down
            // and to the right.
            Sdf pupil = at({e.x + r * 0.04f, e.y + r * 0.04f}, [r](Vec2 p) { return sdCircle(p, r * 0.10f); });
            c.fill(pupil, rgb(30, 16, 40));
            c.fill(at({e.x + r * 0.0f, e.y - r * 0.02f}, [r](Vec2 p) { return sdCircle(p, r * 0.04f); }), Color{1, 1, 1, 1});
        }
    }
    // Mouth and cheeks.
    if (fainted) {
        c.fill(at({ctr.x, ctr.y + r * 0.08f}, [r](Vec2 p) { return sdEllipse(p, r * 0.09f, r * 0.07f); }), rgb(60, 20, 40));
        for (float side : {-1.0f, 1.0f}) {
            sparkle(c, {ctr.x + side * r * 0.55f, ctr.y - r * 0.82f}, r * 0.2f, 0.95f);
        }
    } else {
        Sdf mouth = [ctr, r](Vec2 p) {
            Vec2 q{p.x - ctr.x, p.y - (ctr.y + r * 0.02f)};
            float d = sdCircle(q, r * 0.16f);
            // Taking the maximum with -q.y keeps the lower half of the circle, which makes an open
            // smile with a flat top.
            return std::max(d, -q.y);
        };
        c.fill(mouth, rgb(90, 20, 40));
        c.fill(intersect(mouth, at({ctr.x, ctr.y + r * 0.16f}, [r](Vec2 p) { return sdCircle(p, r * 0.09f); })), rgb(240, 100, 120));
        for (float side : {-1.0f, 1.0f}) {
            c.fillSoft(at({ctr.x + side * r * 0.50f, ctr.y + r * 0.02f}, [r](Vec2 p) { return sdEllipse(p, r * 0.11f, r * 0.07f); }),
                       Color{1.0f, 0.45f, 0.55f, 0.55f}, 2.0f);
        }
    }
}

void paintCannon(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.44f;
    // Barrel pointing right, on a round base.
    Sdf barrel = [ctr, r](Vec2 p) {
        float x = p.x - ctr.x, y = p.y - ctr.y;
        // The barrel flares towards the muzzle: its half height grows from 0.32r at x = -0.1r to
        // 0.40r at x = 0.8r.
        float half = r * (0.32f + 0.08f * clamp01((x + r * 0.1f) / (r * 0.9f)));
        return sdBox({x - r * 0.30f, y}, r * 0.52f, half, r * 0.10f);
    };
    Sdf muzzle = at({ctr.x + r * 0.80f, ctr.y}, [r](Vec2 p) { return sdBox(p, r * 0.13f, r * 0.50f, r * 0.08f); });
    Sdf base = at({ctr.x - r * 0.34f, ctr.y}, [r](Vec2 p) { return sdCircle(p, r * 0.62f); });
    Sdf whole = unite(unite(barrel, muzzle), base);
    // One shadow is cast for the joined outline. The styles below set their own shadow to 0, or
    // each part would darken the parts already painted under it.
    dropShadow(c, whole, r * 0.04f, r * 0.1f, r * 0.16f, 0.45f);
    // Candy-cane barrel.
    GlossStyle st;
    st.size = r * 0.4f;
    st.outline = 2.0f;
    st.shadow = 0;
    st.gloss = 0.0f;
    glossyBody(c, barrel, rgb(255, 240, 245), rgb(110, 20, 50), st);
    c.fill(intersect(grown(barrel, -2.0f), [ctr, r](Vec2 p) {
               float u = (p.x - ctr.x) * 0.8f - (p.y - ctr.y);
               // Stripes repeat every 0.36r and cover 0.10r to 0.26r of each period. The band is
               // centred in its period, so the mirroring by fabs at u = 0 leaves the same 0.20r
               // gap as elsewhere.
               float m = std::fmod(std::fabs(u), r * 0.36f);
               return std::fabs(m - r * 0.18f) - r * 0.08f;
           }),
           withAlpha(rgb(235, 40, 80), 0.9f));
    c.fill(intersect(grown(barrel, -2.0f), [ctr, r](Vec2 p) { return std::fabs(p.y - (ctr.y - r * 0.14f)) - r * 0.05f; }),
           Color{1, 1, 1, 0.55f});
    // Gold muzzle ring.
    GlossStyle gold;
    gold.size = r * 0.3f;
    gold.outline = 1.8f;
    gold.shadow = 0;
    gold.gloss = 0.5f;
    glossyBody(c, muzzle, rgb(255, 200, 40), rgb(120, 70, 0), gold);
    c.fill(at({ctr.x + r * 0.88f, ctr.y}, [r](Vec2 p) { return sdEllipse(p, r * 0.05f, r * 0.28f); }), rgb(60, 20, 30));
    // The base: a chocolate drum with a gold rivet.
    GlossStyle drum;
    drum.size = r * 0.6f;
    drum.outline = 2.0f;
    drum.shadow = 0;
    // Painted after the barrel, so the drum hides the barrel's square back end.
    glossyBody(c, base, rgb(150, 86, 50), rgb(60, 28, 14), drum);
    c.fill(ring(grown(base, -r * 0.16f), 2.0f), withAlpha(rgb(90, 46, 22), 0.9f));
    Sdf rivet = at({ctr.x - r * 0.34f, ctr.y}, [r](Vec2 p) { return sdCircle(p, r * 0.17f); });
    glossyBody(c, rivet, rgb(255, 210, 60), rgb(120, 70, 0), gold);
}

void paintRope(Canvas& c, bool damaged) {
    float w = float(c.width()), h = float(c.height());
    float cx = w * 0.5f;
    float half = w * 0.30f;
    // A twisted rope, tied at both ends with a knot.
    Sdf rope = [cx, half, h, damaged](Vec2 p) {
        float narrow = 0.0f;
        if (damaged) {
            float m = std::fabs(p.y - h * 0.5f);
            // The waist is thinnest at mid height, where it keeps 45% of its half width, and is
            // back to full width 0.16h above and below.
            narrow = half * 0.55f * std::max(0.0f, 1.0f - m / (h * 0.16f));
        }
        // The rope stops 5 pixels short of both ends, which is where the knots are centred.
        return sdBox({p.x - cx, p.y - h * 0.5f}, half - narrow, h * 0.5f - 5.0f, 2.0f);
    };
    Color tan = damaged ? rgb(196, 150, 96) : rgb(232, 190, 120);
    Color dark = rgb(92, 54, 20);
    c.fill(rope, dark);
    c.fill(grown(rope, -1.3f), [&](Vec2 p, float) {
        float u = (p.x - cx) / half;
        // Shades the rope as a cylinder lit from the left: 0.90 at the left edge, 1.08 in the
        // middle and 0.66 at the right. The max keeps the root valid where |u| goes past 1.
        float shade = 0.78f + 0.3f * std::sqrt(std::max(0.0f, 1 - u * u)) - 0.12f * u;
        // Slanted strands, 7 pixels apart. Adding 100 keeps the argument of fmod from going
        // negative on the left side, where the remainder would change sign and break the pattern.
        float twist = std::fmod(p.y + (p.x - cx) * 1.3f + 100.0f, 7.0f) / 7.0f;
        float strand = 0.72f + 0.28f * std::sin(twist * 3.14159f);
        Color col = scaled(tan, shade * strand);
        if (damaged) {
            float fray = fbm(p.x * 0.5f, p.y * 0.5f, 5);
            col = scaled(col, 0.8f + 0.3f * fray);
        }
        col.a = 1;
        return col;
    });
    if (damaged) {
        // Loose fibres sticking out of the worn middle.
        for (int i = 0; i < 4; ++i) {
            float side = (i % 2) ? 1.0f : -1.0f;
            float y = h * (0.42f + 0.05f * i);
            Vec2 a{cx + side * half * 0.2f, y};
            // Fibres alternate left and right and fan out: their ends move by -3, -1, 1 and 3
            // pixels. Each starts inside the rope and ends beyond its full width.
            Vec2 b{cx + side * half * 1.35f, y + (i - 1.5f) * 2.0f};
            c.fill([a, b](Vec2 p) { return sdSegment(p, a, b, 0.6f); }, tan);
        }
    }
    // Knots at the ends.
    for (float y : {5.0f, h - 5.0f}) {
        // Painted last to cover the rope's cut ends. At 4.2 pixels to either side of y = 5, a knot
        // stays within the canvas.
        Sdf knot = [cx, y, half](Vec2 p) { return sdEllipse({p.x - cx, p.y - y}, half * 1.35f, 4.2f); };
        GlossStyle st;
        st.size = half;
        st.outline = 1.2f;
        st.shadow = 0;
        st.gloss = 0.4f;
        glossyBody(c, knot, rgb(200, 60, 60), rgb(90, 20, 20), st);
    }
}

}  // namespace content
