#include "app/AppDelegate.h"

#include <cstdlib>
#include <cstring>

#include "app/HomeMain.h"
#include "board/MapsLoader.h"
#include "common/AudioExtManager.h"
#include "common/ComfortSettings.h"
#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "common/ScreenRoutes.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "engine/AudioEngine.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "kerapo/DataTJManager.h"
#include "kerapo/Services.h"
#include "kerapo/Thread.h"
#include "meta/LeversMain.h"
#include "meta/MetaSessionHooks.h"
#include "platform/OffersCall.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/PlayerSave.h"
#include "session/KerapoSessionServices.h"
#include "zp/FileUtils.h"

namespace {
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
}  // namespace

int AppDelegate::languageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return std::strncmp(value, "zh", 2) == 0 ? 1 : 0;
        }
    }
    return 0;
}

int AppDelegate::chooseLanguage(int asked, int fallback) {
    if (asked == 0 || asked == 1) return asked;
    const int chosen = ComfortSettings::get().language();
    if (chosen == 0 || chosen == 1) return chosen;
    return fallback == 1 ? 1 : 0;
}

AppDelegate::AppDelegate(int languageIndex, bool ownServices)
    : languageIndex_(languageIndex == 0 || languageIndex == 1 ? languageIndex : -1), ownServices_(ownServices) {}

AppDelegate::~AppDelegate() {
    if (servicesStarted_) {
        platform::OffersCall::setEndGameHandler(nullptr);
        SessionServices::set(nullptr);
        kerapo::Services::stop();
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director::getInstance()->runWithScene(startUp());
    return true;
}

engine::Scene* AppDelegate::startUp() { return MainLayer::createScene(startUpScreen(), 1); }

MainLayer* AppDelegate::startUpScreen() {
    startUpGame();
    return HomeMain::create(false, false);
}

void AppDelegate::startUpGame() {
    if (started_) return;
    started_ = true;
    engine::Director* director = engine::Director::getInstance();
    director->setApplicationDelegate(this);
    // The view: the front end's window when it has one (it decides how the design fits it),
    // else one of the design's size with the design stretched over it.
    if (director->getOpenGLView() == nullptr) {
        engine::GLView* view =
            engine::GLView::createWithRect("tivra3x12", engine::Rect(0, 0, kDesignWidth, kDesignHeight), 0.7f);
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(1.0 / 60);

    // The archives go in front of the disk for every file the game reads.
    zp::FileUtils::getInstance()->addZpkFile("001.zpk");
    zp::FileUtils::getInstance()->addZpkFile("002.zpk");

    startServices();

    if (languageIndex_ < 0) languageIndex_ = chooseLanguage(-1, languageFromEnvironment());
    ConfigManage::setLanguageIndex(languageIndex_);
    ConfigManage::getInstance();
    MapsLoader* loader = MapsLoader::sharedLoader();  // every level, challenge level and boss, read now
    CLeversInfo::setLevelCountProvider([loader] { return loader->mapCount(); });
    SoundPlayer::getInstance();
    MainLayer::setTextLookup([](const std::string& key) { return Strings::sharedStrings()->getStringForKey(key); });
    // The player's data, loaded before anything can change it.
    CUserInfo::sharedUserInfo();
    CLeversInfo::sharedLeversList();

    registerRoutes();
    instanllAppMainLoop();
}

void AppDelegate::startServices() {
    // Work the services' threads hand to the game runs at the start of the next frame.
    kerapo::Thread::useDirector();
    if (!ownServices_ || servicesStarted_) {
        return;
    }
    // The core (files, device values, channel configuration), the ad manager and the analytics
    // back-end; then the game screen's ads and analytics through them. (Social login has no
    // screen in this game: nothing logs in.)
    kerapo::Services::start();
    SessionServices::set(std::make_shared<KerapoSessionServices>());
    // The phone side's "end the game" (the window's close on the desktop).
    platform::OffersCall::setEndGameHandler([] { Java_tz_gc_sugarbee_OffersCall_nativeEndGame(nullptr, nullptr); });
    MainLayer::setOrderEventHook([](const std::string& kind, int item, int price) {
        if (kind == "buy") kerapo::tj::DataTJManager::buy(std::to_string(item), 1, price);
        else kerapo::tj::DataTJManager::use(std::to_string(item), 1, price);
    });
    servicesStarted_ = true;
}

void AppDelegate::registerRoutes() {
    ScreenRoutes::setLevelMap([](const MapRoute& route) -> MainLayer* { return LeversMain::createForRoute(route); });
    ScreenRoutes::setHome([](bool fromLevelMap) -> MainLayer* { return HomeMain::create(false, fromLevelMap); });
    // The challenge map, and what the game screen opens of the screens around the map.
    MetaSessionHooks::install();
}

void AppDelegate::applicationDidEnterBackground() {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    AudioExtManager::getInstance()->stopAllEffect();
    engine::AudioEngine::getInstance()->stopAllEffects();
    savePlayer();
}

void AppDelegate::applicationWillEnterForeground() { engine::AudioEngine::getInstance()->resumeBackgroundMusic(); }

bool AppDelegate::savePlayer() { return PlayerSave::saveProgress(); }

void AppDelegate::quit() {
    savePlayer();
    engine::Director::getInstance()->end();
}

extern "C" void Java_tz_gc_sugarbee_OffersCall_nativeEndGame(void*, void*) {
    if (MainLayer::getInstance() != nullptr) {
        MainLayer::endGame();
    }
}
