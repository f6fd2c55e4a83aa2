/*
 * Shapes are functions from a point to a signed distance; this code holds the formulas and the
 * glue that turns them into Sdf closures. A primitive takes a point already relative to the shape,
 * at and turned wrap one so that it accepts picture coordinates, and the other combinators wrap
 * Sdf values, so a finished shape is a chain of calls run for each sampled point. The star and the
 * triangle hand their corners to sdPolygon. The noise stands apart: fbm sums valueNoise, which
 * blends hashed grid corners. No state is kept, so equal arguments give equal results.
 */
#include "tools/content/Shapes.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float length(Vec2 a) { return std::sqrt(dot(a, a)); }
Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 mul(Vec2 a, float k) { return {a.x * k, a.y * k}; }
float sign(float v) { return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f); }

constexpr float kPi = 3.14159265358979f;

}  // namespace

float sdCircle(Vec2 p, float r) { return length(p) - r; }

// Measures to an inner box that is smaller by radius, then takes radius off, which rounds the
// corners. With halfW 10, halfH 6, radius 2 and p (13, 0), qx is 5 and qy is -4, giving 5 - 2 = 3.
float sdBox(Vec2 p, float halfW, float halfH, float radius) {
    float qx = std::fabs(p.x) - halfW + radius;
    float qy = std::fabs(p.y) - halfH + radius;
    float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sdEllipse(Vec2 p, float rx, float ry) {
    // Distance scaled by the gradient: good enough near the edge, which is what drawing needs.
    float k0 = length({p.x / rx, p.y / ry});
    float k1 = length({p.x / (rx * rx), p.y / (ry * ry)});
    // At the centre k1 falls to 0 and could not be divided by; the nearest edge there is the
    // smaller radius away.
    if (k1 < 1e-6f) {
        return -std::min(rx, ry);
    }
    return k0 * (k0 - 1.0f) / k1;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    Vec2 pa = sub(p, a);
    Vec2 ba = sub(b, a);
    // The share of the way from a to b nearest to p, clamped so that the ends come out round. The
    // floor of 1e-6 lets a equal b: h is then 0 and the shape is a circle.
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return length(sub(pa, mul(ba, h))) - radius;
}

float sdHexagon(Vec2 p, float r) {
    // Pointy top: swap the axes of the flat-topped form.
    const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
    Vec2 q{std::fabs(p.y), std::fabs(p.x)};
    // Mirrors a point beyond the slanted fold line, so that one edge, at q.y = r and kz * r long
    // to either side, stands for all six.
    float m = 2.0f * std::min(dot({kx, ky}, q), 0.0f);
    q.x -= m * kx;
    q.y -= m * ky;
    q.x -= std::clamp(q.x, -kz * r, kz * r);
    q.y -= r;
    return length(q) * sign(q.y);
}

float sdRhombus(Vec2 p, float halfW, float halfH) {
    Vec2 q{std::fabs(p.x), std::fabs(p.y)};
    Vec2 b{halfW, halfH};
    auto ndot = [](Vec2 a, Vec2 c) { return a.x * c.x - a.y * c.y; };
    // h picks the nearest point of the edge: 1 is the corner (0, halfH), -1 the corner (halfW, 0).
    float h = std::clamp(ndot(sub(b, mul(q, 2.0f)), b) / dot(b, b), -1.0f, 1.0f);
    Vec2 d = sub(q, {0.5f * b.x * (1 - h), 0.5f * b.y * (1 + h)});
    return length(d) * sign(q.x * b.y + q.y * b.x - b.x * b.y);
}

float sdStar5(Vec2 p, float r, float inner) {
    // Five points, one straight up.
    Vec2 v[10];
    for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is up because y grows downwards, and steps by 36; even
        // corners are tips, odd ones notches.
        float a = -kPi / 2 + i * kPi / 5;
        float rr = (i % 2 == 0) ? r : r * inner;
        v[i] = {std::cos(a) * rr, std::sin(a) * rr};
    }
    return sdPolygon(p, v, 10);
}

