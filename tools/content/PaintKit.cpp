/*
 * Supplies the colours, shapes and shading steps that the painters share. The palette functions
 * turn a colour number into matching tones, and candyShape turns the same number into a distance
 * function. The recipes then paint such functions onto a canvas, with glossyBody stacking shadow,
 * outline, lit body and highlight in that order. All of it is stateless apart from the canvas, and
 * each call paints over what is already there.
 */
#include "tools/content/PaintKit.h"

#include <algorithm>
#include <cmath>

namespace content {

Color candyColor(int color) {
    switch (color) {
    case 1: return rgb(86, 204, 46);
    case 2: return rgb(236, 38, 62);
    case 3: return rgb(36, 128, 244);
    case 4: return rgb(166, 72, 230);
    case 5: return rgb(255, 204, 20);
    case 6: return rgb(255, 128, 16);
    // Numbers outside 1 to 6 give a neutral grey instead of failing.
    default: return rgb(200, 200, 200);
    }
}

Color candyLight(int color) {
    switch (color) {
    case 5: return rgb(255, 250, 190);
    case 6: return rgb(255, 214, 140);
    // The other colours go 55% of the way to white, so green's red channel rises from 86 to about
    // 179.
    default: return lighter(candyColor(color), 0.55f);
    }
}

Color candyDark(int color) {
    switch (color) {
    case 1: return rgb(22, 92, 20);
    case 2: return rgb(112, 8, 30);
    case 3: return rgb(12, 48, 128);
    case 4: return rgb(72, 20, 120);
    case 5: return rgb(150, 90, 0);
    case 6: return rgb(150, 52, 0);
    default: return rgb(60, 60, 60);
    }
}

// Moves each channel by a share t of its distance to white: 0 changes nothing and 1 gives white.
// Alpha is kept. t should stay within 0 to 1 to keep the channels in range.
Color lighter(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Color darker(Color c, float t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}

// The factors and small offsets even out how large the different outlines look at the same r. The
// lambdas copy r, so the returned shape stays valid after the call.
Sdf candyShape(int color, Vec2 c, float r) {
    switch (color) {
    case 1:  // green: a rounded hexagon
        return at(c, [r](Vec2 p) { return sdHexagon(p, r * 0.86f) - r * 0.12f; });
    case 2:  // red: a heart
        return at({c.x, c.y + r * 0.02f}, [r](Vec2 p) { return sdHeart(p, r * 1.92f) - r * 0.06f; });
    case 3:  // blue: a drop, tip up
        return at({c.x, c.y + r * 0.30f}, [r](Vec2 p) { return sdTeardrop(p, r * 0.74f, r * 1.05f, r * 0.12f); });
    case 4:  // purple: a diamond
        return at(c, [r](Vec2 p) { return sdRhombus(p, r * 0.92f, r * 1.08f) - r * 0.12f; });
    case 5:  // yellow: a star
        return at({c.x, c.y + r * 0.06f}, [r](Vec2 p) { return sdStar5(p, r * 1.04f, 0.52f) - r * 0.10f; });
    case 6:  // orange: a ball
        return at(c, [r](Vec2 p) { return sdCircle(p, r * 0.9f); });
    default:
        return at(c, [r](Vec2 p) { return sdCircle(p, r * 0.9f); });
    }
}

void dropShadow(Canvas& c, const Sdf& shape, float dx, float dy, float blur, float opacity) {
    c.fillSoft(shifted(shape, dx, dy), Color{0.05f, 0.02f, 0.12f, opacity}, blur);
}

void glow(Canvas& c, const Sdf& shape, Color color, float radius, float opacity) {
    c.wash([&](Vec2 p) {
        float d = shape(p);
        // Full strength inside, then a bell-shaped fall-off: about 61% at half of `radius` and 14%
        // at `radius` itself. It isn't cut off there, and `radius` must not be 0.
        float k = d <= 0 ? 1.0f : std::exp(-(d * d) / (radius * radius * 0.5f));
        return withAlpha(color, opacity * k);
    });
}

void glossyBody(Canvas& c, const Sdf& shape, Color base, Color dark, const GlossStyle& st) {
    // Without an explicit bevel the rim scales with the body: size 28 gives 11.76 pixels.
    const float bevel = st.bevel > 0 ? st.bevel : st.size * 0.42f;
    if (st.shadow > 0) {
        dropShadow(c, shape, st.size * 0.04f, st.size * 0.10f, st.size * 0.16f, st.shadow);
    }
    // Dark outline: the whole shape in the dark colour, the body painted inside it.
    c.fill(shape, dark);
    Sdf body = grown(shape, -st.outline);
    const Vec2 light{-0.45f, -0.70f};
    const float lz = 0.56f;
    Color lit = base;
    if (st.brightness != 1.0f) {
        lit = lighter(base, st.brightness - 1.0f);
    }
    c.fill(body, [&](Vec2 p, float d) {
        const float e = 0.6f;
        float gx = (body({p.x + e, p.y}) - body({p.x - e, p.y})) / (2 * e);
        float gy = (body({p.x, p.y + e}) - body({p.x, p.y - e})) / (2 * e);
        float gl = std::sqrt(gx * gx + gy * gy);
        // At the centre or along a ridge the gradient nearly vanishes, and dividing by it would
        // give a random direction.
        if (gl > 1e-4f) {
            gx /= gl;
            gy /= gl;
        }
        float s = clamp01(-d / bevel);
        float q = 1 - s;
        // The slope of a quarter-round edge: 0 on the flat top, about 0.52 halfway through the
        // bevel. The 0.02 floor and the cap of 5 stop it from running to infinity at the rim.
        float slope = q / std::sqrt(std::max(1 - q * q, 0.02f)) * 0.9f;
        slope = std::min(slope, 5.0f);
        float nx = gx * slope, ny = gy * slope, nz = 1.0f;
        float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= nl;
        ny /= nl;
        nz /= nl;
        float ll = std::sqrt(light.x * light.x + light.y * light.y + lz * lz);
        float diff = std::max(0.0f, (nx * light.x + ny * light.y + nz * lz) / ll);
        // Half vector with the viewer straight above.
        float hx = light.x / ll, hy = light.y / ll, hz = lz / ll + 1;
        float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        float spec = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 60.0f);
        Color col = scaled(lit, 0.50f + 0.62f * diff);
        // Light bounced up into the lower rim makes the body look like clear sugar.
        float bounce = q * q * std::max(0.0f, gy) * 0.55f;
        col = mix(col, lighter(lit, 0.25f), bounce);
        // Deeper colour towards the bottom.
        float vy = clamp01((p.y - (c.height() * 0.5f)) / (st.size * 1.2f) + 0.5f);
        col = mix(col, darker(lit, 0.15f), vy * 0.35f);
        col = mix(col, Color{1, 1, 1, 1}, spec * 0.8f);
        col.a = 1;
        return col;
    });
    // The glossy window: the body's own shape shrunk towards its top, fading downwards.
    if (st.gloss > 0) {
        float top = 1e9f, bottom = -1e9f;
        // Finds the body's top and bottom row by testing each pixel centre, since a distance
        // function can't tell its own extent. This costs a full pass over the canvas, skipped when
        // gloss is 0.
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                if (body({x + 0.5f, y + 0.5f}) < 0) {
                    top = std::min(top, y + 0.5f);
                    bottom = std::max(bottom, y + 0.5f);
                }
            }
        }
        float h = bottom - top;
        // Overlapping the shrunk body with a copy moved up by 30% of the height leaves a patch
        // that follows the upper outline. The next line cuts it at 58% of the height.
        Sdf window = intersect(grown(body, -st.size * 0.16f), shifted(body, -st.size * 0.05f, -h * 0.30f));
        window = intersect(window, [top, h](Vec2 p) { return p.y - (top + h * 0.58f); });
        float g = st.gloss;
        c.fill(grown(window, -1.0f), [top, h, g](Vec2 p, float) {
            float t = clamp01((p.y - top) / (h * 0.55f));
            return Color{1, 1, 1, g * (0.95f - 0.85f * t)};
        });
    }
}

void sparkle(Canvas& c, Vec2 at, float r, float opacity) {
    // A four-pointed glint: two thin crossing diamonds and a round core.
    Sdf arms = unite([=](Vec2 p) { return sdRhombus({p.x - at.x, p.y - at.y}, r, r * 0.18f); },
                     [=](Vec2 p) { return sdRhombus({p.x - at.x, p.y - at.y}, r * 0.18f, r); });
    c.fillSoft(arms, Color{1, 1, 1, opacity}, 1.2f);
    c.fillSoft([=](Vec2 p) { return sdCircle({p.x - at.x, p.y - at.y}, r * 0.28f); }, Color{1, 1, 1, opacity}, 1.5f);
}

}  // namespace content
