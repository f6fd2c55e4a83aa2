// TeachImage: a pointing picture of a lesson step (a hand, an arrow), still or swinging 70
// points one way and back, forever.
#pragma once

#include "engine/Sprite.h"

class ImageElem;

// ---- The picture ----------------------------------------------------------------------------

class TeachImage : public engine::Sprite {
public:
    // Distance and time of one swing.
    static constexpr float kSwing = 70;
    static constexpr float kSwingTime = 0.5f;

    // The element's picture at its (x, y), of its size when it gives one, swinging in its
    // `moveaction` direction; autoreleased, never null.
    static TeachImage* create(const ImageElem* elem);
    using engine::Sprite::init;
    bool init(const ImageElem* elem);
};
