// PaintKit: the shared drawing recipes of the painters: the candy palette, the candy shapes,
// lit glossy bodies, soft shadows and outlines.
#pragma once

#include "tools/content/Canvas.h"
#include "tools/content/Shapes.h"

namespace content {

// ---- Types ----------------------------------------------------------------------------------

// How a glossy body is drawn.
struct GlossStyle {
    float outline = 2.0f;         // dark edge width in pixels
    float bevel = 0.0f;           // width of the rounded rim; 0: 40% of the size
    float size = 28.0f;           // about the radius of the body
    float shadow = 0.35f;         // opacity of the drop shadow
    float gloss = 0.85f;          // opacity of the top highlight
    float brightness = 1.0f;      // > 1 for highlighted looks
};

// ---- Palette and shapes ---------------------------------------------------------------------

// Base colour of a candy colour 1 to 6 (green, red, blue, purple, yellow, orange).
Color candyColor(int color);
// The lighter and darker companions of a candy colour.
Color candyLight(int color);
Color candyDark(int color);
// The candy shape of a colour, centred at `c`, about `r` in radius.
Sdf candyShape(int color, Vec2 c, float r);

// ---- Recipes --------------------------------------------------------------------------------

// A soft drop shadow of `shape`, moved by (dx, dy).
void dropShadow(Canvas& c, const Sdf& shape, float dx, float dy, float blur, float opacity);
// A glossy, lit body: shadow, dark outline, shaded fill, highlight and sparkle.
void glossyBody(Canvas& c, const Sdf& shape, Color base, Color dark, const GlossStyle& style);
// A four-pointed white glint of radius r centred at `at`.
void sparkle(Canvas& c, Vec2 at, float r, float opacity);
// A soft glow around `shape`.
void glow(Canvas& c, const Sdf& shape, Color color, float radius, float opacity);
// Lightness of a colour moved towards white by t.
Color lighter(Color c, float t);
Color darker(Color c, float t);

}  // namespace content
