/*
 * Builds a lesson's pointing picture from its element and, when the element names a direction,
 * starts an endless swing.
 */
#include "session/TeachImage.h"

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "session/ImageElem.h"
#include "session/SelectorElem.h"

TeachImage* TeachImage::create(const ImageElem* elem) {
    auto* image = new TeachImage();
    if (!image->init(elem)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool TeachImage::init(const ImageElem* elem) {
    if (!elem || !initWithFile(elem->filename)) return false;
    setPosition(elem->x, elem->y);
    // Applied after loading so that it replaces the picture's own size; both sides must be above
    // 0.
    if (elem->width > 0 && elem->height > 0) setContentSize(engine::Size(elem->width, elem->height));
    int dx = 0, dy = 0;
    SelectorElem::directionStep(elem->moveaction, dx, dy);
    if (dx != 0 || dy != 0) {
        const engine::Vec2 swing(kSwing * dx, kSwing * dy);
        // The second move undoes the first, so the picture returns to its start each second and
        // does not drift.
        runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(kSwingTime, swing), engine::MoveBy::create(kSwingTime, swing * -1.0f)})));
    }
    return true;
}
