// The characters above the board: the red pig boss and the cat child, each cut into parts
// (head with its faces, body, arms, legs, tail) that their armatures move, plus the cat's face
// on the lesson panel.
#include "tools/content/Characters.h"

#include <cmath>
#include <cstdio>

#include "tools/content/PaintKit.h"

namespace content {

namespace {

// ---- Small shape helpers (points in canvas pixels, y down) ----------------------------------

Sdf circleAt(Vec2 c, float r) {
    // The values are captured by copy because the returned shape outlives this call; the helpers
    // below do the same.
    return [c, r](Vec2 p) { return sdCircle({p.x - c.x, p.y - c.y}, r); };
}
Sdf ellipseAt(Vec2 c, float rx, float ry) {
    return [c, rx, ry](Vec2 p) { return sdEllipse({p.x - c.x, p.y - c.y}, rx, ry); };
}
Sdf seg(Vec2 a, Vec2 b, float w) {
    return [a, b, w](Vec2 p) { return sdSegment(p, a, b, w); };
}
Sdf tri(Vec2 a, Vec2 b, Vec2 c) {
    return [a, b, c](Vec2 p) { return sdTriangle(p, a, b, c); };
}
// A band of width w along a circle of radius r, only where y is above (up) or below the centre.
Sdf arc(Vec2 c, float r, float w, bool upper) {
    // The band reaches w to either side of the circle, so it is 2w thick, and the max keeps the
    // half where the second value is negative. With r = 10, w = 2 and upper set, a point 11 above
    // the centre gives max(-1, -11) = -1 and is inside; a point 11 below gives 11 and is outside.
    return [c, r, w, upper](Vec2 p) {
        float d = std::fabs(sdCircle({p.x - c.x, p.y - c.y}, r)) - w;
        float half = upper ? (p.y - c.y) : (c.y - p.y);
        return std::max(d, half);
    };
}

const Color kInk = rgb(52, 22, 30);

// Faces shared by both characters.
enum class Eyes { Open, Happy, Shut, Spiral, Cross, Teary, Closed, Worried, Angry };
enum class Mouth { Smile, Laugh, Oh, Grin, Wobble, Frown, Cat, Sleep };

// Callers pass -1 as side for the left eye and 1 for the right, which mirrors the parts that use
// it. The sizes are fractions of r, and the layers go from back to front: ink, white, pupil,
// highlights.
void eye(Canvas& c, Vec2 e, float r, Eyes look, float side) {
    switch (look) {
        case Eyes::Open:
        case Eyes::Angry:
        case Eyes::Worried:
        case Eyes::Teary: {
            // Teary eyes are the open eye drawn 15 percent larger; the offsets from e stay as they
            // are.
            const float big = look == Eyes::Teary ? 1.15f : 1.0f;
            Sdf white = ellipseAt(e, r * 0.85f * big, r * big);
            // The ink goes under the white and is 0.14 r larger, so what is left showing is an
            // even rim.
            c.fill(grown(white, r * 0.14f), kInk);
            c.fill(white, Color{1, 1, 1, 1});
            // The pupil moves outward with side, while the two highlights below do not use side,
            // so both eyes seem lit from the same direction.
            c.fill(circleAt({e.x + side * r * 0.12f, e.y + r * 0.15f}, r * 0.55f * big), rgb(40, 24, 36));
            c.fill(circleAt({e.x - r * 0.12f, e.y - r * 0.12f}, r * 0.22f * big), Color{1, 1, 1, 1});
            c.fill(circleAt({e.x + r * 0.22f, e.y + r * 0.38f}, r * 0.10f * big), Color{1, 1, 1, 0.9f});
            if (look == Eyes::Angry) {
                c.fill(seg({e.x - side * r * 1.0f, e.y - r * 1.55f}, {e.x + side * r * 0.9f, e.y - r * 0.85f}, r * 0.22f), kInk);
            } else if (look == Eyes::Worried || look == Eyes::Teary) {
                c.fill(seg({e.x - side * r * 0.9f, e.y - r * 1.05f}, {e.x + side * r * 0.8f, e.y - r * 1.55f}, r * 0.17f), kInk);
            }
            if (look == Eyes::Teary) {
                Sdf drop = [e, r](Vec2 p) { return sdTeardrop({p.x - e.x, p.y - (e.y + r * 1.6f)}, r * 0.35f, r * 0.5f, r * 0.05f); };
                c.fill(grown(drop, 1.0f), rgb(60, 120, 200));
                c.fill(drop, rgb(150, 210, 255));
            }
            break;
        }
        case Eyes::Happy:
            // The circle's centre sits 0.45 r below e, so the upper half spans from 0.30 r above e
            // to 0.45 r below it and looks centred on the eye.
            c.fill(arc({e.x, e.y + r * 0.45f}, r * 0.75f, r * 0.2f, true), kInk);
            break;
        case Eyes::Closed:
            // The reverse of the happy eye: the lower half of a circle raised by 0.25 r, whose
            // lowest point is 0.5 r below e.
            c.fill(arc({e.x, e.y - r * 0.25f}, r * 0.75f, r * 0.18f, false), kInk);
            break;
        case Eyes::Shut: {
            const float s = side;
            c.fill(unite(seg({e.x - s * r * 0.7f, e.y - r * 0.6f}, {e.x + s * r * 0.5f, e.y}, r * 0.2f),
                         seg({e.x + s * r * 0.5f, e.y}, {e.x - s * r * 0.7f, e.y + r * 0.6f}, r * 0.2f)),
                   kInk);
            break;
        }
        case Eyes::Spiral: {
            c.fill(circleAt(e, r * 0.95f), Color{1, 1, 1, 1});
            // Three separate rings of radius 0.9 r, 0.6 r and 0.3 r stand in for a spiral, on a
            // white disc of 0.95 r.
            for (float k : {0.8f, 0.5f, 0.2f}) c.fill(ring(circleAt(e, r * k + r * 0.1f), r * 0.12f), kInk);
            break;
        }
        case Eyes::Cross:
            c.fill(unite(seg({e.x - r * 0.7f, e.y - r * 0.7f}, {e.x + r * 0.7f, e.y + r * 0.7f}, r * 0.2f),
                         seg({e.x - r * 0.7f, e.y + r * 0.7f}, {e.x + r * 0.7f, e.y - r * 0.7f}, r * 0.2f)),
                   kInk);
            break;
    }
}

void mouth(Canvas& c, Vec2 m, float r, Mouth look) {
    switch (look) {
        // The circle is centred 0.6 r above m and its lower half is kept, so the smile dips 0.4 r
        // below m and its corners rise 0.6 r above.
        case Mouth::Smile: c.fill(arc({m.x, m.y - r * 0.6f}, r, r * 0.16f, false), kInk); break;
        case Mouth::Laugh: {
            // The second term turns positive above m.y - 0.05 r, which cuts the ellipse flat along
            // the top and leaves the open lower half.
            Sdf open = [m, r](Vec2 p) { return std::max(sdEllipse({p.x - m.x, p.y - m.y}, r * 1.1f, r * 0.9f), m.y - r * 0.05f - p.y); };
            c.fill(grown(open, r * 0.12f), kInk);
            c.fill(open, rgb(120, 20, 40));
            // The tongue reaches 1.05 r below m but the mouth ends at 0.9 r, so it is cut to the
            // mouth's shape.
            c.fill(intersect(open, ellipseAt({m.x, m.y + r * 0.7f}, r * 0.6f, r * 0.35f)), rgb(250, 110, 130));
            break;
        }
        case Mouth::Oh:
            c.fill(ellipseAt(m, r * 0.45f, r * 0.55f), kInk);
            c.fill(ellipseAt({m.x, m.y + r * 0.15f}, r * 0.28f, r * 0.25f), rgb(200, 60, 80));
            break;
        case Mouth::Grin: {
            Sdf box = [m, r](Vec2 p) { return sdBox({p.x - m.x, p.y - m.y}, r * 0.9f, r * 0.35f, r * 0.2f); };
            c.fill(grown(box, r * 0.12f), kInk);
            c.fill(box, Color{1, 1, 1, 1});
            // The box is 1.8 r wide, so lines at -0.45 r, 0 and 0.45 r split it into four teeth of
            // equal width.
            for (float k : {-0.45f, 0.0f, 0.45f}) c.fill(seg({m.x + k * r, m.y - r * 0.35f}, {m.x + k * r, m.y + r * 0.35f}, r * 0.06f), kInk);
            break;
        }
        // Both looks give the same picture, a downturned arc whose top is 0.2 r above m.
        case Mouth::Wobble:
        case Mouth::Frown: c.fill(arc({m.x, m.y + r * 0.6f}, r * 0.8f, r * 0.15f, true), kInk); break;
        case Mouth::Cat:
            // The two half circles have radius 0.38 r and centres 0.38 r to either side of m, so
            // they meet exactly at m.x and form a rounded w.
            c.fill(unite(arc({m.x - r * 0.38f, m.y - r * 0.1f}, r * 0.38f, r * 0.12f, false),
                         arc({m.x + r * 0.38f, m.y - r * 0.1f}, r * 0.38f, r * 0.12f, false)),
                   kInk);
            break;
        case Mouth::Sleep: c.fill(ellipseAt(m, r * 0.25f, r * 0.18f), kInk); break;
    }
}

// ---- The boss: a red pig with a crown --------------------------------------------------------

const Color kPig = rgb(232, 86, 96);
const Color kPigDark = rgb(120, 24, 42);
const Color kPigLight = rgb(255, 168, 176);
const Color kHoof = rgb(92, 48, 40);

// Switches the shadow off, since these parts are laid over one another and a shadow painted into
// one would darken its neighbour. The size is given in scaled pixels, but callers pass the outline
// unscaled, so lines keep their thickness when the canvas size changes.
GlossStyle style(float size, float outline = 3.0f, float gloss = 0.45f) {
    GlossStyle st;
    st.size = size;
    st.outline = outline;
    st.shadow = 0.0f;
    st.gloss = gloss;
    return st;
}

// Head on a 170 by 150 design.
void paintPigHead(Canvas& c, Eyes eyes, Mouth mth) {
    // The scale comes from the width alone, so the canvas should keep the proportions of the
    // design or the lower part is cut off or left empty. At 340 pixels wide s is 2 and P(85, 86)
    // lands on (170, 172). The other painters that work in design units scale the same way.
    const float s = c.width() / 170.0f;
    auto P = [s](float x, float y) { return Vec2{x * s, y * s}; };
    // Ears behind the head.
    for (float side : {-1.0f, 1.0f}) {
        // Side mirrors the ear about x = 85, which puts the tips at 9 and 161. The ears come
        // before the head, whose body then covers their base.
        Sdf ear = grown(tri(P(85 + side * 38, 48), P(85 + side * 76, 10), P(85 + side * 70, 64)), 5 * s);
        glossyBody(c, ear, kPig, kPigDark, style(22 * s));
        c.fill(grown(tri(P(85 + side * 50, 46), P(85 + side * 70, 22), P(85 + side * 67, 56)), 2 * s), withAlpha(kPigLight, 0.9f));
    }
    Sdf head = ellipseAt(P(85, 86), 70 * s, 58 * s);
    glossyBody(c, head, kPig, kPigDark, style(60 * s));
    // The crown of the boss.
    Vec2 crown[] = {P(58, 38), P(60, 12), P(72, 26), P(85, 4), P(98, 26), P(110, 12), P(112, 38)};
    // The lambda copies the points, and growing the polygon rounds its corners.
    Sdf crownShape = grown([crown](Vec2 p) { return sdPolygon(p, crown, 7); }, 1.5f * s);
    glossyBody(c, crownShape, rgb(255, 206, 60), rgb(150, 90, 10), style(16 * s, 2.0f, 0.7f));
    // The middle peak is the tallest, with its tip at 4 against 12 for the others, so its jewel
    // sits at 8 instead of 15. Comparing floats with == works here because these whole numbers are
    // held exactly.
    for (float x : {60.0f, 85.0f, 110.0f}) c.fill(circleAt(P(x, x == 85 ? 8 : 15), 3.5f * s), rgb(80, 200, 255));
    // Cheeks, snout and face.
    for (float side : {-1.0f, 1.0f}) c.fillSoft(ellipseAt(P(85 + side * 46, 102), 13 * s, 8 * s), withAlpha(rgb(255, 120, 150), 0.7f), 4 * s);
    Sdf snout = ellipseAt(P(85, 100), 25 * s, 17 * s);
    glossyBody(c, snout, kPigLight, kPigDark, style(18 * s, 2.5f, 0.5f));
    for (float side : {-1.0f, 1.0f}) c.fill(ellipseAt(P(85 + side * 9, 100), 4 * s, 6.5f * s), kPigDark);
    // The face goes on last, over the shaded head. The mouth is centred at 128, below the snout
    // that ends at 117; the laughing one reaches about 140 with its rim, still inside the chin at
    // 144.
    for (float side : {-1.0f, 1.0f}) eye(c, P(85 + side * 34, 68), 11 * s, eyes, side);
    mouth(c, P(85, 128), 12 * s, mth);
}

void paintPigBody(Canvas& c) {
    const float s = c.width() / 150.0f;
    Sdf body = ellipseAt({75 * s, 68 * s}, 62 * s, 56 * s);
    glossyBody(c, body, kPig, kPigDark, style(56 * s));
    c.fillSoft(ellipseAt({75 * s, 80 * s}, 40 * s, 34 * s), withAlpha(kPigLight, 0.95f), 3 * s);
    // A royal sash across the chest.
    Sdf sash = intersect(seg({20 * s, 30 * s}, {130 * s, 100 * s}, 9 * s), grown(body, -2 * s));
    // The band starts and ends near the body's sides, so it is cut to the body shrunk by 2 units
    // and cannot spill over the edge.
    c.fill(sash, rgb(70, 110, 220));
    // The highlight runs parallel to the sash, 3 units higher, and is cut by the same shape.
    c.fill(intersect(seg({20 * s, 27 * s}, {130 * s, 97 * s}, 2.5f * s), grown(body, -2 * s)), withAlpha(rgb(200, 220, 255), 0.8f));
    c.fill(circleAt({75 * s, 64 * s}, 8 * s), rgb(255, 206, 60));
    c.fill(ring(circleAt({75 * s, 64 * s}, 8 * s), 1.5f * s), rgb(150, 90, 10));
}

void paintPigArm(Canvas& c) {
    const float s = c.width() / 44.0f;
    Sdf arm = seg({22 * s, 12 * s}, {22 * s, 46 * s}, 14 * s);
    glossyBody(c, arm, kPig, kPigDark, style(14 * s, 2.5f));
    // Painted after the arm and lower down, so the hoof covers the arm's round end.
    Sdf hoof = ellipseAt({22 * s, 53 * s}, 15 * s, 9 * s);
    glossyBody(c, hoof, kHoof, rgb(40, 18, 14), style(9 * s, 2.0f, 0.5f));
}

void paintPigLeg(Canvas& c) {
    const float s = c.width() / 52.0f;
    Sdf leg = ellipseAt({26 * s, 17 * s}, 19 * s, 15 * s);
    glossyBody(c, leg, kPig, kPigDark, style(15 * s, 2.5f));
    // As on the arm, the hoof goes on second: it spans 26 to 42 and hides the bottom of the leg,
    // which ends at 32.
    Sdf hoof = ellipseAt({26 * s, 34 * s}, 20 * s, 8 * s);
    glossyBody(c, hoof, kHoof, rgb(40, 18, 14), style(8 * s, 2.0f, 0.5f));
}

// Three stars on a ring: the boss is dizzy.
void paintDizzyStars(Canvas& c) {
    const float s = c.width() / 140.0f;
    // Positions in a design 140 wide, symmetric about x = 70, with the middle star 12 units higher
    // so that the three follow a curve.
    const Vec2 at[] = {{24, 28}, {70, 16}, {116, 28}};
    for (Vec2 a : at) {
        Sdf star = [a, s](Vec2 p) { return sdStar5({p.x - a.x * s, p.y - a.y * s}, 13 * s, 0.5f); };
        glossyBody(c, star, rgb(255, 226, 70), rgb(170, 100, 0), style(12 * s, 2.0f, 0.7f));
    }
}

// The burst where a goal piece hits the boss.
void paintHitBurst(Canvas& c) {
    const float w = static_cast<float>(c.width());
    const Vec2 ctr{w / 2, c.height() / 2.0f};
    Vec2 pts[24];
    // Points stand 15 degrees apart and switch between two radii, which gives twelve spikes. At
    // 100 pixels wide the even points lie 47 from the centre and the odd ones 22. Both radii come
    // from the width, so the height must be at least 0.94 of it for the burst to fit.
    for (int i = 0; i < 24; ++i) {
        const float a = 3.14159265f * i / 12.0f;
        const float r = (i % 2 ? 0.22f : 0.47f) * w;
        pts[i] = {ctr.x + r * std::cos(a), ctr.y + r * std::sin(a)};
    }
    Sdf burst = [pts](Vec2 p) { return sdPolygon(p, pts, 24); };
    glow(c, burst, rgb(255, 200, 80), w * 0.08f, 0.6f);
    c.fill(burst, [ctr, w](Vec2 p, float) {
        // Scaled so that 1 is the tip of a spike. The factor 1.3 below brings the full orange at
        // about 0.77, so the outer part of the spikes has one flat colour.
        const float d = std::hypot(p.x - ctr.x, p.y - ctr.y) / (0.47f * w);
        return mix(rgb(255, 255, 230), rgb(255, 120, 30), clamp01(d * 1.3f));
    });
    sparkle(c, ctr, w * 0.25f, 1.0f);
}

// ---- The cat child ----------------------------------------------------------------------------

const Color kCat = rgb(255, 170, 74);
const Color kCatDark = rgb(130, 60, 16);
const Color kCatWhite = rgb(255, 248, 236);

// Head on a 130 by 115 design.
void paintCatHead(Canvas& c, Eyes eyes, Mouth mth, bool tears = false) {
    const float s = c.width() / 130.0f;
    auto P = [s](float x, float y) { return Vec2{x * s, y * s}; };
    for (float side : {-1.0f, 1.0f}) {
        // Mirrored about x = 65, with corner points at 13 and 117. As with the pig, the ears have
        // to be painted before the head.
        Sdf ear = grown(tri(P(65 + side * 22, 34), P(65 + side * 52, 4), P(65 + side * 56, 46)), 4 * s);
        glossyBody(c, ear, kCat, kCatDark, style(18 * s, 2.5f));
        c.fill(grown(tri(P(65 + side * 32, 32), P(65 + side * 49, 14), P(65 + side * 51, 40)), 1.5f * s), rgb(255, 160, 170));
    }
    Sdf head = ellipseAt(P(65, 66), 57 * s, 45 * s);
    glossyBody(c, head, kCat, kCatDark, style(45 * s, 2.5f, 0.4f));
    // Stripes on the forehead.
    for (float k : {-12.0f, 0.0f, 12.0f}) c.fill(intersect(seg(P(65 + k, 24), P(65 + k * 0.8f, 36), 3 * s), head), withAlpha(kCatDark, 0.55f));
    // Muzzle, nose, cheeks, whiskers.
    for (float side : {-1.0f, 1.0f}) c.fill(ellipseAt(P(65 + side * 11, 86), 15 * s, 12 * s), kCatWhite);
    // The nose comes after the two muzzle halves, which overlap in the middle, and hides the top
    // of the place where they meet.
    c.fill(grown(tri(P(59, 76), P(71, 76), P(65, 83)), 1.5f * s), rgb(240, 100, 130));
    for (float side : {-1.0f, 1.0f}) {
        c.fillSoft(ellipseAt(P(65 + side * 37, 84), 9 * s, 6 * s), withAlpha(rgb(255, 110, 140), 0.55f), 3 * s);
        // The whiskers spread toward their tips: the upper goes from y = 82 to 73.6 and the lower
        // from 85.5 to 84.8, so the gap grows from 3.5 to 11.2 units.
        for (float dy : {-4.0f, 3.0f}) c.fill(seg(P(65 + side * 26, 84 + dy * 0.5f), P(65 + side * 54, 80 + dy * 1.6f), 0.9f * s), withAlpha(kInk, 0.75f));
    }
    for (float side : {-1.0f, 1.0f}) eye(c, P(65 + side * 22, 60), 9 * s, eyes, side);
    // The streams start 6 units below the middle of the eyes and drift outward by 4. They are
    // painted over the eyes but under the mouth.
    if (tears) {
        for (float side : {-1.0f, 1.0f}) {
            Sdf stream = seg(P(65 + side * 24, 66), P(65 + side * 28, 96), 3.5f * s);
            c.fill(stream, withAlpha(rgb(120, 190, 255), 0.9f));
        }
    }
    mouth(c, P(65, 92), 8 * s, mth);
}

void paintCatBody(Canvas& c) {
    const float s = c.width() / 96.0f;
    // A tall ellipse and a wide, lower one make a pear shape. They are joined before shading so
    // that the outline runs round both with no line where they cross.
    Sdf body = unite(ellipseAt({48 * s, 52 * s}, 36 * s, 42 * s), ellipseAt({48 * s, 70 * s}, 40 * s, 26 * s));
    glossyBody(c, body, kCat, kCatDark, style(38 * s, 2.5f, 0.35f));
    c.fill(ellipseAt({48 * s, 62 * s}, 22 * s, 26 * s), kCatWhite);
    for (float side : {-1.0f, 1.0f}) {
        // The feet reach down to 99 units against 96 for the body, so they stick out below it; the
        // canvas needs a little more than that in height.
        Sdf foot = ellipseAt({(48 + side * 20) * s, 90 * s}, 15 * s, 9 * s);
        glossyBody(c, foot, kCatWhite, kCatDark, style(9 * s, 2.0f, 0.4f));
    }
}

void paintCatArm(Canvas& c) {
    const float s = c.width() / 28.0f;
    Sdf arm = seg({14 * s, 10 * s}, {14 * s, 38 * s}, 10 * s);
    glossyBody(c, arm, kCat, kCatDark, style(10 * s, 2.0f));
    // The paw is painted over the arm's lower end, in the way the pig's hoof is.
    Sdf paw = circleAt({14 * s, 42 * s}, 9 * s);
    glossyBody(c, paw, kCatWhite, kCatDark, style(9 * s, 2.0f, 0.4f));
}

void paintCatTail(Canvas& c) {
    const float s = c.width() / 40.0f;
    const Vec2 pts[] = {{20, 90}, {26, 70}, {24, 50}, {14, 32}, {16, 16}, {26, 8}};
    // The tail is the nearest of five thick segments along the points, so neighbours merge without
    // a joint. The width passed falls by 0.4 units a step, from 7.5 at the root to 5.9 at the tip.
    // The 6 in the loop is the number of points and has to change with them.
    Sdf tail = [pts, s](Vec2 p) {
        float d = 1e9f;
        for (int i = 0; i + 1 < 6; ++i) d = std::min(d, sdSegment(p, {pts[i].x * s, pts[i].y * s}, {pts[i + 1].x * s, pts[i + 1].y * s}, (7.5f - i * 0.4f) * s));
        return d;
    };
    glossyBody(c, tail, kCat, kCatDark, style(8 * s, 2.0f, 0.3f));
    // The tail is shrunk by 2 units before the circle cuts out its tip, which keeps the white away
    // from the edge.
    c.fill(intersect(grown(tail, -2 * s), circleAt({24 * s, 9 * s}, 9 * s)), kCatWhite);
}

// "Z z z", rising to the right.
void paintSleepZ(Canvas& c) {
    const float s = c.width() / 64.0f;
    struct Z {
        float x, y, size;
    };
    for (Z z : {Z{12, 48, 12}, Z{32, 30, 9}, Z{50, 14, 7}}) {
        // size is half the letter's height and width: the last one, centred on (50, 14) with size
        // 7, runs from 43 to 57 across and from 7 to 21 down.
        const float h = z.size;
        Sdf letter = unite(unite(seg({(z.x - h) * s, (z.y - h) * s}, {(z.x + h) * s, (z.y - h) * s}, 2.2f * s),
                                 seg({(z.x + h) * s, (z.y - h) * s}, {(z.x - h) * s, (z.y + h) * s}, 2.2f * s)),
                           seg({(z.x - h) * s, (z.y + h) * s}, {(z.x + h) * s, (z.y + h) * s}, 2.2f * s));
        // The three strokes are already one shape here, so the dark rim follows the whole letter
        // and does not cross it where strokes meet.
        c.fill(grown(letter, 1.6f * s), rgb(40, 60, 130));
        c.fill(letter, rgb(200, 226, 255));
    }
}

// ---- Lesson panel pieces ----------------------------------------------------------------------

// The speech panel: a cream board with a wooden rim.
void paintPanel(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Margin, rim and corner radius are fixed in pixels and do not grow with the panel. The
    // corners need 34 + 6 pixels from each side, so the canvas should be at least 80 in both
    // directions.
    Sdf board = [w, h](Vec2 p) { return sdBox({p.x - w / 2, p.y - h / 2}, w / 2 - 6, h / 2 - 6, 34); };
    dropShadow(c, board, 0, 5, 8, 0.35f);
    c.fill(board, rgb(150, 82, 40));
    // The cream starts 9 pixels inside the wood's edge, and the light line below, placed 3 pixels
    // in, lies on the strip of wood left between them.
    Sdf inner = grown(board, -9);
    c.fill(inner, [h](Vec2 p, float) { return mix(rgb(255, 250, 228), rgb(255, 232, 180), clamp01(p.y / h)); });
    c.fill(ring(grown(board, -3), 2.0f), withAlpha(rgb(230, 160, 90), 0.8f));
    // A soft pattern of dots.
    c.fill(intersect(grown(inner, -6), [](Vec2 p) {
               // Folds the plane into cells of 28 pixels, each with its dot in the middle, and
               // moves odd columns by half a cell so the dots are staggered. The point (42.5, 0.5)
               // is in column 1: gx = 14.5 - 14 = 0.5 and gy = fmod(14.5, 28) - 14 = 0.5, inside
               // the dot. Canvas points are positive, so fmod gives no negative remainder.
               const float gx = std::fmod(p.x, 28.0f) - 14, gy = std::fmod(p.y + (int(p.x / 28) % 2) * 14, 28.0f) - 14;
               return sdCircle({gx, gy}, 2.2f);
           }),
           withAlpha(rgb(240, 200, 130), 0.5f));
}

// A white-gloved hand pointing up, its finger tip at the top middle.
void paintHand(Canvas& c) {
    const float s = c.width() / 80.0f;
    auto P = [s](float x, float y) { return Vec2{x * s, y * s}; };
    Sdf finger = seg(P(38, 12), P(38, 46), 8.5f * s);
    Sdf palm = [s](Vec2 p) { return sdBox({p.x - 42 * s, p.y - 62 * s}, 20 * s, 18 * s, 10 * s); };
    Sdf thumb = seg(P(22, 58), P(14, 44), 6.5f * s);
    Sdf knuckles = unite(circleAt(P(52, 50), 7.5f * s), circleAt(P(59, 57), 6.5f * s));
    Sdf cuff = [s](Vec2 p) { return sdBox({p.x - 44 * s, p.y - 86 * s}, 17 * s, 6 * s, 3 * s); };
    // Finger, palm, thumb and knuckles are joined before shading so that the glove gets one
    // outline with no seams inside. The cuff stays apart because it has its own colours.
    Sdf hand = unite(unite(finger, palm), unite(thumb, knuckles));
    // One shadow for hand and cuff together, painted first; a separate one for the cuff would fall
    // on the glove.
    dropShadow(c, unite(hand, cuff), 2 * s, 3 * s, 3 * s, 0.35f);
    glossyBody(c, hand, rgb(255, 255, 255), rgb(70, 60, 80), style(18 * s, 2.5f, 0.2f));
    glossyBody(c, cuff, rgb(240, 90, 90), rgb(110, 20, 30), style(6 * s, 2.0f, 0.4f));
    c.fill(seg(P(44, 52), P(44, 66), 0.9f * s), withAlpha(rgb(120, 110, 130), 0.8f));
}

}  // namespace

// Fills the caller's table with painters keyed by picture path. Nothing is painted here: an entry
// draws when it is called, on a canvas whose size the caller picks. A path already in the table is
// replaced.
void addCharacterPainters(std::map<std::string, std::function<void(Canvas&)>>& t) {
    struct Face {
        const char* name;
        Eyes eyes;
        Mouth mouth;
    };
    for (Face f : {Face{"head", Eyes::Open, Mouth::Smile}, Face{"head_hit", Eyes::Shut, Mouth::Oh},
                   Face{"head_dizzy", Eyes::Spiral, Mouth::Wobble}, Face{"head_angry", Eyes::Angry, Mouth::Grin},
                   Face{"head_laugh", Eyes::Happy, Mouth::Laugh}, Face{"head_beg", Eyes::Teary, Mouth::Wobble},
                   Face{"head_dead", Eyes::Cross, Mouth::Oh}}) {
        // f is captured by copy because the loop variable is gone by the time the painter runs.
        t[std::string("armature/redpig/") + f.name + ".png"] = [f](Canvas& c) { paintPigHead(c, f.eyes, f.mouth); };
    }
    t["armature/redpig/body.png"] = paintPigBody;
    t["armature/redpig/arm.png"] = paintPigArm;
    t["armature/redpig/leg.png"] = paintPigLeg;
    t["armature/redpig/stars.png"] = paintDizzyStars;
    t["armature/redpig/texiao.png"] = paintHitBurst;

    struct CatFace {
        const char* name;
        Eyes eyes;
        Mouth mouth;
        bool tears;
    };
    // The faces share one head and differ in eyes, mouth and tears. head_blink keeps the mouth of
    // head and takes the eyes of head_sleep, so going from head to head_blink and back moves
    // nothing but the eyes.
    for (CatFace f : {CatFace{"head", Eyes::Open, Mouth::Cat, false}, CatFace{"head_happy", Eyes::Happy, Mouth::Laugh, false},
                      CatFace{"head_upset", Eyes::Worried, Mouth::Frown, false},
                      CatFace{"head_sleep", Eyes::Closed, Mouth::Sleep, false},
                      CatFace{"head_blink", Eyes::Closed, Mouth::Cat, false},
                      CatFace{"head_cry", Eyes::Shut, Mouth::Oh, true}}) {
        t[std::string("armature/cat/") + f.name + ".png"] = [f](Canvas& c) { paintCatHead(c, f.eyes, f.mouth, f.tears); };
    }
    t["armature/cat/body.png"] = paintCatBody;
    t["armature/cat/arm.png"] = paintCatArm;
    t["armature/cat/tail.png"] = paintCatTail;
    t["armature/cat/zzz.png"] = paintSleepZ;

    // The same eyes and mouth as head_happy, with tears left at its default of false, so a change
    // to paintCatHead shows up here as well.
    t["GUI/cat_smile.png"] = [](Canvas& c) { paintCatHead(c, Eyes::Happy, Mouth::Laugh); };
    t["GUI/failed/failed_head_bg.png"] = paintPanel;
    t["GUI/help/hand.png"] = paintHand;
}

}  // namespace content
