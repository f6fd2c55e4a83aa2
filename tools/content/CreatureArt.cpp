// The pictures of the screens' animations: the animals on the level map, the cat of the exit
// question, the home screen's title, start button and glint, the energy burst, and the glow
// and pointing hand of the start popup.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/content/PaintKit.h"
#include "tools/content/Pieces.h"
#include "tools/content/ScreenArt.h"
#include "tools/content/TextArt.h"

namespace content {

namespace {

// Builds each picture from signed distance functions, which are negative inside a shape, and lays
// the shapes on a canvas from back to front. Small helpers make the basic shapes, the gloss
// settings, eyes and cheeks; the painters combine them and pass them to fill, fillSoft or
// glossyBody. Most positions and sizes are fractions of the canvas width and height, with a few
// fixed pixel amounts for thin lines. The painters share no state, so the order of calls inside
// each one is what decides which part covers which. addCreaturePainters, the only function visible
// outside, ties picture names to painters.
Vec2 centreOf(const Canvas& c) { return {c.width() * 0.5f, c.height() * 0.5f}; }

// The centre and radii are captured by value, so the returned function stays valid after this call
// ends.
Sdf ellipse(Vec2 c, float rx, float ry) {
    return [=](Vec2 p) { return sdEllipse({p.x - c.x, p.y - c.y}, rx, ry); };
}
Sdf circle(Vec2 c, float r) {
    return [=](Vec2 p) { return sdCircle({p.x - c.x, p.y - c.y}, r); };
}
// Keeps copies of the corners and builds the array inside the call, so the pointer given to
// sdPolygon is never left dangling.
Sdf tri(Vec2 a, Vec2 b, Vec2 c) {
    return [=](Vec2 p) {
        const Vec2 v[3] = {a, b, c};
        return sdPolygon(p, v, 3);
    };
}

// Callers pass a quarter to about a third of the canvas width, so the shading size follows the
// picture while the outline stays at 2.
GlossStyle soft(float size) {
    GlossStyle st;
    st.size = size;
    st.outline = 2.0f;
    st.shadow = 0.25f;
    st.gloss = 0.35f;
    return st;
}

// The highlight sits up and to the left. Its far side is about 0.46r + 0.35r = 0.81r from the
// centre, so it stays inside the dark disc at any radius.
void eye(Canvas& c, Vec2 at, float r) {
    c.fill(circle(at, r), rgb(40, 24, 30));
    c.fill(circle({at.x - r * 0.3f, at.y - r * 0.35f}, r * 0.35f), rgb(255, 255, 255));
}

// Half-transparent with a soft edge, so the colour beneath shows through. It has to be painted
// after the body it tints.
void cheek(Canvas& c, Vec2 at, float r) { c.fillSoft(circle(at, r), rgb(255, 130, 150, 0.55f), r * 0.6f); }

// ---- Map animals ----------------------------------------------------------------------------

void paintRabbit(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    const Vec2 body{w / 2, h * 0.7f};
    GlossStyle st = soft(w * 0.3f);
    // Ears come first, so that the head and body painted afterwards cover their lower ends.
    for (int side : {-1, 1})
        glossyBody(c, ellipse({body.x + side * w * 0.13f, h * 0.22f}, w * 0.09f, h * 0.2f), rgb(255, 255, 255), rgb(150, 130, 150), st);
    for (int side : {-1, 1}) c.fill(ellipse({body.x + side * w * 0.13f, h * 0.24f}, w * 0.04f, h * 0.13f), rgb(255, 180, 200));
    // Uniting the body and head into one shape gives them a single outline with no seam between
    // them.
    glossyBody(c, unite(ellipse(body, w * 0.34f, h * 0.22f), circle({body.x, h * 0.48f}, w * 0.26f)), rgb(255, 255, 255),
               rgb(150, 130, 150), st);
    eye(c, {body.x - w * 0.1f, h * 0.46f}, w * 0.045f);
    eye(c, {body.x + w * 0.1f, h * 0.46f}, w * 0.045f);
    c.fill(circle({body.x, h * 0.53f}, w * 0.035f), rgb(255, 120, 150));
    cheek(c, {body.x - w * 0.18f, h * 0.55f}, w * 0.06f);
    cheek(c, {body.x + w * 0.18f, h * 0.55f}, w * 0.06f);
}

void paintBird(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    const Vec2 ctr = centreOf(c);
    GlossStyle st = soft(w * 0.35f);
    // The beak goes under the body: its base is at 0.82w and the body reaches 0.84w, which hides
    // the join.
    c.fill(tri({w * 0.82f, h * 0.45f}, {w * 0.98f, h * 0.52f}, {w * 0.82f, h * 0.6f}), rgb(255, 140, 30));
    glossyBody(c, ellipse({ctr.x - w * 0.04f, ctr.y + h * 0.05f}, w * 0.38f, h * 0.36f), rgb(255, 214, 40), rgb(150, 90, 0), st);
    eye(c, {w * 0.62f, h * 0.4f}, w * 0.05f);
    cheek(c, {w * 0.6f, h * 0.58f}, w * 0.06f);
}

// A separate picture, as paintBird draws no wing. Its colours are close to the bird's body, with
// the same outline colour.
void paintWing(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    glossyBody(c, ellipse({w / 2, h / 2}, w * 0.45f, h * 0.38f), rgb(255, 190, 30), rgb(150, 90, 0), soft(w * 0.3f));
}

void paintFrog(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.35f);
    // The two eye bumps are united with the body so that one outline runs round all three.
    glossyBody(c, unite(ellipse({w / 2, h * 0.65f}, w * 0.42f, h * 0.3f), unite(circle({w * 0.3f, h * 0.32f}, w * 0.14f), circle({w * 0.7f, h * 0.32f}, w * 0.14f))),
               rgb(100, 210, 80), rgb(30, 100, 30), st);
    for (float x : {0.3f, 0.7f}) {
        c.fill(circle({w * x, h * 0.31f}, w * 0.09f), rgb(255, 255, 255));
        eye(c, {w * x, h * 0.32f}, w * 0.05f);
    }
    c.fill([=](Vec2 p) { return std::fabs(sdCircle({p.x - w / 2, p.y - h * 0.55f}, w * 0.18f)) - 1.5f + std::max(0.0f, h * 0.6f - p.y) * 4; },
           rgb(40, 90, 40));
    cheek(c, {w * 0.25f, h * 0.6f}, w * 0.06f);
    cheek(c, {w * 0.75f, h * 0.6f}, w * 0.06f);
}

void paintLilyPad(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // The wedge has its tip at the pad's centre and opens towards the top edge, which cuts the
    // notch.
    Sdf pad = subtract(ellipse({w / 2, h / 2}, w * 0.46f, h * 0.42f), tri({w / 2, h / 2}, {w * 0.62f, 0}, {w * 0.8f, 0}));
    c.fill(pad, rgb(60, 150, 70));
    // The lighter copy is 2 pixels smaller all round, so the dark fill beneath remains as a rim.
    c.fill(grown(pad, -2), rgb(110, 200, 100));
}

void paintRipple(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // Taking 2 from the absolute distance leaves a band about 4 pixels wide along the ellipse,
    // with nothing filled inside it.
    c.fill([=](Vec2 p) { return std::fabs(sdEllipse({p.x - w / 2, p.y - h / 2}, w * 0.44f, h * 0.38f)) - 2; }, rgb(255, 255, 255, 0.7f));
}

void paintTurtle(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    // Legs and head are painted before the shell, which then covers their inner ends.
    for (float x : {0.22f, 0.78f})
        for (float y : {0.3f, 0.78f}) glossyBody(c, ellipse({w * x, h * y}, w * 0.1f, h * 0.1f), rgb(150, 210, 110), rgb(50, 100, 40), st);
    glossyBody(c, circle({w * 0.88f, h * 0.52f}, w * 0.12f), rgb(150, 210, 110), rgb(50, 100, 40), st);
    eye(c, {w * 0.92f, h * 0.47f}, w * 0.025f);
    Sdf shell = ellipse({w * 0.48f, h / 2}, w * 0.36f, h * 0.36f);
    glossyBody(c, shell, rgb(70, 160, 90), rgb(20, 70, 30), st);
    for (int k = 0; k < 5; ++k) {
        // 1.2566 is a fifth of a full turn, so the five plates stand 72 degrees apart, starting to
        // the right of the shell's centre.
        const float a = k * 1.2566f;
        c.fill([=](Vec2 p) {
            return sdHexagon({p.x - w * 0.48f - std::cos(a) * w * 0.18f, p.y - h / 2 - std::sin(a) * h * 0.18f}, w * 0.07f);
        }, rgb(120, 200, 120, 0.8f));
    }
}

void paintCarp(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    // The tail's tip is at 0.3w while the body begins at 0.24w, so the body painted next hides
    // where they meet.
    glossyBody(c, tri({w * 0.3f, h * 0.5f}, {w * 0.04f, h * 0.12f}, {w * 0.04f, h * 0.88f}), rgb(255, 150, 60), rgb(150, 50, 0), st);
    glossyBody(c, ellipse({w * 0.58f, h / 2}, w * 0.34f, h * 0.32f), rgb(255, 110, 50), rgb(150, 40, 0), st);
    c.fill(ellipse({w * 0.5f, h * 0.62f}, w * 0.2f, h * 0.12f), rgb(255, 240, 220, 0.8f));
    eye(c, {w * 0.78f, h * 0.42f}, w * 0.04f);
}

void paintWhale(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    glossyBody(c, tri({w * 0.22f, h * 0.5f}, {w * 0.02f, h * 0.15f}, {w * 0.1f, h * 0.6f}), rgb(90, 150, 240), rgb(20, 50, 130), st);
    Sdf body = ellipse({w * 0.56f, h * 0.55f}, w * 0.4f, h * 0.38f);
    glossyBody(c, body, rgb(100, 160, 250), rgb(20, 50, 130), st);
    // The half-plane is negative below 0.66h. Intersecting it with the body keeps the pale belly
    // within the body's curve.
    c.fill(intersect(body, [=](Vec2 p) { return h * 0.66f - p.y; }), rgb(220, 236, 255));
    eye(c, {w * 0.76f, h * 0.46f}, w * 0.03f);
    cheek(c, {w * 0.82f, h * 0.58f}, w * 0.04f);
}

void paintSpout(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    for (int k = 0; k < 6; ++k) {
        // The drops run from 0.15h down to 0.8h, swinging sideways with the sine, while the radius
        // falls from 0.18w at the top to 0.13w at the bottom.
        const float x = w * (0.5f + 0.28f * std::sin(k * 1.7f)), y = h * (0.15f + 0.13f * k);
        c.fill(circle({x, y}, w * (0.18f - 0.01f * k)), rgb(200, 236, 255, 0.85f));
    }
}

void paintButterfly(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.25f);
    // Multiplying by the side mirrors both wings about the centre line. The upper ones stop 0.03w
    // short of it, and the body, 0.05w to each side at its widest, is painted last to bridge the
    // gap.
    for (int side : {-1, 1}) {
        glossyBody(c, ellipse({w / 2 + side * w * 0.25f, h * 0.35f}, w * 0.22f, h * 0.28f), rgb(255, 120, 200), rgb(130, 20, 100), st);
        glossyBody(c, ellipse({w / 2 + side * w * 0.2f, h * 0.72f}, w * 0.16f, h * 0.2f), rgb(255, 190, 90), rgb(150, 70, 0), st);
    }
    c.fill(ellipse({w / 2, h / 2}, w * 0.05f, h * 0.36f), rgb(80, 40, 60));
}

