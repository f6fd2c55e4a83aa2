/*
 * Paints the game screen's pictures with signed distance shapes: functions of a point that are
 * negative inside the shape and positive outside. Each painter measures the canvas, builds its
 * shapes as Sdf values and lays them down back to front, so the order of the calls decides what
 * covers what. roundRect, middle, roundButton and bokeh hold the geometry that several painters
 * share; glossyBody, dropShadow, ring and grown come from the included headers. The painters keep
 * no state between calls, and the noise seeds are constants. Some measures scale with the canvas
 * and others are fixed pixels, so a new canvas size changes the proportions.
 */
#include "tools/content/SessionArt.h"

#include <algorithm>
#include <cmath>

#include "tools/content/PaintKit.h"
#include "tools/content/Shapes.h"

namespace content {

namespace {

constexpr float kPi = 3.14159265f;

// A rounded rectangle inset by `inset` from the canvas edges.
Sdf roundRect(const Canvas& c, float inset, float radius) {
    // The lambda copies these two numbers and not the canvas, so the returned Sdf stays valid
    // after this function returns.
    const float w = float(c.width()), h = float(c.height());
    // sdBox takes half extents, and the inset comes off each side. A radius equal to the half
    // height gives fully round ends: paintBloodFrame passes inset 2 and radius height / 2 - 2 for
    // that.
    return [=](Vec2 p) { return sdBox({p.x - w / 2, p.y - h / 2}, w / 2 - inset, h / 2 - inset, radius); };
}

Vec2 middle(const Canvas& c) { return {c.width() * 0.5f, c.height() * 0.5f}; }

// A glossy round button of the canvas's size.
void roundButton(Canvas& c, Color base, Color dark) {
    const Vec2 m = middle(c);
    // The disc spans 88% of the shorter side. On a 100 pixel canvas the radius is 44, which leaves
    // 6 pixels on each side for the outline and the shadow. Icons on top are sized from the same
    // shorter side, so they keep their place on the disc.
    const float r = std::min(c.width(), c.height()) * 0.44f;
    Sdf disc = at(m, [r](Vec2 p) { return sdCircle(p, r); });
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    st.shadow = 0.35f;
    st.gloss = 0.6f;
    glossyBody(c, disc, base, dark, st);
}

// Soft round spots of light, the same every build.
void bokeh(Canvas& c, int count, float minR, float maxR, float opacity, unsigned seed) {
    // The index walks through the noise in uneven steps, and x, y and radius use three
    // neighbouring seeds, so a spot's size does not follow its place. Changing a seed or a step
    // moves every spot of that picture.
    for (int i = 0; i < count; ++i) {
        const float x = valueNoise(float(i) * 3.1f, 0.5f, seed) * c.width();
        const float y = valueNoise(0.5f, float(i) * 2.7f, seed + 1) * c.height();
        const float r = minR + (maxR - minR) * valueNoise(float(i) * 1.7f, 9.1f, seed + 2);
        c.fillSoft(at({x, y}, [r](Vec2 p) { return sdCircle(p, r); }), Color{1, 1, 1, opacity}, r * 0.6f);
    }
}

}  // namespace

// ---- The screen -----------------------------------------------------------------------------

void paintGameBackdrop(Canvas& c) {
    const float h = float(c.height());
    // Opaque below the board's top edge (world y 790, 100 pixels from this picture's top), so
    // the cat above the board is never covered.
    c.wash([h](Vec2 p) {
        // The colour runs over the whole height, but the fade below uses fixed rows: clear down to
        // row 70, opaque from row 110. A taller canvas keeps the same fade, so the picture must
        // stay aligned with the board by its top edge.
        const float t = clamp01(p.y / h);
        Color col = mix(rgb(120, 70, 168), rgb(58, 26, 98), t);
        col.a = smoothstep(70.0f, 110.0f, p.y);
        return col;
    });
    // Diagonal candy stripes, very faint.
    c.wash([=](Vec2 p) {
        // The stripes repeat every 64 pixels, half lit and half not. Ten rows further down the
        // pattern has moved 6 pixels left, which gives the slant. The same smoothstep as above
        // keeps the stripes out of the clear strip at the top.
        const float s = std::fmod(p.x + p.y * 0.6f, 64.0f) < 32.0f ? 1.0f : 0.0f;
        return Color{1, 1, 1, 0.035f * s * smoothstep(70.0f, 110.0f, p.y)};
    });
    // The spots get a canvas of their own because the mask must cut them alone. Masking the main
    // canvas would also cut off the soft fade between rows 70 and 110.
    Canvas spots(c.width(), c.height());
    bokeh(spots, 14, 18, 60, 0.06f, 71);
    // The value is negative below row 110, so that part counts as inside and the spots above it
    // are dropped. At row 150 it is -40, inside; at row 90 it is 20, outside.
    spots.mask([](Vec2 p) { return 110.0f - p.y; });
    c.draw(spots, 0, 0);
}

void paintGameTopBackdrop(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.wash([h](Vec2 p) { return mix(rgb(255, 196, 222), rgb(176, 120, 214), clamp01(p.y / h)); });
    // Clouds.
    for (int i = 0; i < 5; ++i) {
        // Clouds stand 130 pixels apart with up to about 30 pixels of noise, so the row covers a
        // fixed width whatever the canvas measures.
        const float cx = 60.0f + i * 130.0f + 30.0f * valueNoise(float(i), 1.0f, 5);
        const float cy = 120.0f + 90.0f * valueNoise(1.0f, float(i), 6);
        // The three parts are joined before filling. Filled one by one, the 30% white would add up
        // where they overlap and show the seams.
        Sdf cloud = unite(at({cx, cy}, [](Vec2 p) { return sdEllipse(p, 70, 26); }),
                          unite(at({cx - 28, cy - 16}, [](Vec2 p) { return sdCircle(p, 26); }),
                                at({cx + 22, cy - 22}, [](Vec2 p) { return sdCircle(p, 32); })));
        c.fillSoft(cloud, Color{1, 1, 1, 0.30f}, 8.0f);
    }
    bokeh(c, 10, 6, 18, 0.18f, 91);
    // A candy-striped awning along the bottom edge, where the board begins.
    Sdf band = [w, h](Vec2 p) { return sdBox({p.x - w / 2, p.y - (h - 14)}, w / 2 + 4, 14, 0); };
    c.fill(band, [](Vec2 p, float) {
        // The added 1000 keeps the argument of fmod positive for points slightly left of the
        // canvas, and it shifts the pattern: x = 0 gives 40, a pale stripe, and the first pink one
        // starts at x = 8, where the remainder is 0.
        const bool pink = std::fmod(p.x + 1000.0f, 48.0f) < 24.0f;
        return pink ? rgb(255, 120, 170) : rgb(255, 240, 248);
    });
    // A thin shade centred one pixel above the awning's top edge, so it straddles the edge. It has
    // to come after the band to darken its first row.
    c.fill([w, h](Vec2 p) { return sdBox({p.x - w / 2, p.y - (h - 29)}, w / 2 + 4, 1.5f, 0); }, withAlpha(rgb(120, 40, 90), 0.6f));
}

void paintCatCushion(Canvas& c) {
    // A soft halo of light behind the cat, brightest in the middle.
    const Vec2 m = middle(c);
    const float rx = c.width() * 0.5f, ry = c.height() * 0.5f;
    c.wash([=](Vec2 p) {
        // Dividing by the half sizes turns the canvas's inscribed ellipse into a unit circle, so d
        // is 1 at its rim on any aspect ratio.
        const float dx = (p.x - m.x) / rx, dy = (p.y - m.y) / ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float k = clamp01(1 - d);
        // Squaring k makes the light die away gently: halfway out k is 0.5 and the opacity about
        // 0.21, against 0.85 in the middle. It reaches zero at the ellipse, so no edge shows and
        // the corners stay clear.
        return withAlpha(mix(rgb(255, 214, 236), rgb(255, 255, 255), k), 0.85f * k * k);
    });
}

void paintHudPanel(Canvas& c) {
    Sdf body = roundRect(c, 2, 26);
    c.fill(body, [&c](Vec2 p, float) { return withAlpha(mix(rgb(92, 40, 136), rgb(54, 20, 92), clamp01(p.y / c.height())), 0.82f); });
    c.fill(ring(body, 2.5f), withAlpha(rgb(255, 220, 246), 0.85f));
    // A negative growth shrinks the shape, so this faint line runs 5 pixels inside the panel's
    // edge and follows its corners.
    c.fill(ring(grown(body, -5), 1.2f), withAlpha(rgb(255, 255, 255), 0.18f));
}

void paintGoalTable(Canvas& c) {
    Sdf body = roundRect(c, 3, 36);
    dropShadow(c, body, 0, 3, 6, 0.3f);
    c.fill(body, [&c](Vec2 p, float) { return withAlpha(mix(rgb(255, 244, 252), rgb(236, 206, 244), clamp01(p.y / c.height())), 0.92f); });
    c.fill(ring(body, 3.0f), rgb(196, 92, 170));
    c.fill(ring(grown(body, -6), 1.5f), withAlpha(rgb(255, 255, 255), 0.7f));
}

void paintGemIcon(Canvas& c) {
    const Vec2 m = middle(c);
    const float r = std::min(c.width(), c.height()) * 0.44f;
    // Points run round the outline: left girdle, the two ends of the flat top, right girdle,
    // bottom tip. sdPolygon needs them in order round the shape.
    const Vec2 pts[5] = {{m.x - r, m.y - r * 0.25f}, {m.x - r * 0.5f, m.y - r * 0.8f}, {m.x + r * 0.5f, m.y - r * 0.8f},
                         {m.x + r, m.y - r * 0.25f}, {m.x, m.y + r * 0.9f}};
    // The array is captured by value, so the lambda owns its points. Subtracting 1 pushes the edge
    // out by a pixel and softens the corners.
    Sdf gem = [pts](Vec2 p) { return sdPolygon(p, pts, 5) - 1.0f; };
    GlossStyle st;
    st.size = r;
    st.outline = 1.8f;
    st.shadow = 0.3f;
    st.gloss = 0.7f;
    glossyBody(c, gem, rgb(60, 214, 240), rgb(10, 80, 130), st);
    // Facet lines.
    const Color facet = withAlpha(rgb(255, 255, 255), 0.55f);
    // The facets are drawn after the glossy body, which would otherwise cover them. They stop
    // short of the outline: the girdle at 0.92 r of r, the two lower lines at 0.8 r above a tip at
    // 0.9 r.
    c.fill([=](Vec2 p) { return sdSegment(p, {m.x - r * 0.92f, m.y - r * 0.25f}, {m.x + r * 0.92f, m.y - r * 0.25f}, 0.7f); }, facet);
    c.fill([=](Vec2 p) { return sdSegment(p, {m.x - r * 0.25f, m.y - r * 0.25f}, {m.x, m.y + r * 0.8f}, 0.7f); }, facet);
    c.fill([=](Vec2 p) { return sdSegment(p, {m.x + r * 0.25f, m.y - r * 0.25f}, {m.x, m.y + r * 0.8f}, 0.7f); }, facet);
    sparkle(c, {m.x - r * 0.35f, m.y - r * 0.55f}, r * 0.35f, 0.9f);
}

void paintTick(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    const Vec2 a{w * 0.16f, h * 0.52f}, b{w * 0.42f, h * 0.80f}, d{w * 0.86f, h * 0.2f};
    // Both strokes share point b and are joined into one shape, so the white rim goes round the
    // whole tick and does not cross the elbow.
    Sdf tick = unite([=](Vec2 p) { return sdSegment(p, a, b, h * 0.11f); }, [=](Vec2 p) { return sdSegment(p, b, d, h * 0.11f); });
    dropShadow(c, tick, 1, 2, 3, 0.4f);
    c.fill(grown(tick, 2.5f), rgb(255, 255, 255));
    c.fill(tick, [h](Vec2 p, float) { return mix(rgb(120, 230, 60), rgb(40, 150, 30), clamp01(p.y / h)); });
}

void paintPauseButton(Canvas& c) {
    roundButton(c, rgb(255, 150, 40), rgb(150, 60, 0));
    const Vec2 m = middle(c);
    const float s = std::min(c.width(), c.height());
    // The bars are 0.11 s wide and their centres 0.22 s apart, so the gap equals a bar: on a 100
    // pixel button, 11 pixels each.
    for (float dx : {-s * 0.11f, s * 0.11f}) {
        Sdf bar = at({m.x + dx, m.y}, [s](Vec2 p) { return sdBox(p, s * 0.055f, s * 0.18f, s * 0.03f); });
        c.fill(grown(bar, 1.5f), withAlpha(rgb(140, 50, 0), 0.6f));
        c.fill(bar, rgb(255, 255, 255));
    }
}

void paintBloodFrame(Canvas& c) {
    // The radius equals the half height left after the inset, so the ends are half circles.
    // paintBloodBar does the same with an inset of 1.
    Sdf body = roundRect(c, 2, c.height() * 0.5f - 2);
    c.fill(body, rgb(60, 20, 40));
    c.fill(ring(body, 2.0f), rgb(255, 210, 120));
}

void paintBloodBar(Canvas& c) {
    Sdf body = roundRect(c, 1, c.height() * 0.5f - 1);
    c.fill(body, [&c](Vec2 p, float) { return mix(rgb(255, 110, 100), rgb(190, 20, 30), clamp01(p.y / c.height())); });
    // The second shape is negative above 40% of the height; the intersection keeps that highlight
    // inside the bar's round ends.
    c.fill(intersect(body, [&c](Vec2 p) { return p.y - c.height() * 0.4f; }), Color{1, 1, 1, 0.25f});
}

void paintToolBar(Canvas& c) {
    Sdf body = roundRect(c, 3, 30);
    dropShadow(c, body, 2, 3, 6, 0.35f);
    c.fill(body, [&c](Vec2 p, float) { return withAlpha(mix(rgb(255, 236, 252), rgb(222, 186, 240), clamp01(p.y / c.height())), 0.94f); });
    c.fill(ring(body, 3.0f), rgb(166, 70, 186));
}

void paintToolButton(Canvas& c, int tool) {
    roundButton(c, rgb(120, 200, 255), rgb(30, 80, 160));
    const Vec2 m = middle(c);
    const float s = std::min(c.width(), c.height());
    const Color white = rgb(255, 255, 255);
    switch (tool) {
        case 0: {  // board refresh: two arrows round a circle
            const float r = s * 0.2f;
            Sdf arc = [=](Vec2 p) {
                // Distance to a band round the circle of radius r: how far the point is from the
                // circle, less half the band's thickness.
                const float d = std::fabs(std::sqrt((p.x - m.x) * (p.x - m.x) + (p.y - m.y) * (p.y - m.y)) - r) - s * 0.045f;
                const float a = std::atan2(p.y - m.y, p.x - m.x);
                // The sine is small near both the right and the left side, so the ring opens there
                // by about 20 degrees up and down, leaving room for the two arrowheads.
                const float gap = std::fabs(std::sin(a)) < 0.35f && std::cos(a) > -2 ? 1.0f : 0.0f;
                // Inside a gap the distance is held at 3 or more. The dark outline below grows the
                // arc by 1.5, so a smaller floor would let the outline fill the gaps.
                return gap > 0 ? std::max(d, 3.0f) : d;
            };
            c.fill(grown(arc, 1.5f), withAlpha(rgb(20, 60, 120), 0.5f));
            c.fill(arc, white);
            for (int k = 0; k < 2; ++k) {
                // The sign mirrors the arrowhead: on the right it points down, on the left up, so
                // both turn clockwise. With s = 100 the right one has its base level with the
                // centre and its point 12 pixels lower.
                const float sx = k ? 1.0f : -1.0f;
                const Vec2 tip{m.x + sx * r, m.y + sx * s * 0.02f};
                c.fill([=](Vec2 p) { return sdTriangle(p, {tip.x - s * 0.09f, tip.y - sx * s * 0.02f}, {tip.x + s * 0.09f, tip.y - sx * s * 0.02f},
                                                        {tip.x, tip.y + sx * s * 0.1f}); }, white);
            }
            break;
        }
        case 1: {  // hammer
            Sdf handle = [=](Vec2 p) { return sdSegment(p, {m.x - s * 0.14f, m.y + s * 0.18f}, {m.x + s * 0.08f, m.y - s * 0.06f}, s * 0.045f); };
            Sdf head = turned({m.x + s * 0.1f, m.y - s * 0.09f}, 45, [s](Vec2 p) { return sdBox(p, s * 0.17f, s * 0.08f, s * 0.03f); });
            // The outline is taken from handle and head joined, so no dark line separates them;
            // the head is filled last and covers the handle's end.
            c.fill(grown(unite(handle, head), 1.5f), withAlpha(rgb(20, 60, 120), 0.5f));
            c.fill(handle, rgb(220, 150, 80));
            c.fill(head, rgb(235, 235, 245));
            break;
        }
        case 2: {  // colour changer: a ring of the six candy colours
            const float r = s * 0.2f;
            c.fill([=](Vec2 p) { return std::fabs(std::sqrt((p.x - m.x) * (p.x - m.x) + (p.y - m.y) * (p.y - m.y)) - r) - s * 0.08f; },
                   [=](Vec2 p, float) {
                       // Adding pi moves the angle from -pi..pi to 0..2 pi, starting at the left
                       // side.
                       const float a = std::atan2(p.y - m.y, p.x - m.x) + kPi;
                       // Six equal sectors. Straight up gives a = pi / 2, so 1.5 is cut to 1 and
                       // the colour is 2. At exactly 2 pi the product is 6, and the min keeps it
                       // in the last sector, as colours run from 1 to 6.
                       const int k = std::min(5, static_cast<int>(a / (2 * kPi) * 6));
                       return candyColor(k + 1);
                   });
            c.fill(at(m, [s](Vec2 p) { return sdCircle(p, s * 0.09f); }), white);
            break;
        }
        case 3: {  // bomb
            Sdf ball = at({m.x - s * 0.02f, m.y + s * 0.05f}, [s](Vec2 p) { return sdCircle(p, s * 0.19f); });
            c.fill(grown(ball, 1.5f), withAlpha(rgb(20, 60, 120), 0.5f));
            c.fill(ball, [=](Vec2 p, float) { return mix(rgb(90, 90, 110), rgb(20, 20, 30), clamp01((p.y - m.y + s * 0.15f) / (s * 0.35f))); });
            c.fill([=](Vec2 p) { return sdSegment(p, {m.x + s * 0.1f, m.y - s * 0.1f}, {m.x + s * 0.17f, m.y - s * 0.2f}, s * 0.03f); },
                   rgb(200, 160, 110));
            sparkle(c, {m.x + s * 0.19f, m.y - s * 0.23f}, s * 0.1f, 1.0f);
            // The gold dot sits on the same point as the sparkle and is drawn after it, so it
            // stays visible as the core of the flame at the end of the fuse.
            c.fill(at({m.x + s * 0.19f, m.y - s * 0.23f}, [s](Vec2 p) { return sdCircle(p, s * 0.035f); }), rgb(255, 210, 60));
            break;
        }
        // This branch takes every tool number other than 0 to 3, not just 4.
        default: {  // five extra moves: a plus and a five
            Sdf plus = unite(at({m.x - s * 0.12f, m.y}, [s](Vec2 p) { return sdBox(p, s * 0.1f, s * 0.03f, s * 0.015f); }),
                             at({m.x - s * 0.12f, m.y}, [s](Vec2 p) { return sdBox(p, s * 0.03f, s * 0.1f, s * 0.015f); }));
            // Left and right edges, then top, middle and bottom of the five, measured from the
            // centre. With s = 100 they are 4 and 20 across, and -17, -1 and 16 down.
            const float x0 = m.x + s * 0.04f, x1 = m.x + s * 0.2f, y0 = m.y - s * 0.17f, y1 = m.y - s * 0.01f, y2 = m.y + s * 0.16f;
            const float t = s * 0.04f;
            Sdf five = [=](Vec2 p) {
                float d = sdSegment(p, {x0, y0}, {x1, y0}, t);
                d = std::min(d, sdSegment(p, {x0, y0}, {x0, y1}, t));
                // The middle and bottom strokes stop t short of the right edge, and the right
                // stroke starts and ends t away from them. The cut corners round off the bowl of
                // the five, while the strokes' thickness closes the joints.
                d = std::min(d, sdSegment(p, {x0, y1}, {x1 - t, y1}, t));
                d = std::min(d, sdSegment(p, {x1, y1 + t}, {x1, y2 - t}, t));
                d = std::min(d, sdSegment(p, {x1 - t, y2}, {x0, y2}, t));
                return d;
            };
            c.fill(grown(unite(plus, five), 1.5f), withAlpha(rgb(20, 60, 120), 0.5f));
            c.fill(unite(plus, five), white);
            break;
        }
    }
}

void paintPriceTag(Canvas& c) {
    Sdf body = roundRect(c, 1, c.height() * 0.5f - 1);
    c.fill(body, withAlpha(rgb(40, 14, 60), 0.88f));
    c.fill(ring(body, 1.2f), withAlpha(rgb(255, 255, 255), 0.5f));
}

void paintToolToggle(Canvas& c, bool open) {
    if (open) {
        // Drawn over the closed look while the bar is open: an arrow that folds it away.
        const Vec2 m = middle(c);
        const float s = std::min(c.width(), c.height());
        // In the open state only the badge and the arrow are painted and the rest stays clear,
        // since the closed picture shows through from below. Adding a full button here would hide
        // it.
        Sdf badge = at({m.x, m.y}, [s](Vec2 p) { return sdCircle(p, s * 0.22f); });
        c.fill(badge, withAlpha(rgb(80, 20, 110), 0.85f));
        Sdf chevron = unite([=](Vec2 p) { return sdSegment(p, {m.x - s * 0.1f, m.y + s * 0.05f}, {m.x, m.y - s * 0.06f}, s * 0.035f); },
                            [=](Vec2 p) { return sdSegment(p, {m.x, m.y - s * 0.06f}, {m.x + s * 0.1f, m.y + s * 0.05f}, s * 0.035f); });
        c.fill(chevron, rgb(255, 255, 255));
        return;
    }
    roundButton(c, rgb(196, 96, 230), rgb(80, 20, 110));
    const Vec2 m = middle(c);
    const float s = std::min(c.width(), c.height());
    // A magic wand with a star: the boosters.
    c.fill([=](Vec2 p) { return sdSegment(p, {m.x - s * 0.17f, m.y + s * 0.17f}, {m.x + s * 0.05f, m.y - s * 0.05f}, s * 0.04f); },
           rgb(255, 255, 255));
    // The star is centred just past the wand's upper end and painted after it, so it covers the
    // tip.
    Sdf star = at({m.x + s * 0.1f, m.y - s * 0.1f}, [s](Vec2 p) { return sdStar5(p, s * 0.16f, 0.45f); });
    c.fill(grown(star, 1.5f), withAlpha(rgb(80, 20, 110), 0.6f));
    c.fill(star, rgb(255, 220, 60));
}

void paintGiftSign(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf plank = [w, h](Vec2 p) { return sdBox({p.x - w / 2, p.y - h / 2}, w / 2 - 3, h / 2 - 4, 10); };
    dropShadow(c, plank, 1, 3, 4, 0.4f);
    c.fill(plank, rgb(110, 60, 20));
    // The lighter wood is the plank shrunk by 3 pixels, which leaves the dark fill underneath
    // visible as a border.
    c.fill(grown(plank, -3), [h](Vec2 p, float) {
        // The sine depends mostly on y, so the grain runs along the plank, about 7 pixels from
        // line to line, and the slow noise makes it waver. The factor stays between 0.70 and 1, so
        // grain only darkens the wood.
        const float grain = 0.85f + 0.15f * std::sin(p.y * 0.9f + 3.0f * valueNoise(p.x * 0.05f, p.y * 0.2f, 3));
        return scaled(mix(rgb(214, 150, 80), rgb(170, 104, 46), clamp01(p.y / h)), grain);
    });
    for (float x : {12.0f, w - 12.0f})
        c.fill(at({x, h / 2}, [](Vec2 p) { return sdCircle(p, 3); }), rgb(90, 50, 20));
}

void paintVideoButton(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf body = roundRect(c, 2, 12);
    GlossStyle st;
    st.size = h * 0.5f;
    st.outline = 2.0f;
    st.shadow = 0.3f;
    st.gloss = 0.5f;
    glossyBody(c, body, rgb(255, 80, 90), rgb(130, 10, 30), st);
    const Vec2 m{w / 2, h / 2};
    // The triangle is sized from the height alone, so a wider button does not stretch it. It
    // reaches 0.24 h to the right but 0.16 h to the left, because its mass lies near the flat side
    // and would look off centre otherwise.
    c.fill([=](Vec2 p) { return sdTriangle(p, {m.x - h * 0.16f, m.y - h * 0.22f}, {m.x - h * 0.16f, m.y + h * 0.22f}, {m.x + h * 0.24f, m.y}); },
           rgb(255, 255, 255));
}

void paintLevelStar(Canvas& c, bool earned) {
    const Vec2 m = middle(c);
    const float r = std::min(c.width(), c.height()) * 0.46f;
    // Subtracting 0.08 r rounds the points and pushes them outwards. The reach becomes about 1.08
    // × 0.46, or 0.497 of the shorter side, so there is hardly any room to enlarge the star. Both
    // states use this one shape and therefore line up when one replaces the other.
    Sdf star = at({m.x, m.y + r * 0.06f}, [r](Vec2 p) { return sdStar5(p, r, 0.5f) - r * 0.08f; });
    if (!earned) {
        c.fill(star, withAlpha(rgb(60, 24, 90), 0.75f));
        c.fill(ring(star, 2.0f), withAlpha(rgb(255, 230, 250), 0.7f));
        return;
    }
    // The glow goes down before the body, so only the part outside the star remains visible.
    glow(c, star, rgb(255, 240, 150), r * 0.12f, 0.5f);
    GlossStyle st;
    st.size = r;
    st.outline = 2.0f;
    st.shadow = 0.3f;
    glossyBody(c, star, rgb(255, 210, 30), rgb(160, 80, 0), st);
    sparkle(c, {m.x - r * 0.1f, m.y - r * 0.45f}, r * 0.25f, 1.0f);
}

// ---- Panels ---------------------------------------------------------------------------------

void paintPanelFrame(Canvas& c) {
    // The look of the lesson's speech panel: cream paper with dots in a brown rim.
    Sdf body = roundRect(c, 4, 34);
    dropShadow(c, body, 0, 4, 8, 0.4f);
    c.fill(body, rgb(150, 80, 36));
    // The cream is the brown shape shrunk by 6 pixels, so the rim is 6 pixels wide at the corners
    // too. The white line below lies 3 pixels further in.
    c.fill(grown(body, -6), [&c](Vec2 p, float) { return mix(rgb(255, 248, 226), rgb(255, 228, 176), clamp01(p.y / c.height())); });
    c.fill(ring(grown(body, -9), 1.5f), withAlpha(rgb(255, 255, 255), 0.8f));
}

void paintRibbon(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // Folded ends behind, the band in front.
    for (int side = 0; side < 2; ++side) {
        // The second pass mirrors the first from the right edge. The left tail runs from x = 6 to
        // 78 and the band starts at 56, so 22 pixels of it are tucked behind the band.
        const float x0 = side ? w - 6 : 6, x1 = side ? w - 78 : 78;
        // The fifth point lies 22 pixels inwards at mid height and cuts the swallowtail notch: x =
        // 28 on the left, w - 28 on the right.
        const Vec2 tail[5] = {{x0, h * 0.32f}, {x1, h * 0.32f}, {x1, h * 0.92f}, {x0, h * 0.92f}, {side ? x0 - 22 : x0 + 22, h * 0.62f}};
        c.fill([tail](Vec2 p) { return sdPolygon(p, tail, 5); }, rgb(176, 40, 96));
    }
    // The band covers 0.12 h to 0.78 h while the tails reach 0.92 h, which makes them hang lower,
    // as if folded behind. With 56 pixels taken off each side, the canvas must be wider than 112.
    Sdf band = [w, h](Vec2 p) { return sdBox({p.x - w / 2, p.y - h * 0.45f}, w / 2 - 56, h * 0.33f, 8); };
    GlossStyle st;
    st.size = h * 0.33f;
    st.outline = 2.5f;
    st.shadow = 0.35f;
    st.gloss = 0.45f;
    glossyBody(c, band, rgb(255, 96, 150), rgb(140, 20, 70), st);
}

void paintPillButton(Canvas& c, int colour) {
    // The colour number indexes both tables directly, so callers must pass 0, 1 or 2. A new colour
    // needs an entry in each table at the same position.
    const Color base[3] = {rgb(96, 200, 70), rgb(70, 150, 240), rgb(255, 150, 40)};
    const Color dark[3] = {rgb(26, 90, 20), rgb(20, 60, 140), rgb(150, 60, 0)};
    Sdf body = roundRect(c, 3, c.height() * 0.36f);
    GlossStyle st;
    st.size = c.height() * 0.5f;
    st.outline = 2.5f;
    st.shadow = 0.3f;
    st.gloss = 0.55f;
    glossyBody(c, body, base[colour], dark[colour], st);
}

void paintCloseButton(Canvas& c) {
    roundButton(c, rgb(250, 70, 80), rgb(130, 10, 30));
    const Vec2 m = middle(c);
    const float s = std::min(c.width(), c.height());
    Sdf cross = unite([=](Vec2 p) { return sdSegment(p, {m.x - s * 0.13f, m.y - s * 0.13f}, {m.x + s * 0.13f, m.y + s * 0.13f}, s * 0.05f); },
                      [=](Vec2 p) { return sdSegment(p, {m.x + s * 0.13f, m.y - s * 0.13f}, {m.x - s * 0.13f, m.y + s * 0.13f}, s * 0.05f); });
    c.fill(grown(cross, 1.5f), withAlpha(rgb(120, 10, 20), 0.6f));
    c.fill(cross, rgb(255, 255, 255));
}

void paintTryAgainButton(Canvas& c) {
    // The wider inset goes with the outline of 5 below, as the inset of 3 goes with 2.5 in
    // paintPillButton; change the two together.
    Sdf body = roundRect(c, 6, c.height() * 0.38f);
    GlossStyle st;
    st.size = c.height() * 0.5f;
    st.outline = 5.0f;
    st.shadow = 0.35f;
    st.gloss = 0.55f;
    glossyBody(c, body, rgb(96, 200, 70), rgb(26, 90, 20), st);
}

void paintInsetPanel(Canvas& c) {
    Sdf body = roundRect(c, 2, 24);
    // The fill is mostly transparent, so the colour of the panel underneath shows through and the
    // inset only tints it.
    c.fill(body, withAlpha(rgb(200, 140, 80), 0.35f));
    c.fill(ring(body, 2.0f), withAlpha(rgb(150, 80, 36), 0.6f));
}

void paintCountdownRing(Canvas& c) {
    const Vec2 m = middle(c);
    const float r = std::min(c.width(), c.height()) * 0.44f;
    Sdf disc = at(m, [r](Vec2 p) { return sdCircle(p, r); });
    dropShadow(c, disc, 0, 3, 6, 0.35f);
    c.fill(disc, rgb(90, 30, 120));
    c.fill(grown(disc, -5), [=](Vec2 p, float) { return mix(rgb(255, 236, 250), rgb(230, 190, 246), clamp01((p.y - m.y + r) / (2 * r))); });
    // Twelve marks round the dial; the first, bold, shows the ring turning.
    for (int k = 0; k < 12; ++k) {
        // Sine for x and minus cosine for y start at the top and go clockwise: k = 0 is straight
        // up, and k = 3 lies to the right at the same height as the centre.
        const float a = float(k) / 12.0f * 2 * kPi;
        const Vec2 o{m.x + std::sin(a) * r * 0.78f, m.y - std::cos(a) * r * 0.78f};
        // The marks share their outer end at 0.78 r, and the first reaches further inwards, to
        // 0.55 r instead of 0.66 r.
        const Vec2 i{m.x + std::sin(a) * r * (k == 0 ? 0.55f : 0.66f), m.y - std::cos(a) * r * (k == 0 ? 0.55f : 0.66f)};
        c.fill([=](Vec2 p) { return sdSegment(p, i, o, k == 0 ? 5.0f : 2.5f); }, k == 0 ? rgb(255, 90, 130) : rgb(150, 90, 190));
    }
}

// ---- Animations -----------------------------------------------------------------------------

void paintRainCloud(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The ellipse stretches with the canvas, but both puffs take their radius from the height, so
    // they stay round. The top puff starts at 0.04 h and the ellipse ends at 0.88 h, which leaves
    // space below for the shadow.
    Sdf cloud = unite(at({w * 0.5f, h * 0.62f}, [w, h](Vec2 p) { return sdEllipse(p, w * 0.44f, h * 0.26f); }),
                      unite(at({w * 0.36f, h * 0.42f}, [h](Vec2 p) { return sdCircle(p, h * 0.26f); }),
                            at({w * 0.62f, h * 0.36f}, [h](Vec2 p) { return sdCircle(p, h * 0.32f); })));
    dropShadow(c, cloud, 0, 4, 6, 0.3f);
    c.fill(cloud, [h](Vec2 p, float) { return mix(rgb(200, 200, 220), rgb(120, 120, 150), clamp01(p.y / h)); });
    // The outline follows the joined shape, so no lines run through the cloud where its parts
    // overlap.
    c.fill(ring(cloud, 2.0f), rgb(90, 90, 120));
}

void paintButtonGlow(Canvas& c) {
    const Vec2 m = middle(c);
    const float rx = c.width() * 0.5f, ry = c.height() * 0.5f;
    c.wash([=](Vec2 p) {
        const float dx = (p.x - m.x) / rx, dy = (p.y - m.y) / ry;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The same squared falloff as in paintCatCushion: 0.75 in the middle, about 0.19 halfway
        // out and zero at the inscribed ellipse, so the glow ends before the canvas does.
        return Color{1, 0.95f, 0.7f, 0.75f * clamp01(1 - d) * clamp01(1 - d)};
    });
}

}  // namespace content
