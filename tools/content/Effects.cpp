// Effect decorations, glows, the star, the goal cup and the hammer.
#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 centreOf(const Canvas& c) {
    return {c.width() * 0.5f, c.height() * 0.5f};
}

Color hue(float h) {
    h = h - std::floor(h);
    float r = clamp01(std::fabs(h * 6 - 3) - 1);
    float g = clamp01(2 - std::fabs(h * 6 - 2));
    float b = clamp01(2 - std::fabs(h * 6 - 4));
    return {r, g, b, 1};
}

Sdf plusShape(Vec2 ctr, float arm, float width) {
    return unite(at(ctr, [arm, width](Vec2 p) { return sdBox(p, arm, width, width * 0.6f); }),
                 at(ctr, [arm, width](Vec2 p) { return sdBox(p, width, arm, width * 0.6f); }));
}

}  // namespace

void paintPlusTile(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float h = std::min(c.width(), c.height()) * 0.5f;
    // A warm golden glow under the cell with a plus embossed in it.
    c.wash([&](Vec2 p) {
        float d = std::hypot(p.x - ctr.x, p.y - ctr.y) / h;
        return withAlpha(mix(rgb(255, 236, 120), rgb(255, 150, 30), clamp01(d)), 0.85f * (1 - smoothstep(0.55f, 1.05f, d)));
    });
    Sdf plus = plusShape(ctr, h * 0.78f, h * 0.18f);
    c.fillSoft(plus, Color{1, 1, 0.85f, 0.75f}, 3.0f);
}

void paintPlusBadge(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.42f;
    Sdf plus = plusShape(ctr, r, r * 0.36f);
    glow(c, plus, rgb(255, 220, 80), r * 0.25f, 0.6f);
    GlossStyle st;
    st.size = r * 0.4f;
    st.outline = 2.0f;
    st.shadow = 0;
    glossyBody(c, plus, rgb(255, 206, 40), rgb(150, 70, 0), st);
}

void paintRainbow(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.5f;
    // A colour wheel: turning under its cell window it sweeps every colour past the candy.
    c.wash([&](Vec2 p) {
        float dx = p.x - ctr.x, dy = p.y - ctr.y;
        float a = std::atan2(dy, dx) / (2 * kPi) + 0.5f;
        float d = std::hypot(dx, dy) / r;
        Color col = mix(Color{1, 1, 1, 1}, lighter(hue(a), 0.35f), smoothstep(0.0f, 0.7f, d));
        return withAlpha(col, 0.75f * (1 - smoothstep(0.92f, 1.0f, d)));
    });
}

void paintRainbowRing(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.44f;
    Sdf band = at(ctr, [r](Vec2 p) { return std::fabs(sdCircle(p, r * 0.82f)) - r * 0.12f; });
    glow(c, band, Color{1, 1, 1, 1}, r * 0.18f, 0.5f);
    c.fill(band, [ctr](Vec2 p, float) {
        float a = std::atan2(p.y - ctr.y, p.x - ctr.x) / (2 * kPi) + 0.5f;
        return lighter(hue(a), 0.25f);
    });
}

void paintCrossMark(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float h = std::min(c.width(), c.height()) * 0.5f;
    // Two crossing beams of light over the cell: the mark of a cross effect.
    Sdf beams = unite(at(ctr, [h](Vec2 p) { return sdBox(p, h, h * 0.10f, h * 0.1f); }),
                      at(ctr, [h](Vec2 p) { return sdBox(p, h * 0.10f, h, h * 0.1f); }));
    glow(c, beams, rgb(140, 220, 255), h * 0.22f, 0.8f);
    c.fill(grown(beams, -h * 0.04f), Color{1, 1, 1, 0.95f});
    c.fillSoft(at(ctr, [h](Vec2 p) { return sdCircle(p, h * 0.28f); }), Color{1, 1, 1, 0.8f}, h * 0.2f);
}

void paintBeam(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    c.wash([&](Vec2 p) {
        float u = std::fabs(p.y - h * 0.5f) / (h * 0.5f);
        float along = std::min(p.x, w - p.x) / (h * 1.5f);
        float k = std::exp(-u * u * 4.0f) * clamp01(along);
        Color col = mix(rgb(120, 210, 255), Color{1, 1, 1, 1}, std::exp(-u * u * 30.0f));
        return withAlpha(col, k);
    });
}

void paintStreak(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // A comet: bright head at the right end, golden tail fading left.
    c.wash([&](Vec2 p) {
        float t = p.x / w;
        float u = std::fabs(p.y - h * 0.5f) / (h * 0.5f * (0.25f + 0.75f * t));
        float k = std::exp(-u * u * 3.0f) * t * t;
        return withAlpha(mix(rgb(255, 170, 40), Color{1, 1, 0.9f, 1}, t * std::exp(-u * u * 8.0f)), clamp01(k));
    });
    c.fillSoft(at({w - h * 0.5f, h * 0.5f}, [h](Vec2 p) { return sdCircle(p, h * 0.28f); }), Color{1, 1, 1, 1}, h * 0.2f);
}

void paintLightning(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // A zigzag bolt from left to right, white core in a violet glow.
    std::vector<Vec2> pts;
    const int n = 9;
    for (int i = 0; i <= n; ++i) {
        float x = w * i / n;
        float y = h * 0.5f + ((i % 2) ? -1.0f : 1.0f) * h * 0.22f * (i == 0 || i == n ? 0.0f : 1.0f);
        pts.push_back({x, y});
    }
    Sdf bolt = [pts](Vec2 p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            d = std::min(d, sdSegment(p, pts[i], pts[i + 1], 1.6f));
        }
        return d;
    };
    glow(c, bolt, rgb(220, 140, 255), h * 0.25f, 0.8f);
    c.fill(bolt, Color{1, 1, 1, 1});
}

