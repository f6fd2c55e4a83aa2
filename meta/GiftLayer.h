// GiftLayer: the video gift box, one of the offers after a win of a reward level: the box
// opens, and a rewarded video ("gift_mfzs") watched to the end hands out the next reward of
// the gift deck, which rises out of the box; a touch then closes it. A video that fails or is
// closed early gives nothing. Panel name: gift.
//
// Example: game->addChild(GiftLayer::create([game] { game->goOn(); }), 40);
#pragma once

#include <functional>

#include "meta/MetaPopup.h"
#include "player/RewardGrant.h"

namespace engine {
class Armature;
}

class GiftLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Gift_Video_%d.json";
    static constexpr const char* kPlacement = "gift_mfzs";

    // The box; `onDone` runs once it has left the screen. Autoreleased.
    static GiftLayer* create(std::function<void()> onDone = nullptr);

    // The amount the box shows and grants for a reward type (the type's default amount).
    static int getCountByGiftType(int type);

    // "Button_Open": the video, once the box has finished opening.
    void onOpen();
    // A watched video: the deck's next reward, granted and shown.
    void onVideoWatched();
    bool isOpened() const { return opened_; }
    const RewardGrant& getGrant() const { return grant_; }

private:
    GiftLayer() = default;
    bool initWith(std::function<void()> onDone);

    engine::Armature* box_ = nullptr;
    engine::Node* hand_ = nullptr;
    bool ready_ = false;
    bool opened_ = false;
    RewardGrant grant_;
};
