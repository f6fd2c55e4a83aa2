// SelectorElem: the one gesture a lesson step lets through: a tap ("click") on its rectangle, or
// a slide of one candy in one direction.
//
// A slide selector stands on the cell of the candy to move; the same swap can start from the
// neighbour in the slide's direction, so its gesture area is widened by one cell that way, and
// a slide fits when it starts in the half of the area that moves the right pair:
//     selector "left" on cell (4, 2): a left slide from (4, 2) or a right slide from (3, 2).
#pragma once

#include "session/BaseElem.h"

class SelectorElem : public BaseElem {
public:
    std::unique_ptr<BaseElem> clone() const override { return std::make_unique<SelectorElem>(*this); }

    // ---- Gestures ---------------------------------------------------------------------------

    // The selector's rectangle, widened by one cell (70 points) in its slide direction.
    engine::Rect gestureArea() const;
    // Whether a gesture of `kind` (a direction, or "down" / "up") made at `point` fits the
    // selector's `touchaction`: for slides the direction and the half of the area it starts in,
    // for taps every kind.
    bool fits(const std::string& kind, engine::Vec2 point) const;
    // `action` is the selector's touchtype and the kind fits.
    bool accepts(const std::string& action, const std::string& kind, engine::Vec2 point) const {
        return action == touchtype && fits(kind, point);
    }
    // True for a slide selector.
    bool isSlide() const { return touchtype == "slide"; }
    // The cell step (dx, dy) of a direction name; (0, 0) for anything else.
    static void directionStep(const std::string& direction, int& dx, int& dy);

    std::string touchtype;    // "click" or "slide"
    std::string touchaction;  // "down" / "up" for a tap; "left", "right", "top", "buttom" for a slide
};
