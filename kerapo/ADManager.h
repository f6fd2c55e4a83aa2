// ADManager: the static face of the ad manager (ADManagerImpl), what the game and the start-up
// call. The game's screens go through AdManagerExt (common/) for opening; they call isAdReady,
// closeAd, getAdPositionParam and getVideoLimitOpenNum here directly.
//
// Example: if (kerapo::ADManager::isAdReady("home_mfzs")) showVideoButton();
#pragma once

#include <string>

#include "kerapo/ADManagerImpl.h"

namespace kerapo {

class ADManager {
public:
    using OpenCallback = ADManagerImpl::OpenCallback;

    // ---- Start ----
    // Starts the manager; each call runs the whole start again (the first initial loading only).
    static void init();

    // ---- Ads ----
    // True when some network of the position has a ready, unused item of its kind for it.
    static bool isAdReady(const std::string& positionName);
    // Opens the position without a result callback.
    static void openAd(const std::string& positionName);
    // Opens it; `callback` gets the item (or null) and 0 for success, 1 for failure, on the
    // main thread, once. Not called at all when the position is unknown, inside its start
    // delay, or when the rate draw says no.
    static void openAd(const std::string& positionName, OpenCallback callback);
    static void openAd(const std::string& positionName, const std::string& openParam, OpenCallback callback,
                       int width = 0, int height = 0, int x = 0, int y = 0);
    // Closes what is shown or waiting at the position.
    static void closeAd(const std::string& positionName);
    // The position's extra value for `key`; empty when the position or the key is missing.
    static std::string getAdPositionParam(const std::string& positionName, const std::string& key);
    // -1 without a daily limit; else the rewarded videos left today (never below 0).
    static int getVideoLimitOpenNum();

    // ---- Callbacks and settings ----
    static void setAdStatusChangedCallback(ADManagerImpl::AdStatusChangedCallback callback);
    static void setAddGameCoinCallback(ADManagerImpl::AddGameCoinCallback callback);
    static void addAdReadyChangedCallback(const std::string& positionName,
                                          ADManagerImpl::AdReadyChangedCallback callback);
    static void removeAdReadyChangedCallback(const std::string& positionName);
    static void setBannerType(int type);
    static int getBannerType();
    static void getScreenSize(float& width, float& height);
};

}  // namespace kerapo
