// DrawNode: filled shapes drawn in the node's own space: dots, rectangles, polygons (convex or
// not), segments and triangles, each with its colour. Shapes add up until `clear`.
//
//   auto* cover = DrawNode::create();
//   cover->drawSolidRect({0, 0}, {640, 1136}, {0, 0, 0, 0.6f});
//   Vec2 hole[] = {{100, 100}, {170, 100}, {170, 170}, {100, 170}};
//   cover->drawPolygon(hole, 4, {0, 0, 0, 0}, 2, {1, 1, 1, 1});
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // ---- Shapes -----------------------------------------------------------------------------

    // A filled circle of `radius` around `center`.
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // A filled rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // The outline of a rectangle, one point wide.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A polygon (corners in order, convex or not, not self-crossing) filled with `fillColor`
    // and outlined `borderWidth` points wide with `borderColor` (0 for no outline).
    void drawPolygon(const Vec2* corners, size_t count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* corners, size_t count, const Color4F& color) {
        drawPolygon(corners, count, color, 0, Color4F{0, 0, 0, 0});
    }
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    // A segment `radius` points either side of the line from `from` to `to`, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A one-point-wide line.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color) { drawSegment(from, to, 0.5f, color); }
    // Forgets every shape.
    void clear() {
        corners_.clear();
        noteDrawChange();
    }

    // The triangles drawn, three corners each, in node space.
    const std::vector<ColorVertex>& getTriangles() const { return corners_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);

    std::vector<ColorVertex> corners_;
};

// Splits a simple polygon (corners in order, either winding) into triangles: indices into
// `corners`, three per triangle. Empty for fewer than three corners.
std::vector<size_t> triangulatePolygon(const Vec2* corners, size_t count);

}  // namespace engine
