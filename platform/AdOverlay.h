// AdOverlay: what the desktop's ad network shows, drawn by the engine over the running scene.
//
// - Banner: a strip along the bottom of the screen; it takes only the touches that land on it.
// - Interstitial: a full-screen panel with a close button; closing it reports success.
// - Rewarded video: a full-screen panel counting down its seconds, with a close button. When the
//   count reaches 0 the video is watched to the end: success, and the panel goes. Closing it
//   before reports failure (an abort).
// Interstitials and videos take every touch while shown. Each overlay reports exactly once: its
// result through `onResult` (0 success, 1 failure) and then its end through `onClosed`. An
// overlay that leaves the screen some other way (its scene replaced) reports failure if it had
// not reported yet; one removed by the game (`dismiss`) reports nothing.
//
// Example: AdOverlay* video = AdOverlay::create(AdOverlay::Kind::Video, 7, 5); scene->addChild(video, 9000);
#pragma once

#include <functional>

#include "engine/Node.h"

namespace engine {
class Label;
}

namespace platform {

class AdOverlay : public engine::Node {
public:
    enum class Kind { Banner, Interstitial, Video };

    // An overlay of `kind` for item `itemId`; a video lasts `seconds`. Autoreleased.
    static AdOverlay* create(Kind kind, int itemId, int seconds);

    Kind getKind() const { return kind_; }
    int getItemId() const { return itemId_; }
    // Seconds left on a video's countdown.
    int getSecondsLeft() const { return secondsLeft_; }
    // Where the close button is, in the scene's points (interstitials and videos).
    engine::Vec2 getCloseButtonPosition() const;

    // Called once with the result, on the main thread.
    std::function<void(int itemId, int result)> onResult;
    // Called once when the overlay ends (after any result).
    std::function<void(int itemId)> onClosed;

    // Takes the overlay off the screen without a result (the game closed the ad).
    void dismiss();
    // As a tap on the close button.
    void close();

    void onExit() override;

    // The design size the overlays are laid out for.
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 1136;
    static constexpr float kBannerHeight = 100;

private:
    AdOverlay(Kind kind, int itemId, int seconds) : kind_(kind), itemId_(itemId), secondsLeft_(seconds) {}
    bool init() override;
    void buildBanner();
    void buildPanel();
    void tick(float);
    void finish(int result);
    void updateCountdown();

    Kind kind_;
    int itemId_;
    int secondsLeft_;
    bool reported_ = false;
    bool ended_ = false;
    engine::Label* countdown_ = nullptr;
};

}  // namespace platform
