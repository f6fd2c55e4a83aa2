// Candies, paper candies, the gem and candy shards.
#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"

namespace content {

namespace {

Vec2 centreOf(const Canvas& c) {
    return {c.width() * 0.5f, c.height() * 0.5f};
}

// Where the glint sits on each shape, as a fraction of the radius from the centre.
Vec2 glintSpot(int color) {
    // paintCandy multiplies the pair by its radius and adds it to the centre, with y growing
    // downward. For r = 40, case 5 gives {-2, -24.8}, high up and almost in the middle; a number
    // outside 1 to 5 gets the default.
    switch (color) {
    case 1: return {-0.42f, -0.42f};
    case 2: return {-0.48f, -0.38f};
    case 3: return {-0.22f, -0.10f};
    case 4: return {-0.28f, -0.48f};
    case 5: return {-0.05f, -0.62f};
    default: return {-0.40f, -0.42f};
    }
}

// A pattern inside each candy that repeats its shape, so the colours read apart twice over.
void innerDetail(Canvas& c, int color, Vec2 ctr, float r, float opacity) {
    Sdf inner = candyShape(color, ctr, r * 0.52f);
    Color light = candyLight(color);
    // The ring takes 0.55 of the opacity passed in: the highlighted look sends 1.0 and gets alpha
    // 0.55, the other looks send 0.8 and get 0.44.
    c.fill(ring(grown(inner, 0.0f), r * 0.07f), withAlpha(light, opacity * 0.55f));
}

}  // namespace

void paintCandy(Canvas& c, int color, CandyLook look) {
    Vec2 ctr = centreOf(c);
    // On a 100 pixel square r is 43, which leaves 7 pixels a side beyond the radius for what is
    // drawn round the shape.
    float r = std::min(c.width(), c.height()) * 0.43f;
    if (look == CandyLook::Cup) {
        // Makes room for the keyline below: 0.43 * 0.95 * 1.09 is about 0.445 of the shorter side,
        // still under the half that fits.
        r *= 0.95f;
    }
    // The centre moves before the shape is built, because the shape, the inner ring and the glints
    // must all start from the same point.
    ctr.y -= r * 0.04f;
    Sdf shape = candyShape(color, ctr, r);
    GlossStyle st;
    st.size = r;
    // The floor of 1.6 pixels takes over once r drops below about 21.3, so a small candy keeps a
    // visible edge.
    st.outline = std::max(1.6f, r * 0.075f);
    st.shadow = look == CandyLook::Cup ? 0.0f : 0.42f;
    if (look == CandyLook::Highlighted) {
        // The halo has to go down before the body, which then covers its middle.
        glow(c, shape, Color{1.0f, 0.97f, 0.75f, 1}, r * 0.22f, 0.85f);
        st.brightness = 1.16f;
        st.shadow = 0.0f;
    }
    if (look == CandyLook::Cup) {
        // A white keyline so the icon stands on any panel.
        c.fill(grown(shape, r * 0.09f), Color{1, 1, 1, 0.95f});
    }
    glossyBody(c, shape, candyColor(color), candyDark(color), st);
    innerDetail(c, color, ctr, r, look == CandyLook::Highlighted ? 1.0f : 0.8f);
    Vec2 g = glintSpot(color);
    sparkle(c, {ctr.x + g.x * r, ctr.y + g.y * r}, r * 0.26f, 0.95f);
    if (look == CandyLook::Highlighted) {
        sparkle(c, {ctr.x + r * 0.5f, ctr.y + r * 0.35f}, r * 0.18f, 0.8f);
    }
}

void paintPaperCandy(Canvas& c, int color, bool highlighted) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.43f;
    Color base = candyColor(color);
    Color dark = candyDark(color);
    Color light = candyLight(color);
    // The twisted paper ends: a fan on each side, pleated.
    auto fan = [ctr, r](float side) {
        return [ctr, r, side](Vec2 p) {
            // Multiplying x by side mirrors the point, so one polygon on the right serves both
            // fans: with side -1, a point 0.5 r left of the centre is tested at +0.5 r.
            Vec2 q{(p.x - ctr.x) * side, p.y - ctr.y};
            Vec2 v[4] = {{r * 0.30f, -r * 0.16f}, {r * 1.02f, -r * 0.62f}, {r * 1.02f, r * 0.62f}, {r * 0.30f, r * 0.16f}};
            return sdPolygon(q, v, 4) - r * 0.07f;
        };
    };
    // Both fans form one shape, so the glow or shadow falls round the whole sweet at once instead
    // of doubling where the parts overlap.
    Sdf ends = unite(fan(1), fan(-1));
    Sdf body = at(ctr, [r](Vec2 p) { return sdEllipse(p, r * 0.64f, r * 0.58f); });
    if (highlighted) {
        glow(c, unite(ends, body), Color{1.0f, 0.97f, 0.75f, 1}, r * 0.22f, 0.85f);
    } else {
        dropShadow(c, unite(ends, body), r * 0.04f, r * 0.10f, r * 0.16f, 0.4f);
    }
    float outline = std::max(1.6f, r * 0.075f);
    c.fill(ends, dark);
    Color paper = highlighted ? lighter(light, 0.2f) : light;
    // The paper is inset by the outline width, so the dark fill beneath stays visible as a rim.
    // Here d is the inset shape's distance: the brightness is 0.8 at the paper's edge and reaches
    // 1.05 a quarter of r inside.
    c.fill(grown(ends, -outline), [&](Vec2 p, float d) {
        // Pleats: stripes radiating from the knot, shaded like folded paper.
        float side = p.x < ctr.x ? -1.0f : 1.0f;
        float a = std::atan2(p.y - ctr.y, (p.x - ctr.x) * side);
        float pleat = 0.5f + 0.5f * std::sin(a * 11.0f);
        Color col = mix(paper, base, 0.35f + 0.35f * pleat);
        float edge = clamp01(-d / (r * 0.25f));
        col = scaled(col, 0.8f + 0.25f * edge);
        col.a = 1;
        return col;
    });
    // Knots where the paper twists.
    for (float side : {-1.0f, 1.0f}) {
        Sdf knot = at({ctr.x + side * r * 0.62f, ctr.y}, [r](Vec2 p) { return sdEllipse(p, r * 0.13f, r * 0.22f); });
        c.fill(knot, dark);
        c.fill(grown(knot, -outline * 0.8f), base);
    }
    GlossStyle st;
    st.size = r * 0.62f;
    st.outline = outline;
    st.shadow = 0;
    st.brightness = highlighted ? 1.15f : 1.0f;
    // Painted after the knots: they span 0.49 r to 0.75 r from the centre and the body reaches
    // 0.64 r, so it hides their inner part and they seem to come out from behind it.
    glossyBody(c, body, base, dark, st);
    // The colour's shape stamped in white on the sweet.
    Sdf stamp = candyShape(color, {ctr.x, ctr.y + r * 0.02f}, r * 0.30f);
    c.fill(grown(stamp, r * 0.05f), withAlpha(dark, 0.55f));
    c.fill(stamp, Color{1, 1, 1, 0.92f});
    sparkle(c, {ctr.x - r * 0.30f, ctr.y - r * 0.30f}, r * 0.2f, 0.95f);
}

