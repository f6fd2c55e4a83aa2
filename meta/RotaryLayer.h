// RotaryLayer: the lucky wheel: a plate of eight prize cells round which a lamp runs. A spin
// takes one of the day's spins, draws the prize cell before the lamp starts (and grants the
// prize with the spin, see LuckyWheel), lets the lamp race and slow down onto that cell, and
// then shows the prize; the video cell offers a rewarded video for 10 gems instead. The cat
// beside the plate cheers when the prize popup closes. Panel name: rotary.
//
// The spin button follows the wheel's video placement ("rotary_mfzs"): it works while a video
// is ready and today's video count allows one, checked every 2 seconds.
//
// Example (the map's wheel button): RotaryLayer::open(map);
#pragma once

#include "meta/MetaPopup.h"
#include "meta/RotaryLamp.h"
#include "player/LotteryConfig.h"
#include "player/LuckyWheel.h"

namespace engine {
class Armature;
}

class RotaryLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarFair_Rotary_%d.json";
    static constexpr const char* kVideoPlacement = "rotary_mfzs";
    static constexpr int kTag = 107;
    static constexpr int kEnergyShopTag = 104;

    // Opens the wheel on `parent` (tag 107) unless one is open there: the analytics tap, the
    // interstitial "rotary", then the wheel. Null when it was open already.
    static RotaryLayer* open(engine::Node* parent);
    // The wheel. Autoreleased.
    static RotaryLayer* create();

    // ---- Spinning ----
    // Starts a spin when none runs and spins are left.
    void onClickStart();
    // The prize cell for a random number x in [0, 1] (the table's weighted draw).
    int getRandomIndexByRandomNum(double x) const { return table_.getRandomIndexByRandomNum(x); }
    // One lamp step of the screen's clock (every 0.02 s).
    void updateRotary(float dt);
    // Back to the idle lamp.
    void readyRotary();
    // Shows (or, for the video cell, offers) the prize of the stopped spin.
    void showReward();
    // The video cell's 10 gems after a watched video.
    void successVideoAd();

    // ---- State ----
    bool isSpinning() const { return spinning_; }
    const RotaryLamp& getLamp() const { return lamp_; }
    const LuckyWheel::Spin& getLastSpin() const { return spin_; }
    const LotteryConfig& getTable() const { return table_; }

private:
    RotaryLayer() = default;
    ~RotaryLayer() override;
    bool init() override;
    void refreshCounters();
    void refreshStartButton();
    void refreshTimer();
    void lightCell(int cell);
    void blinkLights(float interval);
    void setClosable(bool on);
    void cheer();
    void closeWheel();

    LotteryConfig table_;
    RotaryLamp lamp_;
    LuckyWheel::Spin spin_;
    bool spinning_ = false;
    bool closable_ = true;
    bool countersFrozen_ = false;
    engine::Armature* cat_ = nullptr;
    engine::Node* hand_ = nullptr;
};