void paintBee(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    // The wings reach down to 0.45h and the body starts at 0.3h, so painting them first tucks
    // their lower ends behind it.
    for (int side : {-1, 1}) c.fill(ellipse({w / 2 + side * w * 0.15f, h * 0.25f}, w * 0.16f, h * 0.2f), rgb(230, 246, 255, 0.85f));
    Sdf body = ellipse({w / 2, h * 0.6f}, w * 0.36f, h * 0.3f);
    glossyBody(c, body, rgb(255, 210, 40), rgb(130, 80, 0), st);
    // Each stripe is an upright band 0.1w wide, here 0.37w to 0.47w and 0.55w to 0.65w. The
    // intersection trims it to the body's curve.
    for (float x : {0.42f, 0.6f}) c.fill(intersect(body, [=](Vec2 p) { return std::fabs(p.x - w * x) - w * 0.05f; }), rgb(60, 40, 30));
    eye(c, {w * 0.74f, h * 0.55f}, w * 0.04f);
}

void paintDuck(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    glossyBody(c, ellipse({w * 0.45f, h * 0.66f}, w * 0.38f, h * 0.25f), rgb(255, 255, 255), rgb(140, 140, 160), st);
    glossyBody(c, circle({w * 0.68f, h * 0.36f}, w * 0.18f), rgb(255, 255, 255), rgb(140, 140, 160), st);
    // The beak spans 0.78w to 0.98w and the head ends at 0.86w, so it must follow the head to lie
    // on top of it.
    c.fill(ellipse({w * 0.88f, h * 0.4f}, w * 0.1f, h * 0.06f), rgb(255, 150, 30));
    eye(c, {w * 0.72f, h * 0.32f}, w * 0.03f);
}

