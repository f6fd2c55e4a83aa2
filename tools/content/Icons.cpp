// The icons of the game's buttons and the round and pill buttons they sit on.
#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/TextArt.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

Sdf box(Vec2 c, float hw, float hh, float radius) {
    return [=](Vec2 p) { return sdBox({p.x - c.x, p.y - c.y}, hw, hh, radius); };
}
Sdf circle(Vec2 c, float r) {
    return [=](Vec2 p) { return sdCircle({p.x - c.x, p.y - c.y}, r); };
}
Sdf segment(Vec2 a, Vec2 b, float w) {
    return [=](Vec2 p) { return sdSegment(p, a, b, w); };
}
Sdf polygon(std::vector<Vec2> v) {
    return [v](Vec2 p) { return sdPolygon(p, v.data(), int(v.size())); };
}
// An arc of a ring: radius r, half width w, from angle a0 to a1 (radians, y down).
Sdf arc(Vec2 c, float r, float w, float a0, float a1) {
    return [=](Vec2 p) {
        const float dx = p.x - c.x, dy = p.y - c.y;
        float a = std::atan2(dy, dx);
        const float mid = (a0 + a1) / 2, half = (a1 - a0) / 2;
        float d = a - mid;
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        if (std::fabs(d) <= half) return std::fabs(std::sqrt(dx * dx + dy * dy) - r) - w;
        const float e0x = c.x + std::cos(a0) * r, e0y = c.y + std::sin(a0) * r;
        const float e1x = c.x + std::cos(a1) * r, e1y = c.y + std::sin(a1) * r;
        const float d0 = std::sqrt((p.x - e0x) * (p.x - e0x) + (p.y - e0y) * (p.y - e0y));
        const float d1 = std::sqrt((p.x - e1x) * (p.x - e1x) + (p.y - e1y) * (p.y - e1y));
        return std::min(d0, d1) - w;
    };
}

// A flat icon shape with a soft shadow under it.
void flat(Canvas& c, const Sdf& shape, Color color, float r) {
    c.fillSoft(shifted(shape, r * 0.03f, r * 0.08f), Color{0.1f, 0.02f, 0.15f, 0.35f * color.a}, r * 0.1f);
    c.fill(shape, color);
}

Sdf gemShape(Vec2 at, float r) {
    return polygon({{at.x - r * 0.95f, at.y - r * 0.25f}, {at.x - r * 0.5f, at.y - r * 0.75f}, {at.x + r * 0.5f, at.y - r * 0.75f},
                    {at.x + r * 0.95f, at.y - r * 0.25f}, {at.x, at.y + r * 0.9f}});
}

Sdf gearShape(Vec2 at, float r) {
    return [=](Vec2 p) {
        const float dx = p.x - at.x, dy = p.y - at.y;
        const float a = std::atan2(dy, dx);
        const float tooth = 0.5f + 0.5f * std::tanh(6.0f * std::cos(8 * a));
        const float outer = r * (0.72f + 0.2f * tooth);
        const float d = std::sqrt(dx * dx + dy * dy);
        return std::max(d - outer, -(d - r * 0.3f));
    };
}

}  // namespace

