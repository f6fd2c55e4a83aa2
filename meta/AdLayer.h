// AdLayer: the gift before a level that was entered straight from the win panel's next-level
// button: "play" goes on into the level, "open" shows an interstitial ("gift_reward") and hands
// out the next reward of the gift deck in the reward popup on the game screen, after which the
// level starts. While it is open the banner "game_gift_banner" shows. Panel name: ad.
//
// Example (the game screen): addChild(AdLayer::create(level, [this] { showStartBanner(); }), 223);
#pragma once

#include <functional>

#include "meta/MetaPopup.h"

class AdLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Gift_Ad_%d.json";
    static constexpr const char* kBanner = "game_gift_banner";
    static constexpr int kRewardZ = 66;

    // The gift before `level`; `onContinue` starts the level (once). Autoreleased.
    static AdLayer* create(int level, std::function<void()> onContinue);

    // The amount the gift hands out for a reward type: 10, 1, 10, 1 and 5 for types 1 to 5,
    // 1 for the others.
    static int getCountByGiftType(int type);

    // "Button_Play": straight into the level.
    void onPlay();
    // "Button_openAd": the interstitial and the deck's reward, then the level.
    void onOpenAd();

    void onExit() override;

private:
    AdLayer() = default;
    bool initWith(int level, std::function<void()> onContinue);

    int level_ = 0;
    std::function<void()> onContinue_;
};