// ---- The exit question's cat --------------------------------------------------------------

void paintCatBody(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    // paintCatTail repeats both colours and paintCatBlink repeats the fur, so a change here has to
    // be made there too.
    const Color fur = rgb(255, 170, 80), dark = rgb(140, 70, 20);
    glossyBody(c, ellipse({w / 2, h * 0.74f}, w * 0.36f, h * 0.24f), fur, dark, st);
    for (int side : {-1, 1}) glossyBody(c, ellipse({w / 2 + side * w * 0.18f, h * 0.93f}, w * 0.1f, h * 0.055f), rgb(255, 240, 220), dark, st);
    // The ears are mirrored by hand, with each x on the left matching 1 minus x on the right, such
    // as 0.12 and 0.88. The union gives head and ears one outline.
    Sdf head = unite(ellipse({w / 2, h * 0.38f}, w * 0.42f, h * 0.3f),
                     unite(tri({w * 0.12f, h * 0.3f}, {w * 0.2f, h * 0.02f}, {w * 0.42f, h * 0.16f}),
                           tri({w * 0.88f, h * 0.3f}, {w * 0.8f, h * 0.02f}, {w * 0.58f, h * 0.16f})));
    glossyBody(c, head, fur, dark, st);
    // The inner ears follow the same mirroring: 0.24 picks corners 0.2 and 0.34, and 0.76 picks
    // 0.8 and 0.66.
    for (float x : {0.24f, 0.76f}) c.fill(tri({w * x, h * 0.12f}, {w * (x < 0.5f ? 0.2f : 0.8f), h * 0.05f}, {w * (x < 0.5f ? 0.34f : 0.66f), h * 0.16f}), rgb(255, 190, 200));
    c.fill(ellipse({w / 2, h * 0.5f}, w * 0.2f, h * 0.1f), rgb(255, 244, 230));
    for (int side : {-1, 1}) {
        c.fill(ellipse({w / 2 + side * w * 0.17f, h * 0.37f}, w * 0.06f, h * 0.07f), rgb(50, 30, 30));
        c.fill(circle({w / 2 + side * w * 0.155f, h * 0.345f}, w * 0.022f), rgb(255, 255, 255));
        cheek(c, {w / 2 + side * w * 0.27f, h * 0.47f}, w * 0.06f);
        // Three whiskers a side start 6 pixels apart and end 9 apart, so they fan out from the
        // muzzle.
        for (int k = -1; k <= 1; ++k)
            c.fill([=](Vec2 p) { return sdSegment(p, {w / 2 + side * w * 0.22f, h * 0.49f + k * 6.0f}, {w / 2 + side * w * 0.4f, h * 0.47f + k * 9.0f}, 0.9f); },
                   rgb(120, 60, 30, 0.7f));
    }
    c.fill(tri({w / 2 - 6, h * 0.46f}, {w / 2 + 6, h * 0.46f}, {w / 2, h * 0.49f}), rgb(255, 110, 130));
    // A sad little mouth: the cat does not want the player to go.
    c.fill([=](Vec2 p) { return std::fabs(sdCircle({p.x - w / 2, p.y - h * 0.56f}, w * 0.06f)) - 1.2f + std::max(0.0f, p.y - h * 0.54f) * 5; },
           rgb(110, 50, 40));
}

