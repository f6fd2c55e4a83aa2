/*
 * Passes the game screen's analytics and ad requests on to static back-ends and keeps no state of
 * its own. Only the ad side adds decisions: which kind of ad a name means, what a video request
 * yields when none is ready, and when a text parameter counts as a number.
 */
#include "app/GameServices.h"

#include <cstdlib>

#include "common/AdManagerExt.h"
#include "common/EventDataU.h"
#include "engine/Director.h"
#include "kerapo/DataTJManager.h"

void GameServices::startLevel(const std::string& id) { kerapo::tj::DataTJManager::startLevel(id); }

void GameServices::finishLevel(const std::string& id, const std::string& reason) {
    kerapo::tj::DataTJManager::finishLevel(id, reason);
}

void GameServices::failLevel(const std::string& id, const std::string& reason) { kerapo::tj::DataTJManager::failLevel(id, reason); }

void GameServices::event(const std::string& id, const std::string& value) { EventDataU::onEvent(id, value); }

void GameServices::eventNumber(const std::string& id, const std::string& value, int number) {
    EventDataU::onEvent(id, value, number);
}

void GameServices::use(const std::string& item, int count, double price) { kerapo::tj::DataTJManager::use(item, count, price); }

bool GameServices::isReady(const std::string& placement) { return AdManagerExt::isAdReady(placement); }

void GameServices::open(const std::string& placement) {
    // "banner" has 6 characters, so "home_banner" and "banner" match while "banner_home" opens an
    // interstitial. The size test comes first because size() - 6 would wrap round for a shorter
    // name.
    if (placement.size() >= 6 && placement.compare(placement.size() - 6, 6, "banner") == 0) {
        AdManagerExt::openBannerAd(placement);
    } else {
        AdManagerExt::openInterstitialAd(placement, nullptr);
    }
}

void GameServices::close(const std::string& placement) { AdManagerExt::closeAd(placement); }

int GameServices::videoLimit() { return AdManagerExt::getVideoLimitOpenNum(); }

void GameServices::openVideo(const std::string& placement, std::function<void(int)> done) {
    if (!AdManagerExt::isAdReady(placement)) {
        // Queued rather than called here, so the caller's code after openVideo runs before its
        // callback does.
        engine::Director::getInstance()->runOnMainThread([done = std::move(done)] {
            if (done) done(1);
        });
        return;
    }
    AdManagerExt::openVideoAd(placement, [done = std::move(done)](auto, int result) {
        if (done) done(result);
    });
}

int GameServices::positionParam(const std::string& placement, const std::string& key, int fallback) {
    const std::string text = AdManagerExt::getAdPositionParam(placement, key);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "12" gives 12, while "12px" stops at the "p" and gives the fallback. Empty text needs its
    // own test: strtol leaves end on the terminator there, just as after a full number.
    return text.empty() || end == nullptr || *end != '\0' ? fallback : static_cast<int>(value);
}
