// GiftShopFreeLayer: free gems for a rewarded video ("home_mfzs"): each video watched to the
// end gives 10 gems. The button works while a video is ready and today's video count allows
// one (checked every 2 seconds); while a video runs the close button waits 5 seconds, so the
// video's result finds the popup open. A video that fails or is closed early gives nothing.
// Panel name: gift_shop_free.
//
// Example: map->addChild(GiftShopFreeLayer::create(false), 10);
#pragma once

#include "meta/MetaPopup.h"

namespace engine::ui {
class Widget;
}

class GiftShopFreeLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Gift_Free_%d.json";
    static constexpr const char* kPlacement = "home_mfzs";
    static constexpr int kGems = 10;

    // `fromHome`: opened by the home screen (its analytics say so).
    static GiftShopFreeLayer* create(bool fromHome);

    // "Button_get": the video.
    void onGet();
    // A watched video: 10 gems, one free video fewer, saved together.
    void onVideoWatched();
    // Whether the get button works now.
    bool isGetOn() const { return getOn_; }

private:
    GiftShopFreeLayer() = default;
    bool initWith(bool fromHome);
    void refresh();

    bool fromHome_ = false;
    bool getOn_ = false;
    engine::Node* hand_ = nullptr;
};