void paintCatTail(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // Takes the nearest of 12 overlapping circles, which merge into one tube. They climb from
    // 0.95h to 0.1h while the sine bends them right and partly back. The large starting distance
    // lets the first circle win.
    Sdf tail = [=](Vec2 p) {
        float d = 1e9f;
        for (int k = 0; k < 12; ++k) {
            const float t = k / 11.0f;
            d = std::min(d, sdCircle({p.x - (w * 0.3f + std::sin(t * 2.6f) * w * 0.35f), p.y - (h * (0.95f - 0.85f * t))}, w * 0.12f));
        }
        return d;
    };
    glossyBody(c, tail, rgb(255, 170, 80), rgb(140, 70, 20), soft(w * 0.3f));
}

void paintCatBlink(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    for (int side : {-1, 1}) {
        // Patches in the body's fur colour hide what lies under them, and the line drawn on each
        // makes the closed lid. The rest of the canvas is left unpainted.
        c.fill(ellipse({w / 2 + side * w * 0.3f, h / 2}, w * 0.13f, h * 0.3f), rgb(255, 170, 80));
        c.fill([=](Vec2 p) { return sdSegment(p, {w / 2 + side * w * 0.2f, h / 2}, {w / 2 + side * w * 0.4f, h / 2}, 1.8f); }, rgb(60, 30, 30));
    }
}

