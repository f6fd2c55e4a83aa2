// The meta screens' pictures: popup pieces, reward icons, sign-in marks, the wheel, task rows,
// the challenge trail, reward cards, energy and gift pictures.
#include "tools/content/MetaArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"
#include "tools/content/Shapes.h"

namespace content {

namespace {

// Builds pictures in code: a painter takes a blank Canvas, reads its size, describes shapes as
// signed distance functions that are negative inside, and fills them from back to front.
// addMetaPainters at the end ties file paths to painters in a map and paints nothing itself; the
// work happens when a caller runs an entry on a canvas. Later fills cover earlier ones, so the
// order of calls inside a painter is part of the picture. Sizes mostly follow the canvas, while
// rims and margins are often fixed amounts, and y grows downwards. Painters keep no state between
// calls, but some shapes must agree across painters, such as a card and its veil.
constexpr float kPi = 3.14159265f;

Vec2 centreOf(const Canvas& c) { return {c.width() * 0.5f, c.height() * 0.5f}; }
float W(const Canvas& c) { return static_cast<float>(c.width()); }
float H(const Canvas& c) { return static_cast<float>(c.height()); }

// The half extents hw and hh run from the centre, so a full-canvas shape passes half the width
// less a margin.
Sdf roundedRect(Vec2 ctr, float hw, float hh, float r) {
    return at(ctr, [hw, hh, r](Vec2 p) { return sdBox(p, hw, hh, r); });
}

// A vertical gradient fill from `top` to `bottom` over [y0, y1].
Paint vertical(Color top, Color bottom, float y0, float y1) {
    // The divisor is held at 1 or more, so an empty or reversed span cannot divide by zero. Points
    // outside the span take the nearer end colour. With y0 = 0 and y1 = 100, a point at y = 25
    // lies a quarter of the way from top to bottom.
    return [=](Vec2 p, float) { return mix(top, bottom, clamp01((p.y - y0) / std::max(1.0f, y1 - y0))); };
}

// ---- Popup pieces ---------------------------------------------------------------------------

// A cream panel with a candy-pink rim, for nine-slicing.
void paintPanel(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    // The 6 units left free on every side give the shadow, which is shifted down by 4, somewhere
    // to fall inside the canvas.
    const float hw = W(c) / 2 - 6, hh = H(c) / 2 - 6;
    Sdf body = roundedRect(ctr, hw, hh, 30);
    dropShadow(c, body, 0, 4, 6, 0.35f);
    c.fill(body, rgb(196, 74, 130));
    // Shrinking the body by 7 leaves a pink band of that width showing as the rim. The two thin
    // rings below depend on it: one lies 3 inside the outer edge, on the pink, the other 4 inside
    // the cream.
    Sdf inner = grown(body, -7);
    c.fill(inner, vertical(rgb(255, 250, 236), rgb(255, 232, 206), ctr.y - hh, ctr.y + hh));
    c.fill(ring(grown(body, -3), 2), withAlpha(rgb(255, 170, 206), 0.9f));
    c.fill(ring(grown(inner, -4), 1.5f), withAlpha(rgb(236, 190, 160), 0.6f));
}

// A ribbon banner with folded tails.
void paintRibbon(Canvas& c) {
    const float w = W(c), h = H(c);
    // Both tails come from one formula, mirrored about the middle. The first four points make a
    // rectangle and the fifth, halfway down the outer edge, is pulled inwards to cut the notch. At
    // w = 400 the left tail runs from x = 4 to 64 with its notch at 24, and the right from 396 to
    // 336 with its notch at 376. Mirroring also reverses the order in which the points go round.
    auto tail = [&](bool left) {
        const float x0 = left ? 4 : w - 4, x1 = left ? w * 0.16f : w * 0.84f;
        const Vec2 pts[5] = {{x0, h * 0.30f}, {x1, h * 0.30f}, {x1, h * 0.92f}, {x0, h * 0.92f},
                             {left ? x0 + w * 0.05f : x0 - w * 0.05f, h * 0.61f}};
        // The array is captured by value, so the shape carries its own copy of the points and does
        // not depend on this local.
        Sdf s = [pts](Vec2 p) { return sdPolygon(p, pts, 5); };
        c.fill(s, rgb(150, 40, 110));
        c.fill(grown(s, -3), rgb(206, 70, 150));
    };
    tail(true);
    tail(false);
    // The band spans 0.12w to 0.88w and so overlaps the tails, which reach in to 0.16w and 0.84w.
    // It has to be painted after them to hide their inner ends. The tails hang lower, to 0.92h
    // against the band's 0.77h, which makes them look folded behind.
    Sdf band = roundedRect({w / 2, h * 0.45f}, w * 0.38f, h * 0.32f, 10);
    dropShadow(c, band, 0, 3, 5, 0.35f);
    GlossStyle st;
    st.size = h * 0.35f;
    st.outline = 2.5f;
    st.gloss = 0.45f;
    glossyBody(c, band, rgb(236, 84, 170), rgb(120, 20, 90), st);
}

void paintPill(Canvas& c, Color base, Color dark) {
    const float w = W(c), h = H(c);
    // Raising the centre by 1 leaves 5 units free above and 7 below, the larger gap being on the
    // shadow's side. The corner radius stays within the half height h / 2 - 6 from a height of
    // about 43 upwards: at h = 80 it is 28.8 against 34.
    Sdf body = roundedRect({w / 2, h / 2 - 1}, w / 2 - 4, h / 2 - 6, h * 0.36f);
    GlossStyle st;
    st.size = h * 0.5f;
    st.outline = 2.5f;
    st.shadow = 0.35f;
    st.gloss = 0.6f;
    glossyBody(c, body, base, dark, st);
}

void paintClose(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(W(c), H(c)) * 0.42f;
    Sdf disc = at(ctr, [r](Vec2 p) { return sdCircle(p, r); });
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    glossyBody(c, disc, rgb(236, 60, 70), rgb(120, 10, 20), st);
    // The ends of the strokes lie at 0.45r on both axes, about 0.64r from the centre, so the cross
    // keeps clear of the disc's edge.
    const float a = r * 0.45f;
    Sdf cross = unite([=](Vec2 p) { return sdSegment(p, {ctr.x - a, ctr.y - a}, {ctr.x + a, ctr.y + a}, r * 0.14f); },
                      [=](Vec2 p) { return sdSegment(p, {ctr.x - a, ctr.y + a}, {ctr.x + a, ctr.y - a}, r * 0.14f); });
    // The dark cross is 2 units larger and goes down first, so its edge remains as an outline
    // round the white one.
    c.fill(grown(cross, 2), rgb(120, 10, 20));
    c.fill(cross, rgb(255, 255, 255));
}

// A counter's pill: a dark translucent bar for a number.
void paintCounter(Canvas& c) {
    const float w = W(c), h = H(c);
    // As with the pill, the corner radius must fit the half height: 0.4h stays within h / 2 - 4
    // once h is 40 or more.
    Sdf body = roundedRect({w / 2, h / 2}, w / 2 - 3, h / 2 - 4, h * 0.4f);
    c.fill(body, withAlpha(rgb(60, 20, 80), 0.7f));
    c.fill(ring(body, 2), withAlpha(rgb(255, 220, 250), 0.8f));
}

void paintLock(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float s = std::min(W(c), H(c));
    Sdf shackle = ring(at({ctr.x, ctr.y - s * 0.12f}, [s](Vec2 p) { return sdCircle(p, s * 0.22f); }), s * 0.07f);
    // The second shape is a half plane, negative above the canvas centre, so the intersection
    // keeps just the upper part of the ring as the shackle.
    Sdf upper = intersect(shackle, [ctr](Vec2 p) { return p.y - ctr.y; });
    c.fill(upper, rgb(150, 150, 170));
    // The body's top edge is 0.10s above the centre, higher than the line where the shackle was
    // cut. Painting it after the shackle hides the cut ends; lowering or shrinking it would expose
    // them.
    Sdf body = roundedRect({ctr.x, ctr.y + s * 0.14f}, s * 0.3f, s * 0.24f, s * 0.06f);
    GlossStyle st;
    st.size = s * 0.3f;
    glossyBody(c, body, rgb(255, 196, 40), rgb(140, 80, 0), st);
    c.fill(at({ctr.x, ctr.y + s * 0.12f}, [s](Vec2 p) { return sdCircle(p, s * 0.05f); }), rgb(110, 60, 0));
}

// A card for a day of the sign-in or a reward card's back.
void paintCard(Canvas& c, Color top, Color bottom, Color rim) {
    const Vec2 ctr = centreOf(c);
    // paintClaimedVeil repeats this margin of 5 and radius of 18 so that the veil fits the card's
    // outline. Change them in both places together.
    Sdf body = roundedRect(ctr, W(c) / 2 - 5, H(c) / 2 - 5, 18);
    dropShadow(c, body, 0, 3, 4, 0.3f);
    // The whole body takes the rim colour first, and the gradient inset by 4 then leaves a border
    // of that width.
    c.fill(body, rim);
    c.fill(grown(body, -4), vertical(top, bottom, 0, H(c)));
    c.fill(ring(grown(body, -8), 1.5f), withAlpha(rgb(255, 255, 255), 0.5f));
}

void paintCardBack(Canvas& c) {
    paintCard(c, rgb(170, 90, 230), rgb(110, 40, 180), rgb(70, 20, 120));
    const Vec2 ctr = centreOf(c);
    const float r = std::min(W(c), H(c)) * 0.25f;
    Sdf star = at(ctr, [r](Vec2 p) { return sdStar5(p, r, 0.5f); });
    // The halo goes down before the star so that the star's own edge stays crisp on top of it.
    glow(c, star, rgb(255, 230, 120), r * 0.3f, 0.5f);
    c.fill(star, rgb(255, 220, 80));
    c.fill(ring(grown(roundedRect(ctr, W(c) / 2 - 14, H(c) / 2 - 14, 12), 0), 2), withAlpha(rgb(255, 220, 80), 0.7f));
}

// ---- Marks --------------------------------------------------------------------------------

void paintTick(Canvas& c) {
    const float w = W(c), h = H(c);
    auto tickShape = [w, h](Vec2 p) {
        // Taking the smaller of two distances joins the strokes into one shape. They share the
        // point (0.42w, 0.80h), so the corner has no gap, and the white outline grown from the
        // union shows no seam there.
        return std::min(sdSegment(p, {w * 0.16f, h * 0.52f}, {w * 0.42f, h * 0.80f}, h * 0.11f),
                        sdSegment(p, {w * 0.42f, h * 0.80f}, {w * 0.86f, h * 0.18f}, h * 0.11f));
    };
    c.fill(grown(tickShape, 4), rgb(255, 255, 255));
    c.fill(tickShape, vertical(rgb(120, 230, 60), rgb(30, 150, 30), 0, h));
}

// A glowing golden frame round a card: today's cell.
void paintTodayFrame(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    Sdf frame = ring(roundedRect(ctr, W(c) / 2 - 8, H(c) / 2 - 8, 20), 6);
    // The glow is laid under the frame, otherwise it would wash over the gold gradient.
    glow(c, frame, rgb(255, 236, 120), 10, 0.8f);
    c.fill(frame, vertical(rgb(255, 246, 160), rgb(255, 170, 20), 0, H(c)));
}

// The veil over a claimed card.
void paintClaimedVeil(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    // The shape is the same as paintCard's body, rim included, so on a canvas of the card's size
    // the veil neither spills over nor leaves an uncovered edge.
    c.fill(roundedRect(ctr, W(c) / 2 - 5, H(c) / 2 - 5, 18), withAlpha(rgb(90, 60, 110), 0.45f));
}

// ---- Reward icons ---------------------------------------------------------------------------

void paintHeart(Canvas& c, bool bolt) {
    const Vec2 ctr = centreOf(c);
    const float s = std::min(W(c), H(c));
    // Subtracting 0.02s from the distance moves the outline outwards, which fattens the heart
    // slightly and softens its point. At s = 100 that is 2 units.
    Sdf heart = at({ctr.x, ctr.y + s * 0.02f}, [s](Vec2 p) { return sdHeart(p, s * 0.78f) - s * 0.02f; });
    GlossStyle st;
    st.size = s * 0.4f;
    glossyBody(c, heart, rgb(250, 60, 96), rgb(130, 10, 40), st);
    if (!bolt) return;
    // The six points go round the zigzag in order. The second and third share one height and the
    // fifth and sixth another, which forms the two steps of the bolt. Offsets are fractions of s,
    // so the bolt keeps its place in the heart at any size.
    const Vec2 pts[6] = {{ctr.x + s * 0.06f, ctr.y - s * 0.24f}, {ctr.x - s * 0.14f, ctr.y + s * 0.04f},
                         {ctr.x - s * 0.01f, ctr.y + s * 0.04f}, {ctr.x - s * 0.07f, ctr.y + s * 0.26f},
                         {ctr.x + s * 0.15f, ctr.y - s * 0.04f}, {ctr.x + s * 0.02f, ctr.y - s * 0.04f}};
    Sdf b = [pts](Vec2 p) { return sdPolygon(p, pts, 6); };
    c.fill(grown(b, 2), rgb(140, 70, 0));
    c.fill(b, rgb(255, 236, 60));
}

void paintNothing(Canvas& c) {
    // A small cloud with a smile: better luck next spin.
    const Vec2 ctr = centreOf(c);
    const float s = std::min(W(c), H(c));
    // Three overlapping circles are joined into one shape before painting, so the outline follows
    // the cloud's outside and does not cross it where the circles meet.
    Sdf cloud = unite(unite(at({ctr.x - s * 0.16f, ctr.y + s * 0.05f}, [s](Vec2 p) { return sdCircle(p, s * 0.2f); }),
                            at({ctr.x + s * 0.14f, ctr.y + s * 0.02f}, [s](Vec2 p) { return sdCircle(p, s * 0.22f); })),
                      at({ctr.x, ctr.y - s * 0.12f}, [s](Vec2 p) { return sdCircle(p, s * 0.2f); }));
    GlossStyle st;
    st.size = s * 0.3f;
    st.outline = 2;
    glossyBody(c, cloud, rgb(236, 240, 255), rgb(110, 120, 170), st);
    // Adding 0.09s to the offset puts this eye left of the centre; the next line subtracts it for
    // the right one.
    c.fill([=](Vec2 p) { return sdCircle({p.x - ctr.x + s * 0.09f, p.y - ctr.y}, s * 0.03f); }, rgb(60, 60, 90));
    c.fill([=](Vec2 p) { return sdCircle({p.x - ctr.x - s * 0.09f, p.y - ctr.y}, s * 0.03f); }, rgb(60, 60, 90));
    // The half plane is negative below ctr.y + 0.06s, so the intersection keeps the lower cap of
    // the circle. The ring is taken after the cut and therefore traces the flat top as well as the
    // curve, giving a closed, open-mouthed smile.
    c.fill(ring(intersect(at({ctr.x, ctr.y + s * 0.04f}, [s](Vec2 p) { return sdCircle(p, s * 0.08f); }),
                          [ctr, s](Vec2 p) { return ctr.y + s * 0.06f - p.y; }),
                1.8f),
           rgb(60, 60, 90));
}

// ---- The reward popup -----------------------------------------------------------------------

// A halo of golden rays behind a reward.
void paintRays(Canvas& c, Color inner, int rays) {
    const Vec2 ctr = centreOf(c);
    const float R = std::min(W(c), H(c)) * 0.5f;
    // The cosine peaks once per ray around the circle, and squaring it narrows the bright parts. A
    // quarter of the strength remains between rays, so the halo has no fully dark gaps. Halfway
    // out the fade is 0.25, which gives an alpha of about 0.23 on a ray and 0.06 between two.
    c.wash([=](Vec2 p) {
        const float dx = p.x - ctr.x, dy = p.y - ctr.y;
        const float d = std::sqrt(dx * dx + dy * dy) / R;
        if (d >= 1) return Color{0, 0, 0, 0};
        const float a = std::atan2(dy, dx);
        const float ray = 0.5f + 0.5f * std::cos(a * rays);
        const float fade = (1 - d) * (1 - d);
        return withAlpha(inner, clamp01(fade * (0.25f + 0.75f * ray * ray)) * 0.9f);
    });
    // The bright core drops from 0.8 alpha at the centre to nothing at its own radius, so it
    // blends into the rays without a visible rim.
    c.fill(at(ctr, [R](Vec2 p) { return sdCircle(p, R * 0.36f); }), [=](Vec2 p, float) {
        const float dx = p.x - ctr.x, dy = p.y - ctr.y;
        const float d = std::sqrt(dx * dx + dy * dy) / (R * 0.36f);
        return withAlpha(rgb(255, 252, 220), 0.8f * (1 - d));
    });
}

// ---- The wheel ------------------------------------------------------------------------------

// The night sky behind the wheel, with candy hills along the bottom.
void paintWheelBackdrop(Canvas& c) {
    const float w = W(c), h = H(c);
    c.wash([=](Vec2 p) { return mix(rgb(60, 24, 110), rgb(190, 80, 170), clamp01(p.y / h)); });
    for (int i = 0; i < 70; ++i) {
        // Positions and sizes come from the star's index and fixed constants, so there is no
        // random generator to seed. Changing a constant rearranges the whole sky.
        const float x = valueNoise(i * 3.1f, 0.7f, 5) * w, y = valueNoise(i * 1.7f, 2.3f, 9) * h * 0.7f;
        const float r = 1.0f + valueNoise(i * 0.9f, 4.1f, 3) * 2.2f;
        c.fill(at({x, y}, [r](Vec2 p) { return sdCircle(p, r); }), withAlpha(rgb(255, 250, 220), 0.8f));
    }
    for (int layer = 0; layer < 2; ++layer) {
        const float base = h * (0.86f + layer * 0.06f);
        const Color col = layer == 0 ? rgb(250, 160, 200) : rgb(255, 210, 230);
        // The distance is negative below the wavy line, so everything from the crest down to the
        // bottom is filled. At h = 1000 the far hill waves 25 either side of 860 and the near one
        // either side of 920, so the near layer must come second to stand in front.
        c.fill([=](Vec2 p) { return base + std::sin(p.x / w * kPi * (3 + layer) + layer) * h * 0.025f - p.y; }, col);
    }
}

// Where cell `i` of the plate stands, as a fraction of the plate's size from its centre.
Vec2 plateCell(int i) {
    // A step is an eighth of a turn, and because y grows downwards a rising angle turns clockwise
    // on the picture. Cell 2 has angle 0 and gives (0.34, 0), the right-hand side.
    const float a = -kPi / 2 + i * kPi / 4;  // cell 0 at the top, clockwise
    return {std::cos(a) * 0.34f, std::sin(a) * 0.34f};
}

void paintPlate(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float R = std::min(W(c), H(c)) * 0.5f - 4;
    Sdf rim = at(ctr, [R](Vec2 p) { return sdCircle(p, R); });
    dropShadow(c, rim, 0, 6, 10, 0.45f);
    GlossStyle st;
    st.size = R;
    st.outline = 3;
    st.gloss = 0.35f;
    glossyBody(c, rim, rgb(255, 120, 170), rgb(120, 20, 70), st);
    c.fill(at(ctr, [R](Vec2 p) { return sdCircle(p, R * 0.86f); }), vertical(rgb(255, 244, 250), rgb(250, 210, 236), ctr.y - R, ctr.y + R));
    for (int i = 0; i < 8; ++i) {
        const Vec2 f = plateCell(i);
        // The fractions refer to the full plate, so they are multiplied by the diameter 2R, where
        // R already excludes the 4-unit margin. On a 600-unit canvas R is 296 and cell 2 is
        // centred at x = 300 + 0.34 * 592, about 501.
        const Vec2 at_{ctr.x + f.x * 2 * R, ctr.y + f.y * 2 * R};
        // With an even number of cells the two tones alternate all the way round, and cell 7 also
        // differs from cell 0.
        const Color tone = i % 2 ? rgb(255, 226, 150) : rgb(190, 230, 255);
        // Cells are 0.4R wide and neighbours are about 0.48R apart along at least one axis, which
        // leaves a narrow gap for the 3-unit borders. Widening the cells or adding more soon makes
        // them touch.
        Sdf cell = roundedRect(at_, R * 0.2f, R * 0.2f, R * 0.06f);
        c.fill(grown(cell, 3), withAlpha(rgb(150, 60, 120), 0.6f));
        c.fill(cell, tone);
        c.fill(ring(grown(cell, -3), 1.5f), withAlpha(rgb(255, 255, 255), 0.8f));
    }
    Sdf hub = at(ctr, [R](Vec2 p) { return sdCircle(p, R * 0.2f); });
    glossyBody(c, hub, rgb(255, 200, 60), rgb(150, 80, 0), st);
}

// The video cell: a screen with a play mark and a gem beside it.
void paintVideoCell(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float s = std::min(W(c), H(c));
    Sdf screen = roundedRect({ctr.x - s * 0.06f, ctr.y}, s * 0.32f, s * 0.24f, s * 0.06f);
    GlossStyle st;
    st.size = s * 0.3f;
    glossyBody(c, screen, rgb(80, 200, 255), rgb(10, 60, 130), st);
    const Vec2 pts[3] = {{ctr.x - s * 0.14f, ctr.y - s * 0.13f}, {ctr.x - s * 0.14f, ctr.y + s * 0.13f}, {ctr.x + s * 0.07f, ctr.y}};
    // Subtracting 1.5 grows the triangle a little and rounds its corners.
    c.fill([pts](Vec2 p) { return sdPolygon(p, pts, 3) - 1.5f; }, rgb(255, 255, 255));
    // The gem is painted on a canvas of its own because paintGem works on a whole picture, as its
    // separate entry in the table shows. The result is then placed by its top left corner over the
    // lower right part of the screen.
    Canvas gem(static_cast<int>(s * 0.42f), static_cast<int>(s * 0.42f));
    paintGem(gem);
    c.draw(gem, ctr.x + s * 0.12f, ctr.y + s * 0.06f);
}

// The dark cover over a cell that is not lit.
void paintCellCover(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    // A corner of 0.15 of the width matches the plate's cells, where a radius of 0.06R belongs to
    // a side of 0.4R. Keep the two in step or the cover's corners will not follow the cell's.
    c.fill(roundedRect(ctr, W(c) / 2 - 2, H(c) / 2 - 2, W(c) * 0.15f), withAlpha(rgb(40, 10, 60), 0.55f));
}

// A ring of sixteen bulbs; `lit` decides which half glows.
void paintBulbs(Canvas& c, int lit) {
    const Vec2 ctr = centreOf(c);
    // The inset of 14 holds the bulb's radius of 8 and leaves 6 more for the glow before the
    // canvas edge.
    const float R = std::min(W(c), H(c)) * 0.5f - 14;
    for (int i = 0; i < 16; ++i) {
        const float a = i * kPi / 8;
        const Vec2 p{ctr.x + std::cos(a) * R, ctr.y + std::sin(a) * R};
        Sdf bulb = at(p, [](Vec2 q) { return sdCircle(q, 8); });
        // A lit value of 0 lights the even bulbs and 1 the odd ones, so the two registered
        // pictures are complementary and showing them in turn makes the lights swap. Sixteen is
        // even, so the pattern also alternates between the last bulb and the first.
        if (i % 2 == lit) {
            glow(c, bulb, rgb(255, 250, 160), 9, 0.9f);
            c.fill(bulb, rgb(255, 252, 200));
        } else {
            c.fill(bulb, rgb(200, 120, 60));
        }
    }
}

// ---- Tasks ----------------------------------------------------------------------------------

void paintTaskRow(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    Sdf body = roundedRect(ctr, W(c) / 2 - 4, H(c) / 2 - 6, 22);
    dropShadow(c, body, 0, 3, 4, 0.3f);
    c.fill(body, rgb(226, 150, 110));
    c.fill(grown(body, -4), vertical(rgb(255, 248, 232), rgb(255, 234, 208), 0, H(c)));
    // The badge is placed by the row's height, not its width, so it stays a circle at the left end
    // however long the row is. At a height of 100 it is centred at x = 50 and spans 20 to 80.
    Sdf badge = at({H(c) * 0.5f, ctr.y}, [&c](Vec2 p) { return sdCircle(p, H(c) * 0.3f); });
    GlossStyle st;
    st.size = H(c) * 0.3f;
    glossyBody(c, badge, rgb(190, 90, 230), rgb(80, 20, 120), st);
}

void paintStamp(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(W(c), H(c)) * 0.45f;
    Sdf outer = ring(at(ctr, [r](Vec2 p) { return sdCircle(p, r); }), r * 0.1f);
    c.fill(outer, withAlpha(rgb(210, 40, 60), 0.85f));
    c.fill(ring(at(ctr, [r](Vec2 p) { return sdCircle(p, r * 0.74f); }), r * 0.05f), withAlpha(rgb(210, 40, 60), 0.85f));
}

// ---- The challenge trail --------------------------------------------------------------------

// The seven places of the challenge map, in design points (y up).
constexpr Vec2 kTrail[7] = {{371, 314}, {306.5f, 449}, {439.5f, 534}, {294.5f, 634}, {107.5f, 660}, {200.5f, 769}, {366.5f, 832}};

void paintTrailBackdrop(Canvas& c) {
    const float w = W(c), h = H(c);
    // The gradient is complete at 0.6h and the colour stays constant below that.
    c.wash([=](Vec2 p) { return mix(rgb(150, 220, 255), rgb(200, 250, 200), clamp01(p.y / (h * 0.6f))); });
    // Candy hills.
    for (int layer = 0; layer < 3; ++layer) {
        // The base lines fall at 0.28h, 0.45h and 0.62h, and each layer fills everything below its
        // line. They must run from the highest to the lowest, or a farther hill would cover a
        // nearer one.
        const float base = h * (0.28f + layer * 0.17f);
        const Color col = layer == 0 ? rgb(170, 226, 140) : layer == 1 ? rgb(140, 210, 120) : rgb(110, 190, 100);
        c.fill([=](Vec2 p) { return base + std::sin(p.x / w * kPi * (2 + layer) + layer * 1.3f) * h * 0.04f - p.y; }, col);
    }
    // Lollipops and sweets along the way.
    for (int i = 0, placed = 0; i < 60 && placed < 9; ++i) {
        const float x = 40 + valueNoise(i * 2.3f, 1.1f, 17) * (w - 80);
        const float y = h * 0.2f + valueNoise(i * 1.9f, 3.7f, 21) * h * 0.7f;
        // Not on the trail, nor over the buttons along the bottom.
        bool clear = y < h - 260;
        // The places have y up, so h - place.y turns them into canvas rows; they are not scaled,
        // so the canvas must use the same units as the design points. With h = 1000 the first
        // place lies at (371, 686), and a sweet at (371, 600) is rejected for being 86 away. Only
        // the seven places are tested: the dots between them are painted later and pass over any
        // sweet they meet.
        for (const Vec2& place : kTrail) clear = clear && std::hypot(place.x - x, h - place.y - y) > 110;
        if (!clear) continue;
        ++placed;
        // The stick starts at the centre of the sweet and is painted first, so the sweet covers
        // its upper end.
        c.fill([=](Vec2 p) { return sdSegment(p, {x, y}, {x, y + 60}, 3); }, rgb(250, 250, 250));
        Sdf pop = at({x, y}, [](Vec2 p) { return sdCircle(p, 18); });
        // The colour index runs from 1 to 6 and follows the candidate number, not the count
        // placed, so rejected spots also use up colours.
        glossyBody(c, pop, candyColor(1 + i % 6), candyDark(1 + i % 6), GlossStyle{});
    }
    // The trail: a dotted candy path through the seven places.
    for (int i = 0; i + 1 < 7; ++i) {
        const Vec2 a{kTrail[i].x, h - kTrail[i].y}, b{kTrail[i + 1].x, h - kTrail[i + 1].y};
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // Rounding down keeps the spacing at 22 or more, and starting at 1 and stopping before the
        // last leaves both ends free for the place pictures. The first leg is about 149.6 long, so
        // dots is 6 and five dots are drawn about 25 apart. A leg shorter than 22 gives 0, the
        // loop is skipped and nothing is divided by it.
        const int dots = static_cast<int>(len / 22);
        for (int d = 1; d < dots; ++d) {
            const float t = static_cast<float>(d) / dots;
            const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            c.fill(at(p, [](Vec2 q) { return sdCircle(q, 6); }), rgb(255, 255, 255));
            c.fill(at(p, [](Vec2 q) { return sdCircle(q, 4); }), rgb(250, 140, 180));
        }
    }
    // A ribbon banner at the top for the title.
    Sdf sign = roundedRect({w / 2, h * 0.1f}, w * 0.34f, h * 0.04f, 16);
    glossyBody(c, sign, rgb(236, 84, 170), rgb(120, 20, 90), GlossStyle{});
}

// A level place: a round candy drop, bright when reached, grey when not.
void paintPlace(Canvas& c, bool reached, float scale) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(W(c), H(c)) * 0.42f * scale;
    Sdf drop = at(ctr, [r](Vec2 p) { return sdCircle(p, r); });
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    // Only the colours depend on the state. The shape and ring are shared, so one picture can
    // replace the other without a jump.
    if (reached) {
        glossyBody(c, drop, rgb(255, 120, 170), rgb(130, 20, 70), st);
    } else {
        glossyBody(c, drop, rgb(180, 180, 196), rgb(80, 80, 100), st);
    }
    c.fill(ring(at(ctr, [r](Vec2 p) { return sdCircle(p, r * 0.7f); }), r * 0.06f), withAlpha(rgb(255, 255, 255), 0.6f));
}

// ---- Reward cards, gems, energy -------------------------------------------------------------

void paintCardFace(Canvas& c) { paintCard(c, rgb(255, 252, 236), rgb(255, 226, 180), rgb(220, 140, 40)); }

void paintEnergyCat(Canvas& c) {
    // A big heart with a lightning bolt, held up by two paws.
    const Vec2 ctr = centreOf(c);
    const float s = std::min(W(c), H(c));
    // paintHeart sizes itself from its canvas, so a smaller canvas scales the heart and bolt
    // together. The drawing offset of 0.4s is half of this 0.8s side, which centres the heart
    // across the picture.
    Canvas heart(static_cast<int>(s * 0.8f), static_cast<int>(s * 0.8f));
    paintHeart(heart, true);
    glow(c, at(ctr, [s](Vec2 p) { return sdCircle(p, s * 0.3f); }), rgb(255, 240, 160), s * 0.15f, 0.6f);
    c.draw(heart, ctr.x - s * 0.4f, ctr.y - s * 0.42f);
    // The paws come after the heart so that they overlap its lower sides and seem to hold it.
    for (float side : {-1.0f, 1.0f}) {
        Sdf paw = at({ctr.x + side * s * 0.3f, ctr.y + s * 0.3f}, [s](Vec2 p) { return sdEllipse(p, s * 0.1f, s * 0.08f); });
        glossyBody(c, paw, rgb(255, 190, 110), rgb(150, 80, 20), GlossStyle{});
    }
}

// ---- Animation pictures ---------------------------------------------------------------------

void paintBoxBody(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    Sdf box = roundedRect(ctr, W(c) / 2 - 8, H(c) / 2 - 6, 10);
    dropShadow(c, box, 0, 5, 6, 0.4f);
    GlossStyle st;
    st.size = H(c) * 0.5f;
    glossyBody(c, box, rgb(240, 60, 90), rgb(120, 10, 40), st);
    // The ribbon has the same half height as the box and is painted last, so it runs from edge to
    // edge. The lid uses the same 0.08 of the width, which lets the two stripes line up when both
    // pictures are equally wide.
    c.fill(roundedRect(ctr, W(c) * 0.08f, H(c) / 2 - 6, 2), rgb(255, 210, 50));
}

void paintBoxLid(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float w = W(c), h = H(c);
    // The lid fills 0.44h to 0.96h, leaving the upper part of the canvas for the bow. At equal
    // canvas widths it reaches 2 units further than the box on each side.
    Sdf lid = roundedRect({ctr.x, h * 0.7f}, w / 2 - 6, h * 0.26f, 10);
    GlossStyle st;
    st.size = h * 0.3f;
    glossyBody(c, lid, rgb(250, 90, 120), rgb(120, 10, 40), st);
    c.fill(roundedRect({ctr.x, h * 0.7f}, w * 0.08f, h * 0.26f, 2), rgb(255, 210, 50));
    for (float side : {-1.0f, 1.0f}) {
        // The loops extend down to 0.52h, past the lid's top edge at 0.44h, so the bow sits on the
        // lid without a gap. The darker, smaller ellipse on the next line makes the hole in the
        // loop.
        c.fill(at({ctr.x + side * w * 0.12f, h * 0.32f}, [w, h](Vec2 p) { return sdEllipse(p, w * 0.13f, h * 0.2f); }), rgb(255, 200, 40));
        c.fill(at({ctr.x + side * w * 0.12f, h * 0.32f}, [w, h](Vec2 p) { return sdEllipse(p, w * 0.06f, h * 0.09f); }), rgb(200, 130, 0));
    }
}

}  // namespace

