#include "meta/MetaServices.h"

#include <utility>

#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

MetaServices::Backend& backend() {
    static MetaServices::Backend b;
    return b;
}

}  // namespace

void MetaServices::setBackend(Backend b) { backend() = std::move(b); }

bool MetaServices::isVideoAvailable(const std::string& placement) {
    if (!backend().isReady || !backend().isReady(placement)) return false;
    const int left = videoCountLeft();
    return left == -1 || left > 0;
}

int MetaServices::videoCountLeft() { return backend().videoCountLeft ? backend().videoCountLeft() : -1; }

void MetaServices::openVideo(const std::string& placement, std::function<void(bool)> done, std::weak_ptr<void> owner) {
    if (!backend().isReady || !backend().isReady(placement) || !backend().openVideo) return;
    auto called = std::make_shared<bool>(false);
    backend().openVideo(placement, [done = std::move(done), owner = std::move(owner), called](int result) {
        // Once, and only while the popup that asked still exists.
        if (*called || owner.expired()) return;
        *called = true;
        done(result == 0);
    });
}

void MetaServices::openInterstitial(const std::string& placement) {
    if (backend().other) backend().other("interstitial", placement);
}

void MetaServices::openBanner(const std::string& placement) {
    if (backend().other) backend().other("banner", placement);
}

void MetaServices::closeAd(const std::string& placement) {
    if (backend().other) backend().other("close", placement);
}

void MetaServices::event(const std::string& id, const std::string& value) {
    if (backend().event) backend().event(id, value);
}

void MetaServices::bonusGems(int amount, int source) {
    if (backend().event) backend().event("bonus", std::to_string(amount) + "," + std::to_string(source));
}

void MetaServices::bonusItem(const std::string& item, int count, int source) {
    if (backend().event) {
        backend().event("bonus", item + "," + std::to_string(count) + "," + std::to_string(itemPrice(item)) + "," +
                                     std::to_string(source));
    }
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
    const std::string value = Strings::sharedStrings()->getStringForKey(key);
    return value.empty() ? key : value;
}

void MetaServices::toast(const std::string& text) {
    if (common::Toast* toast = common::Toast::makeText(engine::Director::getInstance()->getRunningScene(), text, 1)) {
        toast->show();
    }
}
