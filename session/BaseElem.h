// BaseElem: one element of a lesson step as the script gives it (see TeachParser): its kind,
// its name, and where it stands on the screen. The kinds add their own values: DialogElem,
// ImageElem, ClippingElem and SelectorElem.
#pragma once

#include <memory>
#include <string>

#include "engine/Types.h"

// ---- The element ----------------------------------------------------------------------------

class BaseElem {
public:
    virtual ~BaseElem() = default;

    // A copy of the element with its kind's values; the caller owns it.
    virtual std::unique_ptr<BaseElem> clone() const { return std::make_unique<BaseElem>(*this); }
    // (x, y, width, height) as a rectangle in design points.
    engine::Rect rect() const { return engine::Rect(x, y, width, height); }

    std::string classname;  // "dialog", "image", "clipping" or "selector"
    std::string name;       // a selector's name tells the session which action to carry out
    float x = 0, y = 0;     // lower-left corner (selector, clipping) or anchor point (pictures)
    float width = 0, height = 0;
};
