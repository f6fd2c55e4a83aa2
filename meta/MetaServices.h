// MetaServices: what the screens around the map ask of the ads (through AdManagerExt), the
// analytics back-end (through EventDataU and DataTJManager), the string table and the toast,
// in one place, so that every screen here speaks to them alike.
//
// Ads go by placement name; a rewarded video's `done` is called once with true only when the
// network reported it watched to the end, and never once its owner's token has expired (the
// popup that asked is gone). Analytics calls carry the game's event names and values.
//
// Example: the free-gem popup's button.
//   MetaServices::openVideo("home_mfzs", [this](bool watched) { if (watched) grant(); }, life_);
#pragma once

#include <functional>
#include <memory>
#include <string>

class MetaServices {
public:
    // ---- Ads --------------------------------------------------------------------------------
    // Whether a rewarded video of `placement` can be offered: one is ready and today's video
    // count allows it (-1, no limit, or above 0).
    static bool isVideoAvailable(const std::string& placement);
    // The daily video count left, -1 without a limit.
    static int videoCountLeft();
    // Opens the rewarded video of `placement` when one is ready (else nothing happens and
    // `done` is never called); `done(watched)` comes once, on the main thread, unless `owner`
    // has expired by then.
    static void openVideo(const std::string& placement, std::function<void(bool watched)> done,
                          std::weak_ptr<void> owner);
    // An interstitial when one is ready; a banner; closing a banner.
    static void openInterstitial(const std::string& placement);
    static void openBanner(const std::string& placement);
    static void closeAd(const std::string& placement);

    // ---- Analytics --------------------------------------------------------------------------
    // A named event with one text value ("tap_map", "wheel").
    static void event(const std::string& id, const std::string& value);
    // Gems granted, with the source code (8 a watched video, 10 the sign-in).
    static void bonusGems(int amount, int source);
    // Items granted ("hammer", "refresh", "bomb", "dyeing", "life") with their gem price and the
    // source code (12 the wheel, 13 the sign-in).
    static void bonusItem(const std::string& item, int count, int source);
    // The gem price sent with an item ("hammer" 8, "refresh" 28, "bomb" 48, "dyeing" 68,
    // "life" 17); 0 for others.
    static int itemPrice(const std::string& item);

    // ---- Texts ------------------------------------------------------------------------------
    // The text of `key` in the player's language (the key itself when the table lacks it).
    static std::string text(const std::string& key);
    // A toast of `text` on the running scene.
    static void toast(const std::string& text);
};