void drawIcon(Canvas& c, Icon icon, Vec2 at, float r, Color col) {
    switch (icon) {
    case Icon::Heart:
        flat(c, [=](Vec2 p) { return sdHeart({p.x - at.x, p.y - at.y}, r * 1.7f) - r * 0.04f; }, col, r);
        break;
    case Icon::Gem: {
        Sdf gem = gemShape(at, r);
        flat(c, gem, col, r);
        // Facets: a lighter crown and two darker sides.
        c.fill(intersect(gem, [=](Vec2 p) { return p.y - (at.y - r * 0.25f); }), withAlpha(rgb(255, 255, 255), 0.35f * col.a));
        c.fill(intersect(gem, polygon({{at.x - r * 0.3f, at.y - r * 0.25f}, {at.x + r * 0.3f, at.y - r * 0.25f}, {at.x, at.y + r * 0.9f}})),
               withAlpha(rgb(255, 255, 255), 0.25f * col.a));
        break;
    }
    case Icon::GemPlus:
        drawIcon(c, Icon::Gem, {at.x - r * 0.1f, at.y + r * 0.05f}, r * 0.85f, col);
        flat(c, unite(box({at.x + r * 0.62f, at.y - r * 0.6f}, r * 0.32f, r * 0.1f, r * 0.05f),
                      box({at.x + r * 0.62f, at.y - r * 0.6f}, r * 0.1f, r * 0.32f, r * 0.05f)),
             col, r * 0.5f);
        break;
    case Icon::Back:
        flat(c, unite(segment({at.x - r * 0.55f, at.y}, {at.x + r * 0.7f, at.y}, r * 0.16f),
                      unite(segment({at.x - r * 0.6f, at.y}, {at.x - r * 0.05f, at.y - r * 0.55f}, r * 0.16f),
                            segment({at.x - r * 0.6f, at.y}, {at.x - r * 0.05f, at.y + r * 0.55f}, r * 0.16f))),
             col, r);
        break;
    case Icon::Calendar: {
        Sdf page = box({at.x, at.y + r * 0.1f}, r * 0.78f, r * 0.7f, r * 0.14f);
        flat(c, page, col, r);
        c.fill(box({at.x, at.y - r * 0.36f}, r * 0.78f, r * 0.24f, r * 0.12f), rgb(236, 70, 96));
        for (float dx : {-0.4f, 0.4f}) c.fill(box({at.x + r * dx, at.y - r * 0.62f}, r * 0.08f, r * 0.2f, r * 0.06f), rgb(90, 60, 80));
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 3; ++k)
                c.fill(circle({at.x + r * (k - 1) * 0.45f, at.y + r * (0.15f + row * 0.35f)}, r * 0.1f), rgb(236, 120, 150));
        break;
    }
    case Icon::Trophy: {
        Sdf cup = unite(intersect(circle({at.x, at.y - r * 0.35f}, r * 0.6f), [=](Vec2 p) { return at.y - r * 0.5f - p.y; }),
                        box({at.x, at.y - r * 0.6f}, r * 0.6f, r * 0.25f, r * 0.05f));
        cup = unite(cup, unite(arc({at.x - r * 0.62f, at.y - r * 0.45f}, r * 0.22f, r * 0.07f, kPi * 0.5f, kPi * 1.5f),
                               arc({at.x + r * 0.62f, at.y - r * 0.45f}, r * 0.22f, r * 0.07f, -kPi * 0.5f, kPi * 0.5f)));
        cup = unite(cup, box({at.x, at.y + r * 0.38f}, r * 0.1f, r * 0.22f, 0));
        cup = unite(cup, box({at.x, at.y + r * 0.7f}, r * 0.42f, r * 0.12f, r * 0.06f));
        flat(c, cup, col, r);
        c.fill(circle({at.x, at.y - r * 0.35f}, r * 0.18f), rgb(255, 200, 40));
        break;
    }
    case Icon::Checklist: {
        flat(c, box(at, r * 0.66f, r * 0.85f, r * 0.14f), col, r);
        c.fill(box({at.x, at.y - r * 0.85f}, r * 0.3f, r * 0.12f, r * 0.06f), rgb(120, 90, 160));
        for (int k = 0; k < 3; ++k) {
            const float y = at.y - r * 0.35f + k * r * 0.45f;
            c.fill(unite(segment({at.x - r * 0.48f, y}, {at.x - r * 0.36f, y + r * 0.12f}, r * 0.06f),
                         segment({at.x - r * 0.36f, y + r * 0.12f}, {at.x - r * 0.16f, y - r * 0.14f}, r * 0.06f)),
                   rgb(60, 180, 90));
            c.fill(segment({at.x - r * 0.02f, y}, {at.x + r * 0.44f, y}, r * 0.07f), rgb(150, 120, 170));
        }
        break;
    }
    case Icon::Wheel: {
        Sdf rim = [=](Vec2 p) { return std::fabs(sdCircle({p.x - at.x, p.y - at.y}, r * 0.72f)) - r * 0.12f; };
        Sdf spokes = circle(at, r * 0.16f);
        for (int k = 0; k < 4; ++k) {
            const float a = kPi * k / 4;
            spokes = unite(spokes, segment({at.x - std::cos(a) * r * 0.7f, at.y - std::sin(a) * r * 0.7f},
                                           {at.x + std::cos(a) * r * 0.7f, at.y + std::sin(a) * r * 0.7f}, r * 0.06f));
        }
        flat(c, unite(rim, spokes), col, r);
        c.fill(polygon({{at.x - r * 0.18f, at.y - r * 1.0f}, {at.x + r * 0.18f, at.y - r * 1.0f}, {at.x, at.y - r * 0.7f}}), rgb(236, 70, 96));
        break;
    }
    case Icon::Bolt:
        flat(c, polygon({{at.x + r * 0.25f, at.y - r * 0.95f}, {at.x - r * 0.55f, at.y + r * 0.15f}, {at.x - r * 0.02f, at.y + r * 0.15f},
                         {at.x - r * 0.25f, at.y + r * 0.95f}, {at.x + r * 0.55f, at.y - r * 0.2f}, {at.x + r * 0.02f, at.y - r * 0.2f}}),
             col, r);
        break;
    case Icon::Flag:
        flat(c, unite(box({at.x - r * 0.5f, at.y}, r * 0.08f, r * 0.85f, r * 0.05f),
                      polygon({{at.x - r * 0.42f, at.y - r * 0.85f}, {at.x + r * 0.75f, at.y - r * 0.55f}, {at.x - r * 0.42f, at.y - r * 0.15f}})),
             col, r);
        break;
    case Icon::Crown:
        flat(c, polygon({{at.x - r * 0.8f, at.y + r * 0.55f}, {at.x - r * 0.85f, at.y - r * 0.45f}, {at.x - r * 0.4f, at.y},
                         {at.x, at.y - r * 0.7f}, {at.x + r * 0.4f, at.y}, {at.x + r * 0.85f, at.y - r * 0.45f}, {at.x + r * 0.8f, at.y + r * 0.55f}}),
             col, r);
        break;
    case Icon::Gear:
        flat(c, gearShape(at, r), col, r);
        break;
    case Icon::SpeakerOn:
    case Icon::SpeakerOff: {
        Sdf speaker = unite(box({at.x - r * 0.55f, at.y}, r * 0.2f, r * 0.26f, r * 0.06f),
                            polygon({{at.x - r * 0.45f, at.y - r * 0.26f}, {at.x + r * 0.05f, at.y - r * 0.7f},
                                     {at.x + r * 0.05f, at.y + r * 0.7f}, {at.x - r * 0.45f, at.y + r * 0.26f}}));
        if (icon == Icon::SpeakerOn) {
            speaker = unite(speaker, arc({at.x + r * 0.05f, at.y}, r * 0.4f, r * 0.07f, -kPi * 0.3f, kPi * 0.3f));
            speaker = unite(speaker, arc({at.x + r * 0.05f, at.y}, r * 0.7f, r * 0.07f, -kPi * 0.3f, kPi * 0.3f));
        } else {
            speaker = unite(speaker, unite(segment({at.x + r * 0.3f, at.y - r * 0.3f}, {at.x + r * 0.8f, at.y + r * 0.3f}, r * 0.08f),
                                           segment({at.x + r * 0.3f, at.y + r * 0.3f}, {at.x + r * 0.8f, at.y - r * 0.3f}, r * 0.08f)));
        }
        flat(c, speaker, col, r);
        break;
    }
    case Icon::Question:
    case Icon::Info: {
        TextStyle st;
        st.size = r * 1.7f;
        st.top = col;
        st.bottom = col;
        st.outline = Color{0, 0, 0, 0};
        st.outlineWidth = 0;
        st.shadow = 0.3f;
        drawText(c, icon == Icon::Question ? "?" : "i", at.x, at.y, st);
        break;
    }
    case Icon::Cross:
        flat(c, unite(segment({at.x - r * 0.5f, at.y - r * 0.5f}, {at.x + r * 0.5f, at.y + r * 0.5f}, r * 0.17f),
                      segment({at.x - r * 0.5f, at.y + r * 0.5f}, {at.x + r * 0.5f, at.y - r * 0.5f}, r * 0.17f)),
             col, r);
        break;
    case Icon::Lock: {
        Sdf shackle = arc({at.x, at.y - r * 0.2f}, r * 0.42f, r * 0.12f, kPi, 2 * kPi);
        shackle = unite(shackle, unite(box({at.x - r * 0.42f, at.y - r * 0.05f}, r * 0.12f, r * 0.2f, 0),
                                       box({at.x + r * 0.42f, at.y - r * 0.05f}, r * 0.12f, r * 0.2f, 0)));
        flat(c, unite(shackle, box({at.x, at.y + r * 0.4f}, r * 0.7f, r * 0.5f, r * 0.14f)), col, r);
        c.fill(unite(circle({at.x, at.y + r * 0.32f}, r * 0.13f), box({at.x, at.y + r * 0.52f}, r * 0.06f, r * 0.16f, r * 0.03f)),
               rgb(120, 90, 140));
        break;
    }
    case Icon::Play:
        flat(c, [=](Vec2 p) {
            const Vec2 v[3] = {{at.x - r * 0.4f, at.y - r * 0.6f}, {at.x + r * 0.65f, at.y}, {at.x - r * 0.4f, at.y + r * 0.6f}};
            return sdPolygon(p, v, 3) - r * 0.08f;
        }, col, r);
        break;
    case Icon::Gift: {
        Sdf present = unite(box({at.x, at.y + r * 0.3f}, r * 0.7f, r * 0.5f, r * 0.08f), box({at.x, at.y - r * 0.3f}, r * 0.82f, r * 0.18f, r * 0.08f));
        flat(c, present, col, r);
        c.fill(intersect(present, box(at, r * 0.14f, r, 0)), rgb(236, 70, 96));
        c.fill(unite(circle({at.x - r * 0.28f, at.y - r * 0.62f}, r * 0.22f), circle({at.x + r * 0.28f, at.y - r * 0.62f}, r * 0.22f)), rgb(236, 70, 96));
        break;
    }
    case Icon::Bomb: {
        flat(c, unite(circle({at.x - r * 0.08f, at.y + r * 0.15f}, r * 0.68f), box({at.x + r * 0.35f, at.y - r * 0.5f}, r * 0.2f, r * 0.14f, r * 0.05f)),
             col, r);
        c.fill(arc({at.x + r * 0.65f, at.y - r * 0.55f}, r * 0.25f, r * 0.05f, kPi, kPi * 1.7f), rgb(150, 110, 80));
        sparkle(c, {at.x + r * 0.75f, at.y - r * 0.85f}, r * 0.3f, 1.0f);
        break;
    }
    case Icon::Hammer:
        flat(c, unite(segment({at.x - r * 0.55f, at.y + r * 0.7f}, {at.x + r * 0.2f, at.y - r * 0.1f}, r * 0.12f),
                      [=](Vec2 p) {
                          const float a = -kPi / 4;
                          const float dx = p.x - (at.x + r * 0.3f), dy = p.y - (at.y - r * 0.3f);
                          const float qx = dx * std::cos(a) + dy * std::sin(a), qy = -dx * std::sin(a) + dy * std::cos(a);
                          return sdBox({qx, qy}, r * 0.62f, r * 0.26f, r * 0.08f);
                      }),
             col, r);
        break;
    case Icon::Wand:
        flat(c, segment({at.x - r * 0.6f, at.y + r * 0.7f}, {at.x + r * 0.2f, at.y - r * 0.1f}, r * 0.1f), col, r);
        flat(c, [=](Vec2 p) { return sdStar5({p.x - at.x - r * 0.35f, p.y - at.y + r * 0.35f}, r * 0.5f, 0.5f); }, rgb(255, 214, 40), r);
        break;
    case Icon::Refresh: {
        Sdf arrows = unite(arc(at, r * 0.6f, r * 0.12f, -kPi * 0.15f, kPi * 0.75f), arc(at, r * 0.6f, r * 0.12f, kPi * 0.85f, kPi * 1.75f));
        arrows = unite(arrows, polygon({{at.x + r * 0.38f, at.y - r * 0.62f}, {at.x + r * 0.9f, at.y - r * 0.5f}, {at.x + r * 0.62f, at.y - r * 0.05f}}));
        arrows = unite(arrows, polygon({{at.x - r * 0.38f, at.y + r * 0.62f}, {at.x - r * 0.9f, at.y + r * 0.5f}, {at.x - r * 0.62f, at.y + r * 0.05f}}));
        flat(c, arrows, col, r);
        break;
    }
    case Icon::PlusMoves: {
        TextStyle st;
        st.size = r * 1.2f;
        st.top = col;
        st.bottom = col;
        st.outline = rgb(90, 30, 110);
        st.outlineWidth = 2;
        drawText(c, "+5", at.x, at.y, st);
        break;
    }
    case Icon::Minus:
        flat(c, segment({at.x - r * 0.55f, at.y}, {at.x + r * 0.55f, at.y}, r * 0.19f), col, r);
        break;
    case Icon::Plus:
        flat(c, unite(segment({at.x - r * 0.55f, at.y}, {at.x + r * 0.55f, at.y}, r * 0.19f),
                      segment({at.x, at.y - r * 0.55f}, {at.x, at.y + r * 0.55f}, r * 0.19f)),
             col, r);
        break;
    case Icon::Sliders: {
        // Three tracks, each with its knob at another place: the settings.
        Sdf shape = [](Vec2) { return 1e9f; };
        const float knobs[3] = {-0.3f, 0.35f, -0.05f};
        for (int k = 0; k < 3; ++k) {
            const float y = at.y + r * (k - 1) * 0.6f;
            shape = unite(shape, segment({at.x - r * 0.7f, y}, {at.x + r * 0.7f, y}, r * 0.08f));
            shape = unite(shape, circle({at.x + r * knobs[k] * 1.4f, y}, r * 0.2f));
        }
        flat(c, shape, col, r);
        break;
    }
    case Icon::Star:
        flat(c, [=](Vec2 p) { return sdStar5({p.x - at.x, p.y - at.y}, r, 0.5f) - r * 0.06f; }, col, r);
        break;
    }
}