// ---- The home screen ------------------------------------------------------------------------

void paintHomeSky(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    c.wash([=](Vec2 p) {
        const float t = clamp01(p.y / h);
        // The blend is complete at three quarters of the height, and below that the sky keeps its
        // pink.
        Color col = mix(rgb(120, 200, 255), rgb(255, 200, 230), smoothstep(0.0f, 0.75f, t));
        return scaled(col, 0.96f + 0.06f * fbm(p.x * 0.004f, p.y * 0.004f, 3, 3));
    });
    // Candy hills far and near, a sun and sparkles.
    c.fillSoft(circle({w * 0.82f, h * 0.16f}, 70), rgb(255, 250, 210, 0.8f), 40);
    // The wave height minus y is negative below the wave, so everything under the crest is filled.
    // The second function colours each point by its height and ignores the other argument.
    c.fill([=](Vec2 p) { return (h * 0.7f + 40 * std::sin(p.x * 0.01f + 1) + 20 * std::sin(p.x * 0.027f)) - p.y; },
           [=](Vec2 p, float) { return mix(rgb(255, 170, 210), rgb(240, 120, 180), clamp01((p.y - h * 0.6f) / (h * 0.4f))); });
    // The nearer hills start lower and are painted second, so they overlap the far ones.
    c.fill([=](Vec2 p) { return (h * 0.8f + 30 * std::sin(p.x * 0.013f + 3) + 14 * std::sin(p.x * 0.04f)) - p.y; },
           [=](Vec2 p, float) { return mix(rgb(190, 120, 230), rgb(140, 80, 200), clamp01((p.y - h * 0.72f) / (h * 0.28f))); });
    for (int k = 0; k < 18; ++k) {
        // Noise read at fixed points with fixed seeds takes the place of random numbers, so the
        // sparkles land in the same places on every run.
        const float x = valueNoise(float(k) * 2.3f, 0.1f, 17) * w, y = valueNoise(0.2f, float(k) * 1.9f, 19) * h * 0.6f;
        sparkle(c, {x, y}, 6 + 8 * valueNoise(float(k), 1, 23), 0.8f);
    }
    for (int k = 0; k < 6; ++k) {
        const float x = k * 120.0f + 40, y = h * 0.87f + 20 * std::sin(k * 2.1f);
        // Each candy is painted on its own 80 by 80 canvas and drawn offset by half of that, which
        // centres it on (x, y). The six stand 120 apart, from x = 40 to x = 640.
        Canvas candy(80, 80);
        paintCandy(candy, k % 6 + 1, CandyLook::Plain);
        c.draw(candy, x - 40, y - 40);
    }
}

