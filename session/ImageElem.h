// ImageElem: a pointing picture of a lesson step, still or swinging one way and back.
#pragma once

#include "session/BaseElem.h"

class ImageElem : public BaseElem {
public:
    std::unique_ptr<BaseElem> clone() const override { return std::make_unique<ImageElem>(*this); }

    std::string filename;    // the picture
    std::string moveaction;  // "left", "right", "top" or "buttom": swings 70 points that way
};
