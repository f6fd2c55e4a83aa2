// The popups, the float layer's buttons, the home screen's pieces, the loading screen and the
// pictures of unlocks and rewards.
#include <cmath>
#include <cstdio>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/TextArt.h"

namespace content {

namespace {

// These four colours are shared by several painters below: the raspberry pair is used by the
// ribbon, the counters, the tips, the loading frame and the text outlines. Changing one value
// recolours all of its users.
const Color kRaspberry = rgb(214, 58, 120);
const Color kRaspberryDark = rgb(120, 24, 70);
const Color kCream = rgb(255, 246, 230);
const Color kPlum = rgb(96, 40, 110);

Vec2 centreOf(const Canvas& c) { return {c.width() * 0.5f, c.height() * 0.5f}; }

// Takes edges instead of a centre and turns them into the centre and half sizes that sdBox wants:
// edges 2, 2, 98, 48 become centre (50, 25) with half sizes 48 and 23. The lambda captures by
// value, so the returned shape stays usable after this call has ended.
Sdf roundRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    return [=](Vec2 p) { return sdBox({p.x - cx, p.y - cy}, hw, hh, radius); };
}

// A cream card with a raspberry rim and a soft inner shade; for nine-slicing its corners stay
// inside the outer 40 pixels.
void paintPanel(Canvas& c, Color fill, Color rim, float radius) {
    const float w = float(c.width()), h = float(c.height());
    // The bottom margin is 5 pixels, not 2, which leaves room for the shadow dropped 3 pixels
    // down. With the radius of 30 the popup panel passes in, the corners end 32 pixels from the
    // sides and 35 from the bottom, so they stay inside the 40.
    Sdf outer = roundRect(2, 2, w - 2, h - 5, radius);
    dropShadow(c, outer, 0, 3, 6, 0.3f);
    c.fill(outer, rim);
    // The rim is not drawn as a line: it is the 6 pixels of the outer shape that the smaller inner
    // shape leaves uncovered.
    Sdf inner = grown(outer, -6);
    c.fill(inner, [=](Vec2 p, float d) {
        const float t = clamp01(p.y / h);
        Color col = mix(lighter(fill, 0.3f), fill, t);
        // d is negative inside the shape, so -d / 6 runs from 0 at the inner edge to 1 six pixels
        // in. The shade is therefore full at the edge, half gone 3 pixels in and absent over the
        // rest of the card.
        return mix(darker(col, 0.12f), col, clamp01(-d / 6));
    });
    c.fill(ring(grown(outer, -2), 1.2f), Color{1, 1, 1, 0.45f});
}

// Sets only the size and colours; the other fields keep the defaults of TextStyle. Callers that
// want a thinner outline or no shadow change the returned copy before drawing.
TextStyle label(float size, Color top, Color bottom, Color outline) {
    TextStyle st;
    st.size = size;
    st.top = top;
    st.bottom = bottom;
    st.outline = outline;
    return st;
}

// A wide picture of words for a description: gold letters with a raspberry edge.
Painter words(const std::string& text) {
    // The text is captured by value because the painter runs long after words() has returned, when
    // the parameter no longer exists. The canvas size is read only at that point, so one painter
    // fits whatever size it is given.
    return [text](Canvas& c) {
        drawText(c, text, c.width() / 2.0f, c.height() / 2.0f,
                 label(c.height() * 0.62f, rgb(255, 255, 240), rgb(255, 200, 60), kRaspberryDark), c.width() - 8.0f);
    };
}

void paintRibbon(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // Folded tails behind, then the band.
    for (int side : {-1, 1}) {
        // Each tail starts at its own side of the canvas and grows inwards, since -side points to
        // the middle. At a width of 400 the left tail spans 0 to 64 and the right one 400 back to
        // 336.
        const float x = side < 0 ? 0 : w;
        Sdf tail = [=](Vec2 p) {
            // The points run in order round the outline: outer top, inner top, inner bottom, outer
            // bottom, then the fifth point, pulled inwards by 0.05 of the width to cut the
            // swallowtail notch. Swapping two of them would make the outline cross itself.
            const Vec2 v[5] = {{x, h * 0.3f}, {x - side * w * 0.16f, h * 0.3f}, {x - side * w * 0.16f, h * 0.92f},
                               {x, h * 0.92f}, {x + -side * w * 0.05f, h * 0.61f}};
            return sdPolygon(p, v, 5);
        };
        c.fill(tail, darker(kRaspberry, 0.3f));
    }
    // The band starts at 0.08 of the width while the tails reach in to 0.16, so it must be painted
    // after them to hide their inner ends. It stops at 0.8 of the height and the tails at 0.92,
    // which is why they show below it.
    Sdf band = roundRect(w * 0.08f, h * 0.08f, w * 0.92f, h * 0.8f, h * 0.12f);
    GlossStyle st;
    st.size = h * 0.4f;
    st.outline = 2.5f;
    st.shadow = 0.3f;
    st.gloss = 0.4f;
    glossyBody(c, band, kRaspberry, kRaspberryDark, st);
    c.fill(ring(grown(band, -h * 0.08f), 1.0f), Color{1, 0.9f, 0.95f, 0.6f});
}

void paintStarPicture(Canvas& c, bool lit, float tilt) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.44f;
    // The star is described around the origin, and turned() receives the centre to place and tilt
    // it. Subtracting 0.08 of r rounds the points but also grows the star: on a 100 pixel canvas r
    // is 44 and the offset about 3.5, which still fits in the half width of 50.
    Sdf star = turned(ctr, tilt, [r](Vec2 p) { return sdStar5(p, r, 0.5f) - r * 0.08f; });
    if (lit) {
        // The glow goes down first so that the body covers its middle and only the halo remains
        // outside; the sparkle comes last to lie on top of the gloss.
        glow(c, star, rgb(255, 236, 140), r * 0.12f, 0.5f);
        GlossStyle st;
        st.size = r;
        st.outline = 2.5f;
        st.shadow = 0.3f;
        glossyBody(c, star, rgb(255, 208, 30), rgb(150, 72, 0), st);
        sparkle(c, {ctr.x - r * 0.15f, ctr.y - r * 0.4f}, r * 0.25f, 1.0f);
    } else {
        // An unlit star is two flat layers, a dark one and a lighter one 3 pixels smaller, so it
        // has an edge but no glow or gloss.
        c.fill(star, rgb(150, 110, 150, 0.85f));
        c.fill(grown(star, -3), rgb(214, 196, 214));
    }
}

