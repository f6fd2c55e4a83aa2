// RewardGemLayer: the gem popup of the reward cards: the gems the picked card gave, over a
// turning halo; a touch closes it. Panel name: reward_gem.
//
// Example: addChild(RewardGemLayer::create(3), 20);
#pragma once

#include "meta/MetaPopup.h"

class RewardGemLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarFair_Reward_Gem_%d.json";

    static RewardGemLayer* create(int gems);

private:
    RewardGemLayer() = default;
    bool initWith(int gems);
};
