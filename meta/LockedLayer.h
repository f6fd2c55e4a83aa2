// LockedLayer: the notice shown when the player taps a level that is not open yet: the lock
// and a line saying to win the levels before it. "Button_ok" and "Button_close" close it.
//
//   map->addChild(LockedLayer::create(), 50, MetaScreens::kTagSignIn);
#pragma once

#include "meta/MetaPopup.h"

class LockedLayer : public MetaPopup {
public:
    // The notice of the current language ("GUI/SugarBee_Lock_%d.json"), autoreleased.
    static LockedLayer* create();

private:
    LockedLayer() = default;
    bool init() override;
};
