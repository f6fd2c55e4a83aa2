/*
 * Passes the popups' requests on to the ad, analytics, string and toast classes and holds no state
 * of its own. Beyond forwarding, it guards the callback of a rewarded video, adds the price to an
 * item report and falls back to the key when a text is not found.
 */
#include "meta/MetaServices.h"

#include <utility>

#include "common/AdManagerExt.h"
#include "common/EventDataU.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "kerapo/DataTJManager.h"

bool MetaServices::isVideoAvailable(const std::string& placement) { return AdManagerExt::isVideoAvailable(placement); }

int MetaServices::videoCountLeft() { return AdManagerExt::getVideoLimitOpenNum(); }

void MetaServices::openVideo(const std::string& placement, std::function<void(bool)> done, std::weak_ptr<void> owner) {
    // The flag is shared, so copies of the callback see the same value, and it is set before
    // `done` runs, so a second report is dropped even if it comes from inside `done`. An `owner`
    // that never held a token counts as expired, and `done` is then not called at all.
    auto called = std::make_shared<bool>(false);
    AdManagerExt::openVideoAd(placement, [done = std::move(done), owner = std::move(owner), called](auto, int result) {
        // Once, and only while the popup that asked still exists.
        if (*called || owner.expired()) return;
        *called = true;
        done(result == 0);
    });
}

void MetaServices::openInterstitial(const std::string& placement) { AdManagerExt::openInterstitialAd(placement, nullptr); }

void MetaServices::openBanner(const std::string& placement) { AdManagerExt::openBannerAd(placement); }

void MetaServices::closeAd(const std::string& placement) { AdManagerExt::closeAd(placement); }

void MetaServices::event(const std::string& id, const std::string& value) { EventDataU::onEvent(id, value); }

void MetaServices::bonusGems(int amount, int source) { kerapo::tj::DataTJManager::bonus(amount, source); }

void MetaServices::bonusItem(const std::string& item, int count, int source) {
    // The price is that of one piece: 3 hammers go out as count 3 and price 8.
    kerapo::tj::DataTJManager::bonus(item, count, itemPrice(item), source);
}

int MetaServices::itemPrice(const std::string& item) {
    if (item == "hammer") return 8;
    if (item == "refresh") return 28;
    if (item == "bomb") return 48;
    if (item == "dyeing") return 68;
    if (item == "life") return 17;
    return 0;
}

std::string MetaServices::text(const std::string& key) {
    // An entry that exists but is empty also counts as missing.
    const std::string value = Strings::sharedStrings()->getStringForKey(key);
    return value.empty() ? key : value;
}

void MetaServices::toast(const std::string& text) {
    if (common::Toast* toast = common::Toast::makeText(engine::Director::getInstance()->getRunningScene(), text, 1)) {
        toast->show();
    }
}