// The base look for all lettering here. Callers take a copy and override the lower colour, the
// outline and its width for the subtitle and the button.
TextStyle titleStyle(float size) {
    TextStyle st;
    st.size = size;
    st.top = rgb(255, 255, 255);
    st.bottom = rgb(255, 150, 200);
    st.outline = rgb(170, 30, 110);
    st.outlineWidth = 6;
    st.shadow = 0.45f;
    return st;
}

void paintTitle(Canvas& c, int language) {
    const float w = float(c.width()), h = float(c.height());
    c.fillSoft(ellipse({w / 2, h * 0.45f}, w * 0.45f, h * 0.35f), rgb(255, 255, 255, 0.35f), 60);
    drawText(c, "Tivra", w / 2, h * 0.4f, titleStyle(150));
    // Language 1 selects the Chinese text and any other value the English one, each with its own
    // size.
    TextStyle sub = titleStyle(language == 1 ? 46 : 40);
    sub.bottom = rgb(255, 220, 120);
    sub.outline = rgb(120, 40, 140);
    sub.outlineWidth = 4;
    drawText(c, language == 1 ? "甜蜜糖果消消乐" : "a sweet match-three", w / 2, h * 0.8f, sub, w - 40);
    sparkle(c, {w * 0.2f, h * 0.18f}, 16, 1.0f);
    sparkle(c, {w * 0.82f, h * 0.3f}, 12, 1.0f);
}

void paintStartButton(Canvas& c, int language, bool pressed) {
    const float w = float(c.width()), h = float(c.height());
    // The offset is subtracted from the centre, so the pill sits 2 pixels high at rest and 3 low
    // when pressed. The corner radius equals the half height, which makes the ends fully round.
    Sdf pill = [=](Vec2 p) { return sdBox({p.x - w / 2, p.y - h / 2 + (pressed ? -3 : 2)}, w / 2 - 8, h / 2 - 14, h / 2 - 14); };
    GlossStyle st;
    st.size = h * 0.5f;
    st.outline = 3.5f;
    // A weaker shadow, together with the lower brightness below, makes the pressed button look
    // pushed in.
    st.shadow = pressed ? 0.15f : 0.4f;
    st.gloss = 0.6f;
    st.brightness = pressed ? 0.9f : 1.0f;
    glossyBody(c, pill, pressed ? rgb(60, 170, 50) : rgb(90, 210, 70), rgb(20, 90, 20), st);
    TextStyle t = titleStyle(language == 1 ? 56 : 60);
    t.bottom = rgb(255, 250, 200);
    t.outline = rgb(30, 110, 30);
    t.outlineWidth = 4;
    // The label drops from 2 above the centre to 4 below it, so it moves along with the pill.
    drawText(c, language == 1 ? "开始游戏" : "PLAY", w / 2, h / 2 + (pressed ? 4 : -2), t, w - 60);
}

void paintGlint(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    // A slanted band of light with soft edges, for sweeping across a button.
    c.wash([=](Vec2 p) {
        // Adding half the height offset slants the band: its middle is h/4 right of the centre at
        // the top edge and h/4 left of it at the bottom.
        const float u = (p.x - w / 2) + (p.y - h / 2) * 0.5f;
        const float band = std::exp(-(u * u) / (2 * 14.0f * 14.0f));
        // Falls from 1 at mid-height to 0 at the top and bottom edges, so the band has no hard
        // ends there.
        const float fade = clamp01(1 - std::fabs(p.y - h / 2) / (h / 2));
        return Color{1, 1, 1, 0.75f * band * fade};
    });
}

// ---- The start popup's glow and hand, the energy burst --------------------------------------

