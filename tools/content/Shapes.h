// Shapes: signed-distance functions for the pictures, in pixels, negative inside.
//
// Each function takes the point relative to the shape's centre unless it says otherwise. The
// combinators build new shapes from old ones (union, intersection, rounding, moving, turning).
#pragma once

#include "tools/content/Canvas.h"

namespace content {

// ---- Primitives (point relative to the centre, y grows downwards) ---------------------------

float sdCircle(Vec2 p, float r);
float sdBox(Vec2 p, float halfW, float halfH, float radius);            // rounded rectangle
float sdEllipse(Vec2 p, float rx, float ry);                            // close to exact
float sdSegment(Vec2 p, Vec2 a, Vec2 b, float radius);                  // capsule
float sdHexagon(Vec2 p, float r);                                       // pointy top, r = inradius
float sdRhombus(Vec2 p, float halfW, float halfH);
float sdStar5(Vec2 p, float r, float inner);                            // inner in 0..1
float sdHeart(Vec2 p, float size);                                      // centred, size = height
float sdTeardrop(Vec2 p, float r, float tipHeight, float tipRadius);    // round bottom, tip up
float sdTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
float sdPolygon(Vec2 p, const Vec2* v, int n);

// ---- Combinators ----------------------------------------------------------------------------

// The shape moved so that its centre is at `c`.
Sdf at(Vec2 c, std::function<float(Vec2)> centred);
// The shape turned by `degrees` (clockwise on screen) about its centre `c`.
Sdf turned(Vec2 c, float degrees, std::function<float(Vec2)> centred);
Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
// Grown outwards by `amount` (negative shrinks).
Sdf grown(Sdf a, float amount);
// Only the band of width `width` inside the edge.
Sdf ring(Sdf a, float width);
// Moved by (dx, dy).
Sdf shifted(Sdf a, float dx, float dy);

// ---- Noise (deterministic) ------------------------------------------------------------------

// Smooth value noise in 0..1 with a feature size of about one unit.
float valueNoise(float x, float y, unsigned seed);
// A few octaves of value noise in 0..1.
float fbm(float x, float y, unsigned seed, int octaves = 4);

}  // namespace content