void paintLock(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.45f;
    glow(c, [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r * 0.6f); }, rgb(255, 230, 160), r * 0.4f, 0.4f);
    // A gold padlock: shackle first, then the glossy body.
    Sdf shackle = [=](Vec2 p) {
        const float dx = p.x - ctr.x, dy = p.y - (ctr.y - r * 0.15f);
        // The distance to a circle of 0.45 r, made absolute and reduced by 0.1 r, is a band
        // between 0.35 r and 0.55 r from the shackle's centre. With r = 100 that is a ring from 35
        // to 55 pixels.
        const float d = std::fabs(std::sqrt(dx * dx + dy * dy) - r * 0.45f) - r * 0.1f;
        return dy > 0 ? std::max(d, std::fabs(dx) - r * 0.55f) : d;
    };
    GlossStyle st;
    st.size = r * 0.5f;
    st.outline = 2.5f;
    // The intersection keeps only what lies above ctr.y + 0.2 r. The body painted next begins at
    // ctr.y, so the cut ends of the shackle are hidden behind it; a cut above ctr.y would leave a
    // gap.
    glossyBody(c, intersect(shackle, [=](Vec2 p) { return p.y - (ctr.y + r * 0.2f); }), rgb(200, 200, 214), rgb(80, 80, 110), st);
    Sdf body = roundRect(ctr.x - r * 0.72f, ctr.y, ctr.x + r * 0.72f, ctr.y + r * 0.95f, r * 0.18f);
    // The style is reused from the shackle with only its size changed, so the outline width stays
    // the same on both parts.
    st.size = r;
    glossyBody(c, body, rgb(255, 196, 40), rgb(140, 70, 0), st);
    // The keyhole is two shapes in one colour. The circle reaches down to 0.53 r below the centre
    // and the slot starts at 0.44 r, so they overlap and read as one hole.
    c.fill([=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y - r * 0.4f}, r * 0.13f); }, rgb(110, 50, 10));
    c.fill([=](Vec2 p) { return sdBox({p.x - ctr.x, p.y - ctr.y - r * 0.6f}, r * 0.05f, r * 0.16f, r * 0.03f); }, rgb(110, 50, 10));
}

void paintPlate(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.45f;
    Sdf dish = [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); };
    dropShadow(c, dish, 0, 3, 5, 0.3f);
    c.fill(dish, rgb(196, 120, 170));
    c.fill(grown(dish, -4), [=](Vec2 p, float) {
        // Measured from the top of the dish, not of the canvas, so the whole gradient falls on the
        // dish: at ctr.y - r it is 0, at the centre 0.5 and at ctr.y + r it is 1.
        const float t = clamp01((p.y - ctr.y + r) / (2 * r));
        return mix(rgb(255, 244, 252), rgb(236, 206, 236), t);
    });
    c.fill(ring(grown(dish, -r * 0.2f), 1.2f), rgb(214, 170, 214, 0.6f));
}

void paintGlowHeart(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.4f;
    // r is 0.4 of the shorter side, less than the 0.44 or 0.45 of the other round pictures, to
    // leave room for the glow that spreads 0.35 r around the heart.
    Sdf heart = [=](Vec2 p) { return sdHeart({p.x - ctr.x, p.y - ctr.y}, r * 1.8f); };
    glow(c, heart, rgb(255, 170, 200), r * 0.35f, 0.7f);
    GlossStyle st;
    st.size = r;
    st.outline = 2;
    st.shadow = 0;
    glossyBody(c, heart, rgb(255, 60, 110), rgb(130, 0, 40), st);
}

// A cream counter pill with a round badge on its left holding `icon` on `badge` colour.
void paintCounter(Canvas& c, Icon icon, Color badge) {
    const float w = float(c.width()), h = float(c.height());
    // The pill starts at 0.35 h, beneath the badge, which covers 0.04 h to 0.96 h. Its left end is
    // thus hidden, and the free part for the number begins where the badge ends.
    Sdf pill = roundRect(h * 0.35f, h * 0.16f, w - 4, h * 0.86f, h * 0.34f);
    dropShadow(c, pill, 0, 3, 5, 0.35f);
    c.fill(pill, kRaspberryDark);
    c.fill(grown(pill, -3), [=](Vec2 p, float) { return mix(rgb(255, 252, 246), rgb(250, 226, 236), clamp01(p.y / h)); });
    // The badge is painted on its own h by h canvas, in its own coordinates, and laid over the
    // left end afterwards. Drawing it before the pill would let the pill cover its right half.
    Canvas disc{int(h), int(h)};
    GlossStyle st;
    st.size = h * 0.45f;
    st.outline = 2.5f;
    st.shadow = 0.3f;
    glossyBody(disc, [h](Vec2 p) { return sdCircle({p.x - h / 2, p.y - h / 2}, h * 0.46f); }, badge, darker(badge, 0.5f), st);
    drawIcon(disc, icon, {h / 2, h / 2 + 1}, h * 0.3f);
    c.draw(disc, 0, 0);
}

