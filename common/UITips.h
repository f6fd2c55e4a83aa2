// UITips: the pop-up animations every popup of the game shares, and the dark veil under a
// popup that keeps touches from the screen below.
//
//   auto* veil = UITips::addVeil(this, 229);         // black at 229 of 255, swallows touches
//   addChild(layout, 1);
//   UITips::widgetRunOpenAction(layout);             // pops open at the window's centre
//   ...
//   layout->runAction(UITips::getCloseAction());     // then remove the popup 0.37 s later
#pragma once

#include <cstdint>

#include "engine/Action.h"
#include "engine/Scene.h"

class UITips {
public:
    // Seconds the close animation takes; popups remove themselves after it.
    static constexpr float kCloseSeconds = 0.37f;

    // Sets `node` to half size, anchored at its middle, at the window's centre, and pops it
    // open (1.1, 0.98, 1 over 0.53 s) with "sounds/SFX/tan.mp3".
    static void widgetRunOpenAction(engine::Node* node);
    // The three scalings of the opening, autoreleased; the delayed one waits 0.13 s first.
    static engine::FiniteTimeAction* getOpenAction();
    static engine::FiniteTimeAction* getDelayOpenAction();
    // Scale to 1.1 in 0.2 s, then to 0.5 in 0.17 s, autoreleased.
    static engine::FiniteTimeAction* getCloseAction();
    // A button's pulse around scale `s`, forever, autoreleased.
    static engine::Action* getNormalBtnAction(float s);

    // A black veil of `alpha` over the whole window, added to `parent` at z-order `z`; it
    // claims and swallows every touch, so nothing below the popup can be touched.
    static engine::LayerColor* addVeil(engine::Node* parent, uint8_t alpha, int z = 0);
};
