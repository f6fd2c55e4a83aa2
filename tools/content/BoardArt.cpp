// Cell backgrounds, the frame pieces and the dimming square.
#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"

namespace content {

void paintCellBackground(Canvas& c, int parity) {
    float w = float(c.width()), h = float(c.height());
    // Cells tile edge to edge; each is a soft cushion with a faint lit rim, the two kinds in
    // neighbouring shades so the grid reads without lines.
    Color base = parity == 1 ? rgb(58, 62, 138) : rgb(74, 80, 160);
    Color centre = parity == 1 ? rgb(70, 76, 156) : rgb(88, 96, 178);
    c.wash([&](Vec2 p) {
        float dx = (p.x - w * 0.5f) / (w * 0.5f);
        float dy = (p.y - h * 0.5f) / (h * 0.5f);
        float rr = std::sqrt(dx * dx + dy * dy) / 1.41421f;
        Color col = mix(centre, base, smoothstep(0.0f, 1.0f, rr));
        float n = fbm(p.x * 0.08f + parity * 13.0f, p.y * 0.08f, 3, 3);
        col = scaled(col, 0.96f + 0.08f * n);
        return withAlpha(col, 0.90f);
    });
    Sdf inner = [w, h](Vec2 p) { return sdBox({p.x - w * 0.5f, p.y - h * 0.5f}, w * 0.5f - 2.0f, h * 0.5f - 2.0f, 7.0f); };
    c.fill(ring(inner, 1.2f), [w, h](Vec2 p, float) {
        float k = ((p.x - w * 0.5f) + (p.y - h * 0.5f)) / (w + h);
        return k < 0 ? Color{1, 1, 1, 0.10f} : Color{0.05f, 0.04f, 0.2f, 0.18f};
    });
}

void paintBorder(Canvas& c, bool horizontal) {
    float w = float(c.width()), h = float(c.height());
    float len = horizontal ? w : h;
    float thick = horizontal ? h : w;
    // A candy-pink rail with a cream lip, shaded across its width only: pieces laid end to
    // end along one side join without a seam, and the round ends fill the corners.
    Sdf rail = [=](Vec2 p) {
        float along = horizontal ? p.x - w * 0.5f : p.y - h * 0.5f;
        float across = horizontal ? p.y - h * 0.5f : p.x - w * 0.5f;
        return sdBox({along, across}, len * 0.5f, thick * 0.5f, thick * 0.5f);
    };
    c.fill(rail, [=](Vec2 p, float) {
        float across = horizontal ? (p.y - h * 0.5f) : (p.x - w * 0.5f);
        float u = across / (thick * 0.5f);
        float rim = thick * 0.5f - std::fabs(across);
        // Pink tube lit from above: a bright stripe over the upper middle, deeper below.
        float light = std::exp(-std::pow((u + 0.25f) / 0.45f, 2.0f));
        Color col = mix(rgb(214, 78, 146), rgb(255, 186, 214), light);
        col = mix(col, Color{1, 1, 1, 1}, std::exp(-std::pow((u + 0.3f) / 0.14f, 2.0f)) * 0.75f);
        return mix(rgb(110, 24, 78), col, clamp01(rim - 0.9f));
    });
}

void paintDimmer(Canvas& c) {
    c.wash([](Vec2) { return Color{0.02f, 0.02f, 0.08f, 1.0f}; });
}

}  // namespace content

namespace content {

void paintToastBody(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    // A dark, slightly see-through pill with a light rim: stretched as a nine-slice behind a
    // toast's text, so its corners are round and its middle is even.
    Sdf body = [w, h](Vec2 p) { return sdBox({p.x - w * 0.5f, p.y - h * 0.5f}, w * 0.5f - 1.5f, h * 0.5f - 1.5f, 14.0f); };
    c.fill(body, [h](Vec2 p, float) {
        float t = clamp01(p.y / h);
        return withAlpha(mix(rgb(54, 40, 92), rgb(28, 20, 52), t), 0.86f);
    });
    c.fill(ring(body, 1.2f), Color{1, 1, 1, 0.35f});
}

}  // namespace content

namespace content {

void paintBusySpinner(Canvas& c) {
    float w = float(c.width()), h = float(c.height());
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f;
    // Twelve rounded dots round a circle, fading along the turn: spun, they read as "busy".
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) / 12.0f * 6.2831853f;
        const float x = cx + std::cos(a) * r * 0.72f, y = cy + std::sin(a) * r * 0.72f;
        const float dot = r * 0.13f;
        Sdf shape = [x, y, dot](Vec2 p) { return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y)) - dot; };
        c.fill(shape, Color{1, 1, 1, 0.25f + 0.75f * float(k) / 11.0f});
    }
}

}  // namespace content