void paintTimerBox(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf pill = roundRect(2, 2, w - 2, h - 3, h / 2 - 2);
    // The alpha of 0.85 keeps the box slightly see-through, so what lies behind it still shows a
    // little.
    c.fill(pill, rgb(70, 30, 90, 0.85f));
    c.fill(ring(grown(pill, -1.5f), 1.0f), Color{1, 1, 1, 0.4f});
}

void paintHint(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.44f;
    GlossStyle st;
    st.size = r;
    st.outline = 1.5f;
    st.shadow = 0.25f;
    glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); }, rgb(255, 40, 60), rgb(120, 0, 20), st);
    // The mark is bare white: the outline colour is transparent, and the outline width and shadow
    // are set to 0 below, so nothing but the glyph lands on the red disc.
    TextStyle t = label(r * 1.5f, rgb(255, 255, 255), rgb(255, 255, 255), Color{0, 0, 0, 0});
    t.outlineWidth = 0;
    t.shadow = 0;
    drawText(c, "!", ctr.x, ctr.y, t);
}

void paintCheckBox(Canvas& c, bool tick) {
    const float w = float(c.width()), h = float(c.height());
    // The box and the tick are separate pictures. The tick is drawn without any background and
    // placed by fractions of the canvas, so it can be laid over a box of the same size.
    if (!tick) {
        Sdf b = roundRect(3, 3, w - 3, h - 3, 8);
        c.fill(b, kRaspberry);
        c.fill(grown(b, -3), rgb(255, 250, 246));
        return;
    }
    c.fill([=](Vec2 p) {
        // The smaller of two distances is the union of the shapes. Both strokes share the point
        // (0.44 w, 0.72 h), which closes the corner of the tick; move it in both or they come
        // apart.
        return std::min(sdSegment(p, {w * 0.24f, h * 0.52f}, {w * 0.44f, h * 0.72f}, w * 0.08f),
                        sdSegment(p, {w * 0.44f, h * 0.72f}, {w * 0.8f, h * 0.26f}, w * 0.08f));
    }, rgb(40, 170, 80));
}

void paintSoftPill(Canvas& c, Color fill, float alpha) {
    const float w = float(c.width()), h = float(c.height());
    // The radius equals half the pill's height, (h - 4) / 2, so the ends are full half circles at
    // whatever height the canvas has.
    c.fill(roundRect(2, 2, w - 2, h - 2, h / 2 - 2), withAlpha(fill, alpha));
}

// The candy-strewn strip along the bottom of the home screen.
void paintHomeGround(Canvas& c) {
    const float h = float(c.height());
    // The value is the height of the wave minus p.y, hence negative below the wave, and everything
    // down to the bottom edge is filled. The two sines repeat about every 251 and 103 pixels, so
    // the hills do not look regular; together they move the edge by at most 13 pixels.
    c.fill([=](Vec2 p) { return (h * 0.35f + std::sin(p.x * 0.025f) * 8 + std::sin(p.x * 0.061f + 1) * 5) - p.y; },
           [=](Vec2 p, float) { return mix(rgb(255, 180, 214), rgb(226, 110, 170), clamp01(p.y / h)); });
    // A second, darker hill lower down is painted over the first and makes it look further away.
    c.fill([=](Vec2 p) { return (h * 0.55f + std::sin(p.x * 0.03f + 2) * 7) - p.y; },
           [=](Vec2 p, float) { return mix(rgb(236, 120, 180), rgb(180, 70, 140), clamp01(p.y / h)); });
    for (int k = 0; k < 9; ++k) {
        // The remainders scatter the candies without a random source, so the picture comes out the
        // same on each run. For k = 1 x is 40 + 70 + 14 = 124 and y is 0.74 h; y cycles through
        // 0.62, 0.74 and 0.86 h. The x values are fixed pixels, the last being 620, and do not
        // follow the canvas width.
        const float x = 40 + k * 70.0f + ((k * 37) % 23), y = h * (0.62f + 0.12f * ((k * 13) % 3));
        Canvas candy(40, 40);
        // k % 6 + 1 keeps the kind between 1 and 6, so 0 is never passed; the nine candies get 1
        // to 6 and then 1 to 3 again.
        paintCandy(candy, k % 6 + 1, CandyLook::Plain);
        c.draw(candy, x - 20, y - 20);
    }
}

// A small round badge: the services' mark.
void paintEmblem(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.44f;
    GlossStyle st;
    st.size = r;
    st.outline = 2;
    st.shadow = 0.3f;
    glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r); }, rgb(120, 70, 220), rgb(50, 20, 110), st);
    TextStyle t = label(r * 1.2f, rgb(255, 255, 255), rgb(220, 210, 255), rgb(50, 20, 110));
    t.outlineWidth = 2;
    drawText(c, "k", ctr.x, ctr.y - r * 0.05f, t);
}

