// AdManagerExt: the one place where the game's screens open ads, by position name.
//
// Banners and interstitials are opened through kerapo::ADManager as they are; a rewarded video
// opens only when one is ready, pauses the background music and sends "click_btn" with the
// position's name. A video's callback is called once, on the main thread, with 0 only when the
// network reported the video watched to the end: grant the reward there and only on 0. The
// callback is dropped once the scene that asked is gone; a popup that may be closed while its
// scene stays opens the video with its own `Lifetime`, which drops it when the popup goes.
//
// Example (in a popup that holds `AdManagerExt::Lifetime adLife_;`):
//   AdManagerExt::openVideoAd("home_mfzs", [this](auto, int result) {
//       if (result == 0) grantGems(10);
//   }, adLife_);
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kerapo/ADManager.h"

namespace engine {
class Node;
}

class AdManagerExt {
public:
    // The item that was opened (null when none) and 0 success, 1 failure.
    using Callback = kerapo::ADManager::OpenCallback;
    // Sees every open and close made through the facade ("open" or "close", the position, and
    // for opens the kind asked for: "banner", "interstitial", "video"), and every video result
    // ("result", the position, "video", the result). The simulator prints them.
    using Observer = std::function<void(const std::string& call, const std::string& placement,
                                        const std::string& kind, int result)>;

    // A screen's life as the facade sees it: callbacks opened with it are not called once the
    // object that holds it is destroyed. Copying gives a new, separate life.
    class Lifetime {
    public:
        Lifetime() : alive_(std::make_shared<char>(0)) {}
        Lifetime(const Lifetime&) : Lifetime() {}
        Lifetime& operator=(const Lifetime&) { return *this; }
        std::weak_ptr<void> token() const { return alive_; }

    private:
        std::shared_ptr<char> alive_;
    };

    // ---- Opening ----
    // A banner at `positionName` (shown when an item is ready, or as soon as one is).
    static void openBannerAd(const std::string& positionName);
    // An interstitial, only when one is ready; `screen` is not used.
    static void openInterstitialAd(const std::string& positionName, engine::Node* screen);
    // An interstitial with a callback, without checking readiness.
    static void openInterstitialAd(const std::string& positionName, Callback callback);
    // A rewarded video when one is ready (else nothing, and the callback is never called). The
    // callback is dropped once the scene on show now is gone.
    static void openVideoAd(const std::string& positionName, Callback callback);
    // The same, with the callback dropped once `owner` is destroyed.
    static void openVideoAd(const std::string& positionName, Callback callback, const Lifetime& owner);

    // ---- Asking and closing ----
    static bool isAdReady(const std::string& positionName);
    static void closeAd(const std::string& positionName);
    static int getVideoLimitOpenNum();
    static std::string getAdPositionParam(const std::string& positionName, const std::string& key);
    // True when a video button may show: the position is ready and the daily count is -1
    // (no limit) or above 0.
    static bool isVideoAvailable(const std::string& positionName);

    // ---- Watching ----
    static void setObserver(Observer observer);
};
