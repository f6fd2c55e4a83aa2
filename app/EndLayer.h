// EndLayer: the exit confirmation on the home screen (tag 100): a cat asks whether the player
// really wants to leave. "Button_qd" saves and quits the game; "Button_qx" and "Button_close"
// close the question.
//
//   if (!home->getChildByTag(EndLayer::kTag)) home->addChild(EndLayer::create(), 3, EndLayer::kTag);
#pragma once

#include "meta/MetaPopup.h"

class EndLayer : public MetaPopup {
public:
    static constexpr int kTag = 100;

    // The confirmation of the current language ("GUI/SugarBee_End_%d.json"), autoreleased.
    static EndLayer* create();

private:
    EndLayer() = default;
    bool init() override;
};
