/*
 * Works out where a lesson's gesture may start and which directions count, treating both ways of
 * making the same swap as equal.
 */
#include "session/SelectorElem.h"

namespace {
constexpr float kCell = 70;
}

engine::Rect SelectorElem::gestureArea() const {
    engine::Rect r = rect();
    if (touchaction == "right") {
        r.size.width += kCell;
    } else if (touchaction == "left") {
        // Moving the origin and widening by the same amount keeps the right edge in place.
        r.origin.x -= kCell;
        r.size.width += kCell;
    } else if (touchaction == "top") {
        r.size.height += kCell;
    } else if (touchaction == "buttom") {
        r.origin.y -= kCell;
        r.size.height += kCell;
    }
    return r;
}

// For a "left" selector on x 280 to 350 the area is 210 to 350 with its middle at 280: a left
// slide from 300 fits, and so does a right slide from 250. Only the half is tested, not whether
// the point lies inside the area.
bool SelectorElem::fits(const std::string& kind, engine::Vec2 point) const {
    const engine::Rect area = gestureArea();
    const float midX = area.origin.x + area.size.width / 2;
    const float midY = area.origin.y + area.size.height / 2;
    if (touchaction == "left" || touchaction == "right") {
        if (kind == "left") return point.x >= midX;
        if (kind == "right") return point.x < midX;
        return false;
    }
    if (touchaction == "top" || touchaction == "buttom") {
        if (kind == "top") return point.y < midY;
        if (kind == "buttom") return point.y >= midY;
        return false;
    }
    return true;
}

void SelectorElem::directionStep(const std::string& direction, int& dx, int& dy) {
    dx = dy = 0;
    if (direction == "left") dx = -1;
    else if (direction == "right") dx = 1;
    else if (direction == "top") dy = 1;
    else if (direction == "buttom") dy = -1;
}
