/*
 * Opens banner, interstitial and video ads by position name through kerapo::ADManager and reports
 * opens, closes and video results to one optional observer. Both video entry points meet in
 * openVideo, which checks readiness, pauses the music, sends the click event and wraps the
 * callback so that it runs at most once and not after its owner is gone. That owner is either a
 * Lifetime passed in or one held by a hidden node of the running scene. The observer is shared
 * state, kept under a mutex.
 */
#include "common/AdManagerExt.h"

#include <mutex>

#include "common/EventDataU.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

std::mutex g_mutex;
AdManagerExt::Observer g_observer;

// Copies the observer under the lock and calls the copy after releasing it, so an observer that
// calls setObserver does not deadlock on the non-recursive mutex. The default result of -1 marks
// reports that carry no result.
void tell(const std::string& call, const std::string& placement, const std::string& kind, int result = -1) {
    AdManagerExt::Observer observer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        observer = g_observer;
    }
    if (observer) observer(call, placement, kind, result);
}

// An invisible child of a scene that lives as long as the scene: videos opened without a
// screen's own lifetime are tied to the scene on show.
class SceneLife : public engine::Node {
public:
    static constexpr const char* kName = "ad_scene_lifetime";
    static SceneLife* forRunningScene() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        // Reuses the node an earlier video added, so repeated videos in a scene share one node and
        // one life.
        if (auto* life = dynamic_cast<SceneLife*>(scene->getChildByName(kName))) return life;
        auto* life = new SceneLife();
        life->init();
        life->autorelease();
        life->setVisible(false);
        scene->addChild(life, -10000, kName);
        return life;
    }
    AdManagerExt::Lifetime life;
};

void openVideo(const std::string& positionName, AdManagerExt::Callback callback, std::weak_ptr<void> owner,
               bool owned) {
    if (!kerapo::ADManager::isAdReady(positionName)) {
        return;
    }
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    EventDataU::onEvent("click_btn", positionName);
    tell("open", positionName, "video");
    // Held by shared_ptr because copies of the callback object must all see the same flag.
    auto done = std::make_shared<bool>(false);
    kerapo::ADManager::openAd(
        positionName, [positionName, callback = std::move(callback), owner, owned, done](auto item, int result) {
            if (*done) return;  // one result per open, whatever the network reports
            *done = true;
            // Reported before the owner check, so the observer also hears results whose callback
            // is dropped.
            tell("result", positionName, "video", result);
            // `owned` is needed because an empty weak_ptr also counts as expired: without it, a
            // video opened with no running scene would lose its callback.
            if (owned && owner.expired()) return;  // the screen that asked is gone
            if (callback) callback(item, result);
        });
}

}  // namespace

void AdManagerExt::openBannerAd(const std::string& positionName) {
    tell("open", positionName, "banner");
    kerapo::ADManager::openAd(positionName);
}

void AdManagerExt::openInterstitialAd(const std::string& positionName, engine::Node*) {
    if (!kerapo::ADManager::isAdReady(positionName)) {
        return;
    }
    tell("open", positionName, "interstitial");
    kerapo::ADManager::openAd(positionName, [](auto, int) {});
}

void AdManagerExt::openInterstitialAd(const std::string& positionName, Callback callback) {
    tell("open", positionName, "interstitial");
    kerapo::ADManager::openAd(positionName, std::move(callback));
}

void AdManagerExt::openVideoAd(const std::string& positionName, Callback callback) {
    SceneLife* scene = SceneLife::forRunningScene();
    if (scene) {
        openVideo(positionName, std::move(callback), scene->life.token(), true);
    } else {
        openVideo(positionName, std::move(callback), {}, false);
    }
}

void AdManagerExt::openVideoAd(const std::string& positionName, Callback callback, const Lifetime& owner) {
    openVideo(positionName, std::move(callback), owner.token(), true);
}

bool AdManagerExt::isAdReady(const std::string& positionName) { return kerapo::ADManager::isAdReady(positionName); }

void AdManagerExt::closeAd(const std::string& positionName) {
    tell("close", positionName, "");
    kerapo::ADManager::closeAd(positionName);
}

int AdManagerExt::getVideoLimitOpenNum() { return kerapo::ADManager::getVideoLimitOpenNum(); }

std::string AdManagerExt::getAdPositionParam(const std::string& positionName, const std::string& key) {
    return kerapo::ADManager::getAdPositionParam(positionName, key);
}

bool AdManagerExt::isVideoAvailable(const std::string& positionName) {
    if (!isAdReady(positionName)) return false;
    const int left = getVideoLimitOpenNum();
    // For example, -1 and 3 pass and 0 does not.
    return left == -1 || left > 0;
}

void AdManagerExt::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observer = std::move(observer);
}
