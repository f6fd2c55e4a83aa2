// Canvas: an RGBA picture in floating point that the content generator paints into.
//
// Colours are straight (not premultiplied) RGBA in 0..1 when passed in; the canvas keeps them
// premultiplied so that layers compose with the usual "over" rule. Pixel (0, 0) is the top-left
// corner; pixel centres sit at half-integer coordinates. Shapes are given as signed distances in
// pixels (negative inside), which gives anti-aliased edges for free: a pixel is covered by
// 0.5 - distance, clamped to 0..1.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace content {

// ---- Types ----------------------------------------------------------------------------------

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

struct Vec2 {
    float x = 0, y = 0;
};

// Signed distance in pixels of a point from a shape's edge, negative inside.
using Sdf = std::function<float(Vec2)>;
// Colour of a shape at a point; `d` is the shape's signed distance there.
using Paint = std::function<Color(Vec2 p, float d)>;

// ---- Colour helpers -------------------------------------------------------------------------

Color rgb(int r, int g, int b, float a = 1.0f);
Color mix(Color a, Color b, float t);
Color scaled(Color c, float k);   // rgb times k, alpha kept
Color withAlpha(Color c, float a);
float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// ---- The canvas -----------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints `paint` over the canvas wherever `shape` covers a pixel (anti-aliased edge).
    void fill(const Sdf& shape, const Paint& paint);
    // Same with one colour.
    void fill(const Sdf& shape, Color color);
    // A soft shape: coverage falls from 1 to 0 over `softness` pixels across the edge.
    void fillSoft(const Sdf& shape, Color color, float softness);
    // Paints `paint` over every pixel (alpha of the paint decides).
    void wash(const std::function<Color(Vec2)>& paint);
    // Draws `src` over this canvas with its top-left corner at (x, y), scaled by `scale` about
    // that corner, with an extra opacity.
    void draw(const Canvas& src, float x, float y, float scale = 1.0f, float opacity = 1.0f);
    // Keeps only what lies inside `shape` (multiplies by its coverage).
    void mask(const Sdf& shape);

    // Straight colour of one pixel.
    Color pixel(int x, int y) const;
    // Premultiplied colour sampled bilinearly at a point (outside the canvas: transparent).
    Color sample(float x, float y) const;

    // Writes an 8-bit RGBA PNG; false (and a message on stderr) on failure.
    bool savePng(const std::string& path) const;
    // Reads a PNG into a new canvas; an empty 1 by 1 canvas when unreadable.
    static Canvas fromPng(const std::string& path);

private:
    void blend(int x, int y, Color straight, float coverage);

    int width_;
    int height_;
    std::vector<float> px_;   // premultiplied RGBA, row-major
};

// Reads an 8-bit RGBA PNG into width, height and 4 bytes per pixel; false when unreadable.
bool loadPng(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba);
// Writes 4 bytes per pixel as an RGBA PNG; creates missing folders; false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace content
