/*
 * Forwards its calls to the one ADManagerImpl, which getInstance creates on first use, and keeps
 * no state of its own. init has to run before ads can be opened, because it loads the
 * configuration; until one is loaded no position is known, so isAdReady answers false and openAd
 * returns without doing anything. The shorter openAd forms lead into the longest one, so the
 * opening rules live in a single place.
 */
#include "kerapo/ADManager.h"

namespace kerapo {

void ADManager::init() { ADManagerImpl::getInstance()->init(); }

bool ADManager::isAdReady(const std::string& positionName) {
    return ADManagerImpl::getInstance()->isAdReady(positionName);
}

// Without a callback, a failed open shows only in the log.
void ADManager::openAd(const std::string& positionName) { openAd(positionName, "", nullptr); }

// Width, height, x and y take their default of 0 from the declaration of the longest form.
void ADManager::openAd(const std::string& positionName, OpenCallback callback) {
    openAd(positionName, "", std::move(callback));
}

void ADManager::openAd(const std::string& positionName, const std::string& openParam, OpenCallback callback,
                       int width, int height, int x, int y) {
    ADManagerImpl::getInstance()->openAd(positionName, openParam, std::move(callback), width, height, x, y);
}

void ADManager::closeAd(const std::string& positionName) { ADManagerImpl::getInstance()->closeAd(positionName); }

std::string ADManager::getAdPositionParam(const std::string& positionName, const std::string& key) {
    return ADManagerImpl::getInstance()->getAdPositionParam(positionName, key);
}

int ADManager::getVideoLimitOpenNum() { return ADManagerImpl::getInstance()->getVideoLimitOpenNum(); }

void ADManager::setAdStatusChangedCallback(ADManagerImpl::AdStatusChangedCallback callback) {
    ADManagerImpl::getInstance()->setAdStatusChangedCallback(std::move(callback));
}

void ADManager::setAddGameCoinCallback(ADManagerImpl::AddGameCoinCallback callback) {
    ADManagerImpl::getInstance()->setAddGameCoinCallback(std::move(callback));
}

void ADManager::addAdReadyChangedCallback(const std::string& positionName,
                                          ADManagerImpl::AdReadyChangedCallback callback) {
    ADManagerImpl::getInstance()->addAdReadyChangedCallback(positionName, std::move(callback));
}

void ADManager::removeAdReadyChangedCallback(const std::string& positionName) {
    ADManagerImpl::getInstance()->removeAdReadyChangedCallback(positionName);
}

void ADManager::setBannerType(int type) { ADManagerImpl::getInstance()->setBannerType(type); }

int ADManager::getBannerType() { return ADManagerImpl::getInstance()->getBannerType(); }

void ADManager::getScreenSize(float& width, float& height) {
    ADManagerImpl::getInstance()->getScreenSize(width, height);
}

}  // namespace kerapo