void paintRing(Canvas& c) {
    const Vec2 ctr = centreOf(c);
    const float r = std::min(c.width(), c.height()) * 0.4f;
    // The band covers 0.88r to 1.12r around the circle before its edges are softened.
    c.fillSoft([=](Vec2 p) { return std::fabs(sdCircle({p.x - ctr.x, p.y - ctr.y}, r)) - r * 0.12f; }, rgb(255, 200, 230, 0.9f), r * 0.15f);
}

void paintHand(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    GlossStyle st = soft(w * 0.3f);
    // Three rounded boxes make the raised finger, the fist and the thumb. Their union gets one
    // outline, so the overlaps do not show.
    Sdf hand = unite(unite([=](Vec2 p) { return sdBox({p.x - w * 0.4f, p.y - h * 0.3f}, w * 0.1f, h * 0.26f, w * 0.1f); },
                           [=](Vec2 p) { return sdBox({p.x - w * 0.52f, p.y - h * 0.68f}, w * 0.32f, h * 0.22f, w * 0.16f); }),
                     [=](Vec2 p) { return sdBox({p.x - w * 0.72f, p.y - h * 0.55f}, w * 0.1f, h * 0.12f, w * 0.08f); });
    glossyBody(c, hand, rgb(255, 236, 214), rgb(150, 90, 60), st);
    // The blue cuff is painted last because it overlaps the bottom of the fist, which ends at 0.9h
    // while the cuff begins at 0.88h.
    c.fill([=](Vec2 p) { return sdBox({p.x - w * 0.52f, p.y - h * 0.93f}, w * 0.3f, h * 0.05f, w * 0.03f); }, rgb(90, 170, 250));
}

}  // namespace

// Assigning through the index replaces an entry already stored under the same name, so the last
// registration of a picture wins.
void addCreaturePainters(PainterTable& t) {
    t["armature/map_yuansu_1/tuzi.png"] = paintRabbit;
    t["armature/map_yuansu_2/niao.png"] = paintBird;
    t["armature/map_yuansu_2/niao_chibang.png"] = paintWing;
    t["armature/map_yuansu_3/qingwa.png"] = paintFrog;
    t["armature/map_yuansu_3/heye.png"] = paintLilyPad;
    t["armature/map_yuansu_4/wugui.png"] = paintTurtle;
    t["armature/map_yuansu_4/bowen.png"] = paintRipple;
    t["armature/map_yuansu_5/liyu.png"] = paintCarp;
    t["armature/map_yuansu_6/jingyu.png"] = paintWhale;
    t["armature/map_yuansu_6/penshui.png"] = paintSpout;
    t["armature/map_yuansu_7/hudie.png"] = paintButterfly;
    t["armature/map_yuansu_8/mifeng.png"] = paintBee;
    t["armature/map_yuansu_9/yazi.png"] = paintDuck;
    t["armature/UI_five_cat/cat_body.png"] = paintCatBody;
    t["armature/UI_five_cat/cat_tail.png"] = paintCatTail;
    t["armature/UI_five_cat/cat_blink.png"] = paintCatBlink;
    t["armature/UI_tili/ring.png"] = paintRing;
    t["armature/shousi_UI_tongyong/glow.png"] = paintGlint;
    t["armature/shousi_UI_tongyong/hand.png"] = paintHand;
    // The home screen's title: one sky, the words and the start button in each language. The
    // animation files of both folders of a language use these pictures.
    t["armature/zhujiemian_ios_0/bg.png"] = paintHomeSky;
    // The same glint painter also serves the start popup's glow above, so changing it alters both
    // pictures.
    t["armature/zhujiemian_ios_0/light.png"] = paintGlint;
    for (int language = 0; language < 2; ++language) {
        const std::string dir = "armature/zhujiemian_ios_" + std::to_string(language) + "/";
        // The language is captured by value because the table keeps these functions after the loop
        // variable is gone.
        t[dir + "title.png"] = [language](Canvas& c) { paintTitle(c, language); };
        t[dir + "button1.png"] = [language](Canvas& c) { paintStartButton(c, language, false); };
        t[dir + "button2.png"] = [language](Canvas& c) { paintStartButton(c, language, true); };
    }
}

}  // namespace content
