// ADManagerNative: the phone's ad networks, as the services layer's ad manager drives them, and
// the native entry points by which the networks report back.
//
// The ad manager hands each network an item map (text to text: the placement's extra values,
// then "type", "code", "agent", "id" and "status") and learns what happened to the item through
// the native entries: its status (1 loading, 3 ready, 4 load failed, 7 opened, 9 closed, ...)
// and how an open ended (0 success: for a rewarded video, watched to the end; 1 failure). The
// entries may be called from any thread; the ad manager takes them to the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

using StringMap = std::map<std::string, std::string>;

class ADManagerNative {
public:
    // What the native entries forward to; the ad manager installs them at its start.
    struct Natives {
        std::function<void(int id, int status)> setSourceItemStatus;
        std::function<void(int id)> setSourceItemManualCheckStatus;
        std::function<void(int id, int result)> openResult;
        std::function<void(int id, int value1, int value2, const std::string& text)> addGameCoin;
        std::function<void()> gameAwaken;
        std::function<int()> getClickLimitNum;
    };

    virtual ~ADManagerNative() = default;

    // ---- Calls of the ad manager ----
    // Once per ad-manager start, before anything else.
    virtual void init() = 0;
    // The agents this build supports, comma-separated.
    virtual std::string getSupportAgents() = 0;
    virtual void setProperty(const std::string& key, const std::string& value) = 0;
    // Initialises one network: "agent", "appid", "appkey" (and "ApiUrl" for the own network).
    virtual void loadAdSource(const StringMap& source) = 0;
    // Loads one item; the network reports its status through nativeSetSourceItemStatus.
    virtual void loadAd(const StringMap& item) = 0;
    // Shows one item: the item map plus "openParam", "width", "height", "x", "y".
    virtual void openAd(const StringMap& item) = 0;
    // Hides one item.
    virtual void closeAd(const StringMap& item) = 0;
    // Asks the network to check one item again.
    virtual void checkAd(const StringMap& item) = 0;
    // The screen's "width" and "height"; empty when unknown.
    virtual StringMap getScreenSize() = 0;
    // Installs the plug-in `fileName` from its bytes.
    virtual void copyAndInstall(const std::string& fileName, const std::string& bytes) = 0;

    // ---- Native entry points (the networks call them, any thread) ----
    static void nativeSetSourceItemStatus(int id, int status);
    static void nativeSetSourceItemManualCheckStatus(int id);
    static void nativeOpenResult(int id, int result);
    static void nativeAddGameCoin(int id, int value1, int value2, const std::string& text);
    static void nativeGameAwaken();
    // The configured click limit; 0 when no ad manager listens.
    static int getClickLimitNum();
    // Installs (or, with an empty set, removes) what the entries forward to.
    static void setNatives(Natives natives);
};

}  // namespace platform
