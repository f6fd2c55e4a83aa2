// The level map on the headless engine: a clean player, the shipped layouts and pictures
// behind a test folder searched first (its levels, gate table, ...), a fresh director and
// looper, the home route going to a test screen, and every sound and toast recorded.
#pragma once

#include <string>
#include <vector>

#include "board/MapsLoader.h"
#include "common/ContentPaths.h"
#include "common/ScreenRoutes.h"
#include "common/SoundPlayer.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/UIHelper.h"
#include "engine/UITextBMFont.h"
#include "engine/UILayout.h"
#include "engine/UIWidget.h"
#include "meta/LeverFloatLayer.h"
#include "meta/LeversMain.h"
#include "meta/MetaScreens.h"
#include "tests/common/ScreenFixture.h"

class MapTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        useContent(true);
        resetEngine();
        MapsLoader::resetForTests();
        CLeversInfo::setLevelCountProvider([] { return MapsLoader::sharedLoader()->mapCount(); });
        ScreenRoutes::setLevelMap([](const MapRoute& route) -> MainLayer* { return LeversMain::createForRoute(route); });
        ScreenRoutes::setHome([](bool) -> MainLayer* { return TestScreen::create(1); });
        engine::AudioEngine::getInstance()->setPlayListener([this](const std::string& file, bool) { sounds.push_back(file); });
    }
    void TearDown() override {
        ScreenRoutes::resetForTests();
        MainLooper::destroyForTests();
        engine::Director::resetForTests();
        engine::AudioEngine::resetForTests();
        SoundPlayer::resetForTests();
        MapsLoader::resetForTests();
        Strings::resetForTests();
        PlayerStoreTest::TearDown();
    }

    // The test folder first, then (with `shipped`) the game's built content and its sources.
    void useContent(bool shipped) {
        std::vector<std::string> paths = {(dir_ / "assets").string() + "/"};
        if (shipped) {
            for (const std::string& p : common::builtContentPaths()) paths.push_back(p + "/");
        }
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void resetEngine() {
        engine::Director::resetForTests();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::resetForTests();
        engine::TextureCache::resetForTests();
        MainLooper::sharedLooper();
    }

    // `count` levels in the test folder, each a small playable board; `bosses` are fought.
    void writeLevels(int count, std::vector<int> bosses = {}) {
        writeAsset("configMaps/PackageHeader.json",
                   "{\"_DataRoot\":{\"checksum\":" + std::to_string(count) + ",\"versionCode\":1}}");
        for (int n = 1; n <= count; ++n) {
            const bool boss = std::find(bosses.begin(), bosses.end(), n) != bosses.end();
            writeAsset("configMaps/Map_" + std::to_string(n) + ".json",
                       "{\"_DataRoot\":{\"level\":" + std::to_string(n) + ",\"moves\":20,\"destScore\":1000,\"boss\":" +
                           (boss ? "1" : "0") +
                           ",\"maps\":[],\"dest_candys\":[{\"color\":2,\"num\":12},{\"color\":3,\"num\":9}],"
                           "\"dest_blanks\":[{\"num\":4},{\"num\":0}],\"extra_falls\":[]}}");
        }
        MapsLoader::resetForTests();
    }
    // The gate table of language 0.
    void writeGates(const std::string& rows) {
        writeAsset("config/LeverUnlock_0.csv", "level,kind,type,count,text,tip,target\n" + rows);
        ConfigManage::destroyInstance();
    }
    // Won `stars` on each of the first `levels` levels.
    void winLevels(int levels, int stars = 3) {
        for (int n = 1; n <= levels; ++n) CLeversInfo::sharedLeversList()->getItemByLever(n)->star = stars;
    }

    // Puts `map` on show: the first scene, or in place of the running one after a frame.
    LeversMain* showMap(LeversMain* map) {
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(MainLayer::createScene(map));
        } else {
            director->replaceScene(MainLayer::createScene(map));
            director->step(1.0f / 60);
        }
        return map;
    }
    LeversMain* showMap() { return showMap(LeversMain::create()); }
    LeversMain* runningMap() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr && !scene->getChildren().empty() ? dynamic_cast<LeversMain*>(scene->getChildren()[0])
                                                                 : nullptr;
    }
    int runningTag() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene != nullptr ? scene->getTag() : -1;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.0f / 60);
    }
    static void run(float seconds) { engine::Director::getInstance()->advance(seconds); }
    static void tap(engine::Vec2 at) {
        auto* d = engine::Director::getInstance();
        d->injectTouchBegan(0, at.x, at.y);
        d->injectTouchEnded(0, at.x, at.y);
    }
    // A drag from `from` by `dy` in `steps` equal moves, let go at the end.
    static void drag(engine::Vec2 from, float dy, int steps) {
        auto* d = engine::Director::getInstance();
        d->injectTouchBegan(0, from.x, from.y);
        for (int i = 1; i <= steps; ++i) d->injectTouchMoved(0, from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(steps));
        d->injectTouchEnded(0, from.x, from.y + dy);
    }
    // Taps the centre of a visible widget of `root`.
    static bool press(engine::Node* root, const std::string& name) {
        auto* w = engine::ui::Helper::seekWidgetByName(root, name);
        if (w == nullptr || !w->isVisible()) return false;
        tap(w->getParent()->convertToWorldSpace(w->getPosition()));
        return true;
    }
    bool played(const std::string& file) const { return std::find(sounds.begin(), sounds.end(), file) != sounds.end(); }

    std::vector<std::string> sounds;
};