void paintAppIcon(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf tile = roundRect(4, 4, w - 4, h - 6, w * 0.22f);
    dropShadow(c, tile, 0, 3, 5, 0.35f);
    c.fill(tile, [=](Vec2 p, float) { return mix(rgb(255, 140, 196), rgb(150, 70, 220), clamp01(p.y / h)); });
    // 0.7 of the width placed at 0.15 is centred across. Down the tile the offset is 0.13, so the
    // candy's middle sits at about 0.48 h, matching the tile, whose lower margin is larger for the
    // shadow.
    Canvas candy(int(w * 0.7f), int(h * 0.7f));
    paintCandy(candy, 2, CandyLook::Highlighted);
    c.draw(candy, w * 0.15f, h * 0.13f);
    c.fill(ring(grown(tile, -2), 1.2f), Color{1, 1, 1, 0.5f});
}

// A small picture for a line of the help: candies and effects drawn with the board's painters.
void paintHelp(Canvas& c, int which) {
    const float w = float(c.width()), h = float(c.height());
    c.fill(roundRect(3, 3, w - 3, h - 3, 18), rgb(250, 226, 240));
    Canvas piece(48, 48);
    switch (which) {
    // The candies are a fixed 48 pixels, but their places are fractions of the width: 0.42 w lies
    // between their left edges, so they stay apart only from a width of about 115 up. At 120 they
    // cover roughly 10 to 58 and 60 to 108.
    case 0: {  // a swap: two candies and arrows
        paintCandy(piece, 2, CandyLook::Plain);
        c.draw(piece, w * 0.08f, h * 0.28f);
        Canvas other(48, 48);
        paintCandy(other, 3, CandyLook::Plain);
        c.draw(other, w * 0.5f, h * 0.28f);
        drawIcon(c, Icon::Refresh, {w / 2, h * 0.82f}, h * 0.14f, kRaspberry);
        break;
    }
    // The braces are needed: without them the canvas declared here would be in scope at the later
    // labels, and C++ does not allow a jump past its initialisation.
    case 1: {
        Canvas rainbow(64, 64);
        paintRainbow(rainbow);
        // The offset of 32 is half of the 64 pixel canvas and centres it; change both together.
        c.draw(rainbow, w / 2 - 32, h / 2 - 32);
        break;
    }
    case 2: {
        Canvas star(64, 64);
        paintStar(star);
        c.draw(star, w / 2 - 32, h / 2 - 32);
        break;
    }
    // Takes every value other than 0 to 2; the help picture about energy passes 3 and gets the
    // heart.
    default: drawIcon(c, Icon::Heart, {w / 2, h / 2}, w * 0.3f, rgb(255, 70, 110)); break;
    }
}

// A full-screen sweet sky: pink to violet with soft bokeh circles.
void paintSweetSky(Canvas& c, unsigned seed) {
    const float w = float(c.width()), h = float(c.height());
    c.wash([=](Vec2 p) {
        const float t = clamp01(p.y / h);
        Color col = mix(rgb(255, 196, 222), rgb(150, 90, 210), t);
        // The factor 0.004 makes the noise advance by one unit in 250 pixels, so the patches are
        // broad and cloudy. The next line uses it only to nudge the brightness: n = 0.5 gives a
        // factor of 0.99.
        const float n = fbm(p.x * 0.004f, p.y * 0.004f, seed, 3);
        return scaled(col, 0.94f + 0.1f * n);
    });
    for (int k = 0; k < 14; ++k) {
        // Each value comes from its own seed offset, 7, 11 and 3, so that x, y and radius do not
        // move in step. The same seed gives the same sky again.
        const float x = valueNoise(float(k) * 3.1f, 0.5f, seed + 7) * w, y = valueNoise(0.5f, float(k) * 2.7f, seed + 11) * h;
        const float r = 30 + 60 * valueNoise(float(k), float(k) * 0.3f, seed + 3);
        // The edge is softened over half the radius and the alpha is only 0.12, so the circles
        // stay faint and become brighter just where they overlap.
        c.fillSoft([=](Vec2 p) { return sdCircle({p.x - x, p.y - y}, r); }, Color{1, 1, 1, 0.12f}, r * 0.5f);
    }
}

void paintLogo(Canvas& c, int language) {
    const float w = float(c.width()), h = float(c.height());
    c.wash([=](Vec2 p) { return mix(rgb(255, 255, 255), rgb(246, 240, 255), clamp01(p.y / h)); });
    // The mark has a fixed radius of 90 while the text lines sit at fractions of the height. At a
    // height of 960 the mark ends at about 493 and the name is centred at about 557; on a much
    // shorter canvas they would run into each other.
    const Vec2 mark{w / 2, h * 0.42f};
    GlossStyle st;
    st.size = 90;
    st.outline = 3;
    st.shadow = 0.3f;
    glossyBody(c, [=](Vec2 p) { return sdCircle({p.x - mark.x, p.y - mark.y}, 90); }, rgb(120, 70, 220), rgb(50, 20, 110), st);
    drawText(c, "k", mark.x, mark.y - 8, label(130, rgb(255, 255, 255), rgb(220, 210, 255), rgb(50, 20, 110)));
    drawText(c, "kerapo", w / 2, h * 0.58f, label(64, rgb(130, 80, 230), rgb(80, 40, 170), rgb(255, 255, 255)));
    // Language 1 selects the Chinese line and any other value the English one; the name above it
    // is the same for both.
    drawText(c, language == 1 ? "快乐游戏 每一天" : "games for every day", w / 2, h * 0.64f,
             label(28, rgb(150, 120, 200), rgb(150, 120, 200), Color{0, 0, 0, 0}));
}