void paintRoundButton(Canvas& c, Color base, Icon icon) {
    const float w = float(c.width()), h = float(c.height());
    const float r = std::min(w, h) * 0.44f;
    const Vec2 ctr{w / 2, h / 2 - r * 0.03f};
    Sdf disc = circle(ctr, r);
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    st.shadow = 0.35f;
    st.gloss = 0.6f;
    // A cream ring around the candy-coloured middle, like a sugared sweet.
    glossyBody(c, disc, rgb(255, 246, 232), rgb(150, 60, 100), st);
    GlossStyle inner = st;
    inner.shadow = 0;
    inner.outline = 1.5f;
    inner.size = r * 0.8f;
    glossyBody(c, grown(disc, -r * 0.14f), base, darker(base, 0.45f), inner);
    drawIcon(c, icon, {ctr.x, ctr.y + r * 0.02f}, r * 0.56f);
}

void paintPill(Canvas& c, Color base, Color dark) {
    const float w = float(c.width()), h = float(c.height());
    Sdf pill = box({w / 2, h / 2 - 1}, w / 2 - 3, h / 2 - 4, h / 2 - 4);
    GlossStyle st;
    st.size = h * 0.5f;
    st.outline = 2.5f;
    st.shadow = 0.3f;
    st.gloss = 0.55f;
    glossyBody(c, pill, base, dark, st);
}

}  // namespace content
