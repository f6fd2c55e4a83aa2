/*
 * Turns each shape into coloured triangles and keeps them until they are cleared, so drawing only
 * hands one list to the renderer. Rectangles go through the polygon code, which cuts the fill into
 * triangles and builds the outline from segments; segments and dots add their triangles directly.
 * Corners stay in node space, and the transform and opacity are applied at draw time, so moving or
 * fading the node needs no rebuilding.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Clamps before scaling, so values outside 0 to 1 cannot wrap round in a byte; 0.5 gives 127.5,
// rounded to 128.
Color4B toBytes(const Color4F& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Twice the signed area of the triangle o, a, b: above 0 when b lies left of the line from o to a,
// 0 when the three are in line. For (0,0), (1,0), (0,1) it is 1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise a, b, c: inside or on an edge when left of every edge.
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

std::vector<size_t> triangulatePolygon(const Vec2* corners, size_t count) {
    std::vector<size_t> out;
    if (count < 3) return out;
    // The sum is twice the signed area, and its sign tells the winding. The clockwise square
    // (0,0), (0,1), (1,1), (1,0) gives -2, so the ring becomes 3, 2, 1, 0. Corner 3 is clipped
    // first as triangle 0, 3, 2, and the remaining ring 2, 1, 0 is the second triangle.
    double area = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2& p = corners[i];
        const Vec2& q = corners[(i + 1) % count];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // Ear clipping over the corners in counter-clockwise order.
    std::vector<size_t> ring(count);
    for (size_t i = 0; i < count; ++i) ring[i] = area >= 0 ? i : count - 1 - i;
    size_t guard = 0;
    while (ring.size() > 3 && guard < count * count) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            // Adding the size before taking 1 away keeps the unsigned index from wrapping below 0
            // at the first corner.
            size_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i], ic = ring[(i + 1) % ring.size()];
            Vec2 a = corners[ia], b = corners[ib], c = corners[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            // An ear may be cut off only when no other remaining corner lies in it or on its edge;
            // otherwise the triangle would cover ground outside the outline.
            for (size_t j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (insideTriangle(corners[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The ring has just changed, so the search starts again from its front.
            break;
        }
        if (!clipped) break;  // degenerate outline: fan out what is left
    }
    // Usually three corners are left and this adds the one last triangle. Either way, n corners
    // give n - 2 triangles.
    for (size_t i = 1; i + 1 < ring.size(); ++i) out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
    return out;
}

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (node->init()) return static_cast<DrawNode*>(node->autorelease());
    delete node;
    return nullptr;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    // Every stored triangle passes through here, so each added shape is noted as a change to the
    // picture.
    noteDrawChange();
    corners_.push_back({a, color});
    corners_.push_back({b, color});
    corners_.push_back({c, color});
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    const Color4B c = toBytes(color);
    // Larger circles get more slices, within limits: radius 4 gives 12, radius 20 gives 30 and
    // radius 50 gives 64.
    const int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 64);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        addTriangle(center, center + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    center + Vec2(std::cos(a1), std::sin(a1)) * radius, c);
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Any two opposite corners will do, in either order, because the triangulation accepts both
    // windings.
    Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(corners, 4, color, 0, Color4F{0, 0, 0, 0});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    // The clear fill is skipped, and 0.5 reaches half a point to each side of the edge, which
    // makes the line one point wide.
    drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 0.5f, color);
}

void DrawNode::drawPolygon(const Vec2* corners, size_t count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!corners || count < 3) return;
    if (fillColor.a > 0) {
        const Color4B fill = toBytes(fillColor);
        std::vector<size_t> tris = triangulatePolygon(corners, count);
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            addTriangle(corners[tris[i]], corners[tris[i + 1]], corners[tris[i + 2]], fill);
    }
    // Added after the fill, so the outline lies on top of it; the modulo joins the last corner to
    // the first.
    if (borderWidth > 0 && borderColor.a > 0) {
        for (size_t i = 0; i < count; ++i) drawSegment(corners[i], corners[(i + 1) % count], borderWidth, borderColor);
    }
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, toBytes(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Color4B c = toBytes(color);
    Vec2 d = to - from;
    float len = d.length();
    if (len > 0) {
        // The line's normal, scaled to `radius`. From (0,0) to (10,0) with radius 2 it is (0,2),
        // so the two triangles cover y from -2 to 2. A segment of no length skips this, which
        // avoids dividing by 0.
        Vec2 n = Vec2(-d.y, d.x) * (radius / len);
        addTriangle(from + n, from - n, to - n, c);
        addTriangle(from + n, to - n, to + n, c);
    }
    // Thinner segments get no round ends, so one with no length draws nothing below this radius
    // and a dot from it upwards.
    if (radius >= 1.5f) {
        drawDot(from, radius, color);
        drawDot(to, radius, color);
    }
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer && !corners_.empty())
        renderer->drawTriangles(corners_.data(), corners_.size(), nodeToWorld, getDisplayedOpacity());
}

}  // namespace engine