void paintLoadingBar(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf bar = roundRect(2, 2, w - 2, h - 2, h / 2 - 2);
    c.fill(bar, [=](Vec2 p, float) {
        Color col = mix(rgb(255, 150, 200), rgb(230, 60, 140), clamp01(p.y / h));
        // Candy-cane stripes.
        const float s = std::fmod(p.x + p.y, 28.0f) < 14 ? 1.0f : 0.0f;
        return mix(col, lighter(col, 0.35f), s * 0.5f);
    });
    // The highlight is clipped by the bar itself, so it follows the round ends and stops at 0.42
    // of the height instead of showing as a rectangle.
    c.fill(intersect(bar, [=](Vec2 p) { return p.y - h * 0.42f; }), Color{1, 1, 1, 0.35f});
}

void paintLoadingFrame(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf frame = roundRect(2, 2, w - 2, h - 4, h / 2 - 2);
    dropShadow(c, frame, 0, 3, 5, 0.3f);
    c.fill(frame, kRaspberryDark);
    c.fill(grown(frame, -4), rgb(90, 40, 100));
}

void paintTip(Canvas& c, const std::string& text) {
    const float w = float(c.width()), h = float(c.height());
    // The tail's upper edge is at h - 34, 4 pixels above the lower edge of the bubble. This
    // overlap joins the two into one shape, so the shadow and the rim run round both without a
    // seam.
    Sdf bubble = unite(roundRect(6, 6, w - 6, h - 30, 30), [=](Vec2 p) {
        const Vec2 v[3] = {{w * 0.2f, h - 34}, {w * 0.32f, h - 34}, {w * 0.16f, h - 4}};
        return sdPolygon(p, v, 3);
    });
    dropShadow(c, bubble, 0, 4, 6, 0.3f);
    c.fill(bubble, kRaspberry);
    c.fill(grown(bubble, -4), rgb(255, 250, 246));
    // The bubble's body runs from 6 to h - 30, so its middle is (h - 30) / 2 + 3, not h / 2. At a
    // height of 150 that is 63, halfway between 6 and 120; the tail is left out of the centring.
    drawText(c, text, w / 2, (h - 30) / 2 + 3, label(30, kPlum, kPlum, Color{0, 0, 0, 0}), w - 60);
}

// The turning halo behind an unlocked feature or a reward: soft gold rays.
void paintRays(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.5f;
    c.wash([=](Vec2 p) {
        const float dx = p.x - ctr.x, dy = p.y - ctr.y;
        // Distance as a share of the radius: 0 at the centre, 1 at the nearest edge of the canvas.
        const float d = std::sqrt(dx * dx + dy * dy) / r;
        const float a = std::atan2(dy, dx);
        // Twelve rays, one every 30 degrees. The multiplier has to be a whole number, or the
        // pattern would show a break on the left, where atan2 jumps from pi to -pi.
        const float ray = 0.5f + 0.5f * std::cos(a * 12);
        // Reaches 0 at d = 1 and stays there, so the corners are practically empty and no square
        // edge shows when the picture turns.
        const float fade = clamp01(1 - d) * clamp01(1 - d);
        const float core = std::exp(-d * d * 8);
        // Halfway out, at d = 0.5, fade is 0.25 and core about 0.135, giving an alpha of about
        // 0.29 on a ray and 0.14 between two rays. On a ray at the centre the sum is 1.45, which
        // is why it is clamped.
        return withAlpha(mix(rgb(255, 236, 150), rgb(255, 255, 230), core), clamp01(fade * (0.25f + 0.6f * ray) + core * 0.6f));
    });
}

// The reward ribbon: a wide raspberry band with gold trim.
void paintRewardBand(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Sdf band = roundRect(10, 14, w - 10, h - 16, 26);
    GlossStyle st;
    st.size = h * 0.4f;
    st.outline = 3;
    st.shadow = 0.35f;
    st.gloss = 0.35f;
    glossyBody(c, band, rgb(180, 60, 170), rgb(80, 20, 80), st);
    c.fill(ring(grown(band, -8), 2.0f), rgb(255, 214, 90));
}

// A reward's picture: the icon of its kind in colour, on a soft glow.
void paintRewardIcon(Canvas& c, Icon icon, Color color, const char* badge = nullptr) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.42f;
    glow(c, [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r * 0.5f); }, rgb(255, 250, 200), r * 0.4f, 0.5f);
    drawIcon(c, icon, ctr, r, color);
    // The badge is optional and null means none. It is drawn after the icon because it overlaps
    // the icon's lower right part.
    if (badge != nullptr) {
        drawText(c, badge, ctr.x + r * 0.5f, ctr.y + r * 0.6f, label(r * 0.6f, rgb(255, 255, 255), rgb(255, 230, 150), kRaspberryDark));
    }
}

