/*
 * Passes the session's analytics and ad calls on to the game's back-ends and keeps no state of its
 * own. Level progress, item use and the user level go to DataTJManager, free-form events to
 * EventDataU, and ads to AdManagerExt. For open, the placement's name alone decides between banner
 * and interstitial.
 */
#include "session/KerapoSessionServices.h"

#include <memory>

#include "common/AdManagerExt.h"
#include "common/EventDataU.h"
#include "engine/Director.h"
#include "kerapo/DataTJManager.h"
#include "kerapo/lexical.h"

namespace {
// The kind each banner or interstitial placement of the game screen is opened as.
bool isBanner(const std::string& placement) {
    // The length is tested first because size() - 6 would wrap around for a shorter name.
    // "level_win_banner" is a banner, "level_win" is not.
    return placement.size() >= 6 && placement.compare(placement.size() - 6, 6, "banner") == 0;
}
}  // namespace

void KerapoSessionServices::startLevel(const std::string& id) { kerapo::tj::DataTJManager::startLevel(id); }

void KerapoSessionServices::finishLevel(const std::string& id, const std::string& reason) {
    kerapo::tj::DataTJManager::finishLevel(id, reason);
}

void KerapoSessionServices::failLevel(const std::string& id, const std::string& reason) {
    kerapo::tj::DataTJManager::failLevel(id, reason);
}

void KerapoSessionServices::event(const std::string& id, const std::string& value) { EventDataU::onEvent(id, value); }

void KerapoSessionServices::eventNumber(const std::string& id, const std::string& value, int number) {
    EventDataU::onEvent(id, value, number);
}

void KerapoSessionServices::use(const std::string& item, int count, double price) {
    kerapo::tj::DataTJManager::use(item, count, price);
}

void KerapoSessionServices::setUserLevel(int level) { kerapo::tj::DataTJManager::setUserLevel(level); }

bool KerapoSessionServices::isReady(const std::string& placement) { return AdManagerExt::isAdReady(placement); }

void KerapoSessionServices::open(const std::string& placement) {
    if (isBanner(placement)) {
        AdManagerExt::openBannerAd(placement);
    } else {
        AdManagerExt::openInterstitialAd(placement, nullptr);
    }
}

void KerapoSessionServices::close(const std::string& placement) { AdManagerExt::closeAd(placement); }

int KerapoSessionServices::videoLimit() { return AdManagerExt::getVideoLimitOpenNum(); }

void KerapoSessionServices::openVideo(const std::string& placement, std::function<void(int result)> done) {
    // Held by a shared pointer so that copies of the lambdas below refer to one callable instead
    // of each copying it.
    auto callback = std::make_shared<std::function<void(int)>>(std::move(done));
    if (!AdManagerExt::isAdReady(placement)) {
        // The refusal is posted rather than called from here, and an empty callback is skipped.
        engine::Director::getInstance()->runOnMainThread([callback] {
            if (*callback) (*callback)(1);
        });
        return;
    }
    AdManagerExt::openVideoAd(placement, [callback](auto, int result) {
        if (*callback) (*callback)(result);
    });
}

// Only an empty value yields the fallback. A configured zero is returned as it is, so a caller
// that divides by the result must guard it, as GameWinLayer::opensInterstitial does.
int KerapoSessionServices::positionParam(const std::string& placement, const std::string& key, int fallback) {
    const std::string value = AdManagerExt::getAdPositionParam(placement, key);
    return value.empty() ? fallback : kerapo::lexical::toInt(value);
}