void paintSpark(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.5f;
    c.wash([&](Vec2 p) {
        float d = std::hypot(p.x - ctr.x, p.y - ctr.y) / r;
        return Color{1, 1, 1, std::exp(-d * d * 6.0f)};
    });
    sparkle(c, ctr, r * 0.95f, 0.9f);
}

void paintGlow(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.5f;
    c.wash([&](Vec2 p) {
        float d = std::hypot(p.x - ctr.x, p.y - ctr.y) / r;
        Color col = mix(Color{1, 1, 1, 1}, rgb(255, 214, 110), smoothstep(0.0f, 0.6f, d));
        float a = std::exp(-d * d * 3.2f) * (1 - smoothstep(0.85f, 1.0f, d));
        return withAlpha(col, a);
    });
}

void paintStar(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.46f;
    Sdf star = at({ctr.x, ctr.y + r * 0.06f}, [r](Vec2 p) { return sdStar5(p, r, 0.5f) - r * 0.08f; });
    glow(c, star, rgb(255, 240, 150), r * 0.12f, 0.5f);
    GlossStyle st;
    st.size = r;
    st.outline = 2.0f;
    st.shadow = 0.3f;
    glossyBody(c, star, rgb(255, 210, 30), rgb(160, 80, 0), st);
    sparkle(c, {ctr.x - r * 0.1f, ctr.y - r * 0.45f}, r * 0.25f, 1.0f);
}

void paintGoalCup(Canvas& c) {
    Vec2 ctr = centreOf(c);
    float r = std::min(c.width(), c.height()) * 0.46f;
    // A round glass dish the goal icon sits in.
    Sdf dish = at(ctr, [r](Vec2 p) { return sdCircle(p, r); });
    dropShadow(c, dish, 0, r * 0.06f, r * 0.12f, 0.35f);
    c.fill(dish, withAlpha(rgb(90, 40, 120), 0.9f));
    c.fill(grown(dish, -2.5f), [ctr, r](Vec2 p, float d) {
        float t = clamp01((p.y - ctr.y + r) / (2 * r));
        Color col = mix(rgb(255, 236, 250), rgb(214, 180, 236), t);
        float rim = 1 - clamp01(-d / (r * 0.25f));
        return withAlpha(mix(col, rgb(170, 110, 210), rim * 0.6f), 0.95f);
    });
    c.fill(ring(grown(dish, -r * 0.18f), 1.5f), withAlpha(rgb(150, 100, 190), 0.5f));
    Sdf shine = intersect(grown(dish, -r * 0.08f), at({ctr.x - r * 0.05f, ctr.y - r * 0.55f}, [r](Vec2 p) { return sdEllipse(p, r * 0.62f, r * 0.30f); }));
    c.fill(shine, Color{1, 1, 1, 0.55f});
}

void paintHammer(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    float s = std::min(w, h);
    Vec2 ctr{w * 0.5f, h * 0.5f};
    // Handle upright, head across the top.
    Sdf handle = [ctr, s](Vec2 p) { return sdSegment(p, {ctr.x, ctr.y - s * 0.15f}, {ctr.x, ctr.y + s * 0.44f}, s * 0.065f); };
    Sdf head = at({ctr.x, ctr.y - s * 0.27f}, [s](Vec2 p) { return sdBox(p, s * 0.36f, s * 0.17f, s * 0.08f); });
    dropShadow(c, unite(handle, head), s * 0.02f, s * 0.04f, s * 0.05f, 0.4f);
    GlossStyle wood;
    wood.size = s * 0.07f;
    wood.outline = 2.0f;
    wood.shadow = 0;
    wood.gloss = 0.4f;
    glossyBody(c, handle, rgb(196, 120, 60), rgb(80, 40, 10), wood);
    // Wrap on the grip.
    c.fill(intersect(grown(handle, -1.5f), [ctr, s](Vec2 p) {
               float m = std::fmod(p.y - ctr.y + 100.0f, s * 0.07f);
               return std::max(std::fabs(m - s * 0.035f) - s * 0.012f, -(p.y - (ctr.y + s * 0.2f)));
           }),
           withAlpha(rgb(90, 45, 15), 0.6f));
    GlossStyle candy;
    candy.size = s * 0.17f;
    candy.outline = 2.2f;
    candy.shadow = 0;
    glossyBody(c, head, rgb(240, 60, 110), rgb(110, 10, 40), candy);
    // White candy stripes and gold bands on the head.
    c.fill(intersect(grown(head, -2.2f), [ctr, s](Vec2 p) {
               float u = (p.x - ctr.x) - (p.y - ctr.y) * 0.6f;
               float m = std::fmod(std::fabs(u), s * 0.12f);
               return std::fabs(m - s * 0.06f) - s * 0.022f;
           }),
           Color{1, 1, 1, 0.65f});
    for (float side : {-1.0f, 1.0f}) {
        Sdf band = at({ctr.x + side * s * 0.30f, ctr.y - s * 0.27f}, [s](Vec2 p) { return sdBox(p, s * 0.035f, s * 0.18f, s * 0.02f); });
        GlossStyle gold;
        gold.size = s * 0.04f;
        gold.outline = 1.5f;
        gold.shadow = 0;
        gold.gloss = 0.5f;
        glossyBody(c, band, rgb(255, 205, 50), rgb(130, 70, 0), gold);
    }
    sparkle(c, {ctr.x - s * 0.2f, ctr.y - s * 0.36f}, s * 0.06f, 0.95f);
}

}  // namespace content