void paintGiftPack(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.42f;
    glow(c, [=](Vec2 p) { return sdCircle({p.x - ctr.x, p.y - ctr.y}, r * 0.55f); }, rgb(255, 240, 180), r * 0.4f, 0.6f);
    Sdf box = roundRect(ctr.x - r * 0.75f, ctr.y - r * 0.25f, ctr.x + r * 0.75f, ctr.y + r * 0.8f, r * 0.1f);
    GlossStyle st;
    st.size = r;
    st.outline = 2.5f;
    glossyBody(c, box, rgb(150, 80, 230), rgb(60, 20, 110), st);
    // The lid is wider than the box, 0.88 r against 0.75 r to each side, and reaches 0.1 r below
    // the box's upper edge. Painted second, it covers that edge.
    Sdf lid = roundRect(ctr.x - r * 0.88f, ctr.y - r * 0.5f, ctr.x + r * 0.88f, ctr.y - r * 0.15f, r * 0.08f);
    glossyBody(c, lid, rgb(170, 100, 240), rgb(60, 20, 110), st);
    // The vertical ribbon runs from 0.53 r above the centre to 0.83 r below it, just past the lid
    // and the box at both ends, so it has to come after both.
    c.fill([=](Vec2 p) { return sdBox({p.x - ctr.x, p.y - ctr.y - r * 0.15f}, r * 0.14f, r * 0.68f, 0); }, rgb(255, 210, 60));
    // The two loops of the bow are centred 0.3 r to each side and are 0.32 r wide each way, so
    // they touch in the middle; their lower edge dips 0.02 r into the lid.
    for (int side : {-1, 1})
        c.fill([=](Vec2 p) { return sdEllipse({p.x - ctr.x - side * r * 0.3f, p.y - ctr.y + r * 0.68f}, r * 0.32f, r * 0.2f); },
               rgb(255, 200, 40));
}

}  // namespace