// Assigning through the index operator replaces an entry that already has the same path, so when
// several functions fill one table the last to run wins. The paths are the keys, and a mistyped
// one makes a new entry without any error.
void addMetaPainters(std::map<std::string, std::function<void(Canvas&)>>& t) {
    t["GUI/meta/panel.png"] = paintPanel;
    t["GUI/meta/ribbon.png"] = paintRibbon;
    t["GUI/meta/btn_green.png"] = [](Canvas& c) { paintPill(c, rgb(96, 200, 70), rgb(26, 90, 20)); };
    t["GUI/meta/btn_orange.png"] = [](Canvas& c) { paintPill(c, rgb(255, 150, 40), rgb(140, 60, 0)); };
    t["GUI/meta/btn_blue.png"] = [](Canvas& c) { paintPill(c, rgb(60, 150, 250), rgb(10, 50, 130)); };
    t["GUI/meta/btn_pink.png"] = [](Canvas& c) { paintPill(c, rgb(240, 90, 170), rgb(120, 20, 80)); };
    t["GUI/meta/close.png"] = paintClose;
    t["GUI/meta/counter.png"] = paintCounter;
    t["GUI/meta/lock.png"] = paintLock;
    t["GUI/meta/card.png"] = [](Canvas& c) { paintCard(c, rgb(255, 250, 240), rgb(255, 226, 204), rgb(226, 150, 110)); };
    t["GUI/meta/card_big.png"] = [](Canvas& c) { paintCard(c, rgb(255, 246, 210), rgb(255, 210, 140), rgb(220, 120, 40)); };
    t["GUI/meta/energy.png"] = [](Canvas& c) { paintHeart(c, true); };
    t["GUI/store/gem.png"] = paintGem;

    // The icons of the types that give nothing (the others are the map's, with the gates).
    for (int index : {6, 8, 9, 10, 11}) {
        char name[64];
        // The longest path here has 31 characters, well within the buffer. The map makes its own
        // string key from it, so the buffer can be reused on the next pass.
        std::snprintf(name, sizeof name, "GUI/rotary/rotary_reward_%d.png", index);
        t[name] = paintNothing;
    }
    t["GUI/rotary/zp_bj.png"] = paintWheelBackdrop;
    t["GUI/rotary/plate.png"] = paintPlate;
    t["GUI/rotary/cell_cover.png"] = paintCellCover;
    // The pair must keep opposite arguments, since equal ones would light the same bulbs in both
    // pictures.
    t["GUI/rotary/light_1.png"] = [](Canvas& c) { paintBulbs(c, 0); };
    t["GUI/rotary/light_2.png"] = [](Canvas& c) { paintBulbs(c, 1); };
    t["GUI/rotary/video_cell.png"] = paintVideoCell;

    // Several paths may share one painter. The canvas size can differ between them, because the
    // painter takes its measurements from the canvas it is given.
    t["GUI/login/MRQD_dangtian.png"] = paintTodayFrame;
    t["GUI/login/MRQD_7day_di2.png"] = paintTodayFrame;
    t["GUI/login/MRQD_yiling.png"] = paintClaimedVeil;
    t["GUI/login/MRQD_7day_di3.png"] = paintClaimedVeil;
    t["GUI/login/MRQD_duigou.png"] = paintTick;

    t["GUI/task/row_bg.png"] = paintTaskRow;
    t["GUI/task/stamp.png"] = paintStamp;

    t["GUI/leverCopy/MWZL_dt.png"] = paintTrailBackdrop;
    t["GUI/leverCopy/MWZL_gk_1.png"] = [](Canvas& c) { paintPlace(c, true, 1.0f); };
    t["GUI/leverCopy/MWZL_gk_2.png"] = [](Canvas& c) { paintPlace(c, false, 1.0f); };
    t["GUI/leverCopy/MWZL_xgk_1.png"] = [](Canvas& c) { paintPlace(c, true, 1.0f); };
    t["GUI/leverCopy/MWZL_xgk_2.png"] = [](Canvas& c) { paintPlace(c, false, 1.0f); };
    t["GUI/leverCopy/MWZL_dh.png"] = paintTick;

    t["GUI/reward/reward_gem_bg.png"] = paintCardFace;
    t["GUI/reward/card_back.png"] = paintCardBack;
    t["GUI/reward/reward_gem_spark.png"] = [](Canvas& c) { paintRays(c, rgb(130, 220, 255), 10); };
    t["GUI/energy/energy_cat.png"] = paintEnergyCat;

    t["armature/libao/box.png"] = paintBoxBody;
    t["armature/libao/lid.png"] = paintBoxLid;
}

}  // namespace content