float sdHeart(Vec2 p, float size) {
    // Unit heart: tip at the origin, lobes up to about 1.1; screen y grows downwards.
    float s = size / 1.1f;
    // Mirrors x and flips y into unit space. For size 110, s is 100: p.y = 55 maps to the tip at 0
    // and p.y = -55 to 1.1.
    Vec2 q{std::fabs(p.x) / s, (size * 0.5f - p.y) / s};
    float d;
    if (q.y + q.x > 1.0f) {
        d = length(sub(q, {0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
    } else {
        float m = 0.5f * std::max(q.x + q.y, 0.0f);
        float d1 = dot(sub(q, {0.0f, 1.0f}), sub(q, {0.0f, 1.0f}));
        float d2 = dot(sub(q, {m, m}), sub(q, {m, m}));
        d = std::sqrt(std::min(d1, d2)) * sign(q.x - q.y);
    }
    return d * s;
}

float sdTeardrop(Vec2 p, float r, float tipHeight, float tipRadius) {
    // Uneven capsule: big circle at the origin, small one tipHeight above.
    Vec2 q{std::fabs(p.x), -p.y};
    float r1 = r, r2 = tipRadius, h = tipHeight;
    // b and a are the sine and cosine of the side's slant. k, the position along that side, then
    // chooses the big circle, the small one or the straight flank between them.
    float b = (r1 - r2) / h;
    float a = std::sqrt(std::max(1 - b * b, 0.0f));
    float k = dot(q, {-b, a});
    if (k < 0) {
        return length(q) - r1;
    }
    if (k > a * h) {
        return length(sub(q, {0, h})) - r2;
    }
    return dot(q, {a, b}) - r1;
}

float sdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    Vec2 v[3] = {a, b, c};
    return sdPolygon(p, v, 3);
}

float sdPolygon(Vec2 p, const Vec2* v, int n) {
    float d = dot(sub(p, v[0]), sub(p, v[0]));
    float s = 1.0f;
    // j trails i and starts at the last point, so the closing edge is covered too. d stays squared
    // until the return, which saves a root per edge.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = sub(v[j], v[i]);
        Vec2 w = sub(p, v[i]);
        Vec2 b = sub(w, mul(e, std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f)));
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed on one side of the point flips the sign, so an odd count means inside.
        // Pairing >= with < counts a shared corner once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

Sdf at(Vec2 c, std::function<float(Vec2)> f) {
    return [c, f](Vec2 p) { return f({p.x - c.x, p.y - c.y}); };
}

Sdf turned(Vec2 c, float degrees, std::function<float(Vec2)> f) {
    // The point is turned the opposite way to the shape. At 90 degrees the point (10, 0) becomes
    // (0, -10), so the shape's top shows on the right.
    float a = -degrees * kPi / 180.0f;
    float cs = std::cos(a), sn = std::sin(a);
    return [c, f, cs, sn](Vec2 p) {
        float x = p.x - c.x, y = p.y - c.y;
        return f({x * cs - y * sn, x * sn + y * cs});
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [a, b](Vec2 p) { return std::min(a(p), b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [a, b](Vec2 p) { return std::max(a(p), b(p)); };
}

Sdf subtract(Sdf a, Sdf b) {
    return [a, b](Vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf grown(Sdf a, float amount) {
    return [a, amount](Vec2 p) { return a(p) - amount; };
}

Sdf ring(Sdf a, float width) {
    return [a, width](Vec2 p) {
        float d = a(p);
        // With width 4, d = -1 gives -1, inside the band, while d = -6 gives 2, in the hole.
        return std::max(d, -d - width);
    };
}

Sdf shifted(Sdf a, float dx, float dy) {
    return [a, dx, dy](Vec2 p) { return a({p.x - dx, p.y - dy}); };
}

namespace {

float hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so negative cells hash well too. The low 24 bits
    // fit a float exactly.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / float(0xffffff);
}

}  // namespace

float valueNoise(float x, float y, unsigned seed) {
    // floor, not a plain cast, keeps cells continuous below zero: -0.5 lies in cell -1 with
    // fraction 0.5.
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fbm(float x, float y, unsigned seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, seed + i * 17) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Four octaves weigh 0.9375 together; dividing by that restores the 0..1 range. octaves must
    // be at least 1, or this is 0 / 0.
    return sum / norm;
}

}  // namespace content