void paintGem(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.44f;
    // Brilliant cut seen from the side: table, crown and pavilion.
    Vec2 outer[6] = {{-0.55f, -0.72f}, {0.55f, -0.72f}, {0.98f, -0.24f}, {0.0f, 0.86f}, {-0.98f, -0.24f}, {-0.98f, -0.24f}};
    // The points become canvas pixels before the lambda below copies the array; a later change to
    // outer would not reach the shape.
    for (auto& v : outer) {
        v = {ctr.x + v.x * r, ctr.y + v.y * r};
    }
    Sdf gem = [outer](Vec2 p) { return sdPolygon(p, outer, 5) - 1.5f; };
    glow(c, gem, rgb(120, 240, 255), r * 0.18f, 0.35f);
    dropShadow(c, gem, r * 0.04f, r * 0.1f, r * 0.16f, 0.4f);
    c.fill(gem, rgb(10, 70, 120));
    auto P = [&](float x, float y) { return Vec2{ctr.x + x * r, ctr.y + y * r}; };
    struct Facet {
        Vec2 a, b, c;
        Color col;
    };
    Color c1 = rgb(140, 246, 255), c2 = rgb(60, 200, 240), c3 = rgb(30, 150, 220), c4 = rgb(20, 110, 200),
          c5 = rgb(200, 255, 255);
    Facet facets[] = {
        {P(-0.45f, -0.62f), P(0.45f, -0.62f), P(0.0f, -0.26f), c5},
        {P(-0.45f, -0.62f), P(0.0f, -0.26f), P(-0.86f, -0.24f), c1},
        {P(0.45f, -0.62f), P(0.86f, -0.24f), P(0.0f, -0.26f), c2},
        {P(-0.86f, -0.24f), P(0.0f, -0.26f), P(-0.30f, -0.24f), c2},
        {P(-0.86f, -0.22f), P(-0.30f, -0.22f), P(0.0f, 0.74f), c2},
        {P(-0.30f, -0.22f), P(0.30f, -0.22f), P(0.0f, 0.74f), c3},
        {P(0.30f, -0.22f), P(0.86f, -0.22f), P(0.0f, 0.74f), c4},
        {P(0.0f, -0.26f), P(0.86f, -0.24f), P(0.30f, -0.24f), c3},
    };
    for (const Facet& f : facets) {
        Vec2 a = f.a, b = f.b, cc = f.c;
        Color col = f.col;
        // Adding 0.6 to the distance shrinks the triangle by 0.6 pixels, so the dark fill beneath
        // shows between neighbours as the lines of the cut. The gradient runs over the full height
        // of the gem, not of the facet, so the facets darken together.
        c.fill([a, b, cc](Vec2 p) { return sdTriangle(p, a, b, cc) + 0.6f; }, [col, ctr, r](Vec2 p, float) {
            float t = clamp01((p.y - (ctr.y - r)) / (2 * r));
            return mix(lighter(col, 0.15f), darker(col, 0.1f), t);
        });
    }
    // Gloss over the crown and two glints.
    Sdf crown = intersect(gem, [ctr, r](Vec2 p) { return p.y - (ctr.y - r * 0.28f); });
    // The white falls from alpha 0.45 at 0.72 r above the centre to nothing at 0.27 r above it,
    // just past the cut at 0.28 r, so the gloss ends without a hard line.
    c.fill(grown(crown, -2.0f), [ctr, r](Vec2 p, float) {
        float t = clamp01((p.y - (ctr.y - r * 0.72f)) / (r * 0.45f));
        return Color{1, 1, 1, 0.45f * (1 - t)};
    });
    sparkle(c, P(-0.42f, -0.48f), r * 0.3f, 1.0f);
    sparkle(c, P(0.30f, 0.20f), r * 0.16f, 0.8f);
}

void paintShard(Canvas& c, int color) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.40f;
    // The furthest corner lies about 1.02 r out and the rounding adds 0.08 r, so the shape reaches
    // about 1.10 * 0.40 = 0.44 of the shorter side and fits at whatever angle it is turned to.
    Sdf shape = turned(ctr, 20.0f, [r](Vec2 p) {
        Vec2 v[4] = {{-r, -r * 0.2f}, {r * 0.1f, -r * 0.9f}, {r * 0.9f, r * 0.3f}, {-r * 0.3f, r * 0.8f}};
        return sdPolygon(p, v, 4) - r * 0.08f;
    });
    GlossStyle st;
    st.size = r;
    st.outline = 1.2f;
    st.shadow = 0;
    glossyBody(c, shape, candyColor(color), candyDark(color), st);
}

}  // namespace content