// Fills the table with one painter per picture path. Nothing is drawn here: a painter does its
// work when it is called with a canvas, and takes its measures from that canvas. Paths must be
// unique, since a second assignment to the same key replaces the first.
void addInterfacePainters(PainterTable& t) {
    // ---- Popups --------------------------------------------------------------------------
    t["GUI/popup/panel.png"] = [](Canvas& c) { paintPanel(c, kCream, kRaspberry, 30); };
    t["GUI/popup/inset.png"] = [](Canvas& c) {
        const float w = float(c.width()), h = float(c.height());
        Sdf b = roundRect(2, 2, w - 2, h - 2, 18);
        c.fill(b, rgb(230, 190, 214));
        // Darker at the top and lighter at the bottom, the reverse of the panel, which makes the
        // inset look sunk into the card.
        c.fill(grown(b, -3), [h](Vec2 p, float) { return mix(rgb(246, 222, 238), rgb(255, 242, 250), clamp01(p.y / h)); });
    };
    t["GUI/popup/ribbon.png"] = paintRibbon;
    t["GUI/popup/close.png"] = [](Canvas& c) { paintRoundButton(c, rgb(236, 50, 80), Icon::Cross); };
    t["GUI/popup/btn_green.png"] = [](Canvas& c) { paintPill(c, rgb(80, 200, 70), rgb(20, 90, 20)); };
    t["GUI/popup/btn_red.png"] = [](Canvas& c) { paintPill(c, rgb(240, 80, 90), rgb(120, 10, 30)); };
    t["GUI/popup/lock.png"] = paintLock;
    t["GUI/gamestart/star_empty.png"] = [](Canvas& c) { paintStarPicture(c, false, 0); };
    // The three result stars are one painter with different tilts: the outer two lean opposite
    // ways by the same amount and the middle one stands straight.
    t["GUI/gameover/gameover_xing1.png"] = [](Canvas& c) { paintStarPicture(c, true, -12); };
    t["GUI/gameover/gameover_xing2.png"] = [](Canvas& c) { paintStarPicture(c, true, 0); };
    t["GUI/gameover/gameover_xing3.png"] = [](Canvas& c) { paintStarPicture(c, true, 12); };
    t["GUI/gamestart/game_start_count_bg.png"] = paintPlate;
    t["GUI/sd.png"] = paintGlowHeart;

    // ---- The float layer over the map ----------------------------------------------------
    t["GUI/map/energy_box.png"] = [](Canvas& c) { paintCounter(c, Icon::Heart, rgb(255, 60, 110)); };
    t["GUI/map/gem_box.png"] = [](Canvas& c) { paintCounter(c, Icon::Gem, rgb(40, 150, 250)); };
    t["GUI/map/back.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 150, 40), Icon::Back); };
    t["GUI/map/timer_bg.png"] = paintTimerBox;
    t["GUI/map/hint.png"] = paintHint;
    t["GUI/map/btn_sign.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 110, 150), Icon::Calendar); };
    t["GUI/map/btn_challenge.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 170, 30), Icon::Trophy); };
    t["GUI/map/btn_tasks.png"] = [](Canvas& c) { paintRoundButton(c, rgb(70, 190, 110), Icon::Checklist); };
    t["GUI/map/btn_wheel.png"] = [](Canvas& c) { paintRoundButton(c, rgb(160, 90, 240), Icon::Wheel); };
    t["GUI/map/btn_free_gem.png"] = [](Canvas& c) { paintRoundButton(c, rgb(40, 160, 250), Icon::GemPlus); };
    t["GUI/map/btn_free_energy.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 90, 120), Icon::Bolt); };
    t["GUI/map/btn_activity.png"] = [](Canvas& c) { paintRoundButton(c, rgb(250, 90, 200), Icon::Flag); };
    t["GUI/map/btn_rank.png"] = [](Canvas& c) { paintRoundButton(c, rgb(240, 180, 20), Icon::Crown); };
    t["GUI/lever/level_rotary_free.png"] = [](Canvas& c) {
        // The wheel button with a "free" sticker on its upper right, clear of the wheel itself
        // and of the button's title under it.
        paintRoundButton(c, rgb(160, 90, 240), Icon::Wheel);
        const float w = float(c.width());
        // The sticker covers w - 50 to w - 2 and 4 to 28, so its centre is (w - 26, 16), the point
        // where the text is drawn. Move both together.
        Sdf sticker = roundRect(w - 50, 4, w - 2, 28, 12);
        GlossStyle st;
        st.size = 12;
        st.outline = 1.5f;
        st.shadow = 0.3f;
        st.gloss = 0.5f;
        glossyBody(c, sticker, rgb(255, 70, 100), rgb(130, 10, 40), st);
        TextStyle text = label(16, rgb(255, 255, 255), rgb(255, 240, 190), kRaspberryDark);
        text.outlineWidth = 1.5f;
        drawText(c, "免费", w - 26, 16, text);
    };

    // ---- The home screen -----------------------------------------------------------------
    t["GUI/home/btn_option.png"] = [](Canvas& c) { paintRoundButton(c, rgb(150, 90, 220), Icon::Gear); };
    t["GUI/home/btn_settings.png"] = [](Canvas& c) { paintRoundButton(c, rgb(230, 90, 150), Icon::Sliders); };

    // ---- The settings popup ---------------------------------------------------------------
    t["GUI/settings/btn_minus.png"] = [](Canvas& c) { paintRoundButton(c, rgb(70, 150, 240), Icon::Minus); };
    t["GUI/settings/btn_plus.png"] = [](Canvas& c) { paintRoundButton(c, rgb(70, 150, 240), Icon::Plus); };
    t["GUI/settings/btn_plain.png"] = [](Canvas& c) { paintPill(c, rgb(200, 190, 210), rgb(110, 90, 120)); };
    // The volume bar: a sunk track and its raspberry fill, both nine-sliced along their length.
    t["GUI/settings/bar_bg.png"] = [](Canvas& c) {
        const float w = float(c.width()), h = float(c.height());
        Sdf track = roundRect(2, 2, w - 2, h - 2, h / 2 - 2);
        c.fill(track, kRaspberryDark);
        c.fill(grown(track, -3), [=](Vec2 p, float) { return mix(rgb(210, 190, 205), rgb(250, 240, 246), clamp01(p.y / h)); });
    };
    t["GUI/settings/bar_fill.png"] = [](Canvas& c) {
        const float w = float(c.width()), h = float(c.height());
        // The fill is inset by 5 pixels, the track's margin of 2 plus its rim of 3, so on a canvas
        // of the same height it lies exactly inside the rim.
        Sdf fill = roundRect(5, 5, w - 5, h - 5, h / 2 - 5);
        c.fill(fill, [=](Vec2 p, float) { return mix(rgb(255, 140, 190), kRaspberry, clamp01(p.y / h)); });
        c.fill(roundRect(10, 7, w - 10, h * 0.42f, h * 0.15f), Color{1, 1, 1, 0.35f});
    };
    t["GUI/home/btn_sound_on.png"] = [](Canvas& c) { paintRoundButton(c, rgb(70, 180, 240), Icon::SpeakerOn); };
    t["GUI/home/btn_sound_off.png"] = [](Canvas& c) { paintRoundButton(c, rgb(150, 150, 170), Icon::SpeakerOff); };
    t["GUI/home/btn_help.png"] = [](Canvas& c) { paintRoundButton(c, rgb(80, 190, 90), Icon::Question); };
    t["GUI/home/btn_about.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 150, 40), Icon::Info); };
    t["GUI/home/btn_free_gem.png"] = [](Canvas& c) { paintRoundButton(c, rgb(40, 160, 250), Icon::GemPlus); };
    t["GUI/home/checkbox_bg.png"] = [](Canvas& c) { paintCheckBox(c, false); };
    t["GUI/home/checkbox_tick.png"] = [](Canvas& c) { paintCheckBox(c, true); };
    // With an alpha of 0.01 the pill is all but invisible, though its pixels are not fully empty.
    t["GUI/home/link_bg.png"] = [](Canvas& c) { paintSoftPill(c, rgb(255, 255, 255), 0.01f); };
    t["GUI/home/agree_bg.png"] = [](Canvas& c) { paintSoftPill(c, rgb(255, 250, 252), 0.85f); };
    t["GUI/home/home_ground.png"] = paintHomeGround;
    t["GUI/home/emblem.png"] = paintEmblem;
    t["GUI/home/app_icon.png"] = paintAppIcon;
    t["GUI/home/help_swap.png"] = [](Canvas& c) { paintHelp(c, 0); };
    t["GUI/home/help_effects.png"] = [](Canvas& c) { paintHelp(c, 1); };
    t["GUI/home/help_goals.png"] = [](Canvas& c) { paintHelp(c, 2); };
    t["GUI/home/help_energy.png"] = [](Canvas& c) { paintHelp(c, 3); };
    t["ka_logo_0.png"] = [](Canvas& c) { paintLogo(c, 0); };
    t["ka_logo_1.png"] = [](Canvas& c) { paintLogo(c, 1); };

    // ---- The loading screen --------------------------------------------------------------
    t["GUI/loading/loading_bg.png"] = [](Canvas& c) {
        paintSweetSky(c, 31);
        for (int k = 0; k < 7; ++k) {
            Canvas candy(72, 72);
            paintCandy(candy, k % 6 + 1, CandyLook::Plain);
            // Another fixed scatter, in pixels: x stays within 60 to 579 and y within 120 to 1019.
            // For k = 1 the centre is (233, 431), for k = 2 it is (406, 742). Subtracting 36, half
            // the candy's canvas, turns the centre into the corner that draw is given.
            const float x = 60 + float((k * 173) % 520), y = 120 + float((k * 311) % 900);
            c.draw(candy, x - 36, y - 36, 1.0f, 0.45f);
        }
    };
    t["GUI/loading/loading_bar.png"] = paintLoadingBar;
    t["GUI/loading/loading_frame.png"] = paintLoadingFrame;
    // One row per tip, English first and Chinese second. The column is the language number in the
    // file name, and the loops below repeat the sizes 5 and 2, so a new tip means changing both
    // places.
    static const char* const kTips[5][2] = {
        {"Match four in a row\nfor a plus candy!", "四连消除\n可以得到十字糖果！"},
        {"Energy comes back by itself:\none every 30 minutes.", "体力会自动恢复：\n每30分钟恢复一点。"},
        {"Match next to a stone\nto crack it.", "在石头旁边消除糖果\n就能敲碎石头。"},
        {"A rainbow candy clears\nevery candy of one colour.", "彩虹糖可以消除\n同一种颜色的所有糖果。"},
        {"Stuck? A booster helps:\ntry the hammer!", "遇到难关？\n试试锤子等道具吧！"},
    };
    for (int tip = 0; tip < 5; ++tip) {
        for (int language = 0; language < 2; ++language) {
            char name[40];
            // Builds names such as strings/tip_3_1.png, the fourth tip in Chinese. That is 19
            // characters, well within the buffer of 40.
            std::snprintf(name, sizeof name, "strings/tip_%d_%d.png", tip, language);
            // Each painter captures its own copy of the text, so it does not depend on the loop
            // variables, which are gone by the time it runs.
            const std::string text = kTips[tip][language];
            t[name] = [text](Canvas& c) { paintTip(c, text); };
        }
    }

    // ---- Unlocks and rewards -------------------------------------------------------------
    t["GUI/rotary/reward_circle.png"] = paintRays;
    t["GUI/rotary/reward_bg.png"] = paintRewardBand;
    // words() is called right here and returns the painter to store, unlike the plain function
    // names, which are stored as they are.
    t["GUI/rotary/rotary_reward_label_00.png"] = words("Well done!");
    // The number at the end ties a label to the reward picture with the same number: 0 is the bomb
    // in both, 108 the gift pack.
    t["GUI/rotary/rotary_reward_label_0.png"] = words("炸弹");
    t["GUI/rotary/rotary_reward_label_1.png"] = words("钻石");
    t["GUI/rotary/rotary_reward_label_2.png"] = words("魔法棒");
    t["GUI/rotary/rotary_reward_label_4.png"] = words("锤子");
    t["GUI/rotary/rotary_reward_label_5.png"] = words("体力");
    t["GUI/rotary/rotary_reward_label_7.png"] = words("刷新");
    t["GUI/rotary/rotary_reward_label_108.png"] = words("超值礼包");
    t["GUI/rotary/rotary_reward_0.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Bomb, rgb(70, 60, 110)); };
    t["GUI/rotary/rotary_reward_1.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Gem, rgb(40, 160, 250)); };
    t["GUI/rotary/rotary_reward_2.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Wand, rgb(170, 100, 240)); };
    t["GUI/rotary/rotary_reward_3.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Gem, rgb(40, 200, 160)); };
    t["GUI/rotary/rotary_reward_4.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Hammer, rgb(240, 130, 40)); };
    t["GUI/rotary/rotary_reward_5.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Heart, rgb(255, 60, 110)); };
    t["GUI/rotary/rotary_reward_7.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Refresh, rgb(60, 180, 90)); };
    t["GUI/rotary/rotary_reward_13.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Play, rgb(255, 170, 30), "+3"); };
    t["GUI/rotary/rotary_reward_14.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::PlusMoves, rgb(255, 255, 255)); };
    t["GUI/rotary/rotary_reward_108.png"] = paintGiftPack;
    // The unlock pictures repeat the icon and colour of the map buttons they announce, so a change
    // to btn_sign, btn_challenge or btn_tasks has to be made here too.
    t["GUI/unlock/level_sign.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 110, 150), Icon::Calendar); };
    t["GUI/unlock/level_dlic.png"] = [](Canvas& c) { paintRoundButton(c, rgb(255, 170, 30), Icon::Trophy); };
    t["GUI/unlock/level_task_nov.png"] = [](Canvas& c) { paintRoundButton(c, rgb(70, 190, 110), Icon::Checklist); };
    // Shares its painter with reward 108; a change to paintGiftPack shows in both.
    t["GUI/unlock/level_gift.png"] = paintGiftPack;
    t["GUI/unlock/unlock_sign.png"] = words("每日签到开启啦！");
    t["GUI/unlock/unlock_dilc.png"] = words("挑战关卡开启啦！");
    t["GUI/unlock/unlock_task_nov.png"] = words("新手任务开启啦！");
    t["GUI/task/task_comp_icon.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Checklist, rgb(70, 190, 110)); };
    // The icon holds no words, so the English folder gets the same picture; only the description
    // below differs between the two languages.
    t["GUI/en0/task/task_comp_icon.png"] = [](Canvas& c) { paintRewardIcon(c, Icon::Checklist, rgb(70, 190, 110)); };
    t["GUI/task/task_comp_des.png"] = words("任务完成！");
    t["GUI/en0/task/task_comp_des.png"] = words("Task complete!");
    t["GUI/task/task_gift_des.png"] = words("新手礼包");
}

}  // namespace content
