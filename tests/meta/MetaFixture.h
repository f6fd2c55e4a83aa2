// A screen on the headless director with the game's real content (the built pictures, fonts
// and animations and the tables and layouts of assets/), a clean player store, the scripted
// phone side with ads for every placement the meta screens use, and the log lines of warning
// and above kept, so a test sees every missing picture, layout or widget.
#pragma once

#include <string>
#include <vector>

#include "common/ContentPaths.h"
#include "common/Strings.h"
#include "common/Toast.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UIHelper.h"
#include "engine/UIWidget.h"
#include "kerapo/ADManager.h"
#include "kerapo/Services.h"
#include "kerapo/Thread.h"
#include "meta/FreegetEnergyLayer.h"
#include "meta/MetaPopup.h"
#include "meta/OffersHeler.h"
#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"
#include "tests/common/ScreenFixture.h"

inline constexpr const char* kMetaAdConfig = R"(<root>
  <adsources><adsource agent="A" appid="a" appkey="k">
    <placement type="video" code="v"/><placement type="plaque" code="p"/><placement type="banner" code="b"/>
  </adsource></adsources>
  <adpositions>
    <adposition name="home_mfzs" type="video" rate="100" agent="A" agentpecent="100"/>
    <adposition name="gift_mfzs" type="video" rate="100" agent="A" agentpecent="100"/>
    <adposition name="rotary_mfzs" type="video" rate="100" agent="A" agentpecent="100"/>
    <adposition name="rotary" type="plaque" rate="100" agent="A" agentpecent="100"/>
    <adposition name="rotary_close" type="plaque" rate="100" agent="A" agentpecent="100"/>
    <adposition name="gift_reward" type="plaque" rate="100" agent="A" agentpecent="100"/>
    <adposition name="level_fail" type="plaque" rate="100" agent="A" agentpecent="100"/>
    <adposition name="game_gift_banner" type="banner" rate="100" agent="A" agentpecent="100"/>
  </adpositions>
  <VideoLimitNum>20</VideoLimitNum>
</root>)";

class MetaTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::vector<std::string> paths = {(dir_ / "assets").string() + "/"};
        for (const std::string& p : common::builtContentPaths()) paths.push_back(p);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        Strings::resetForTests();
        OffersHeler::resetForTests();
        FreegetEnergyLayer::resetForTests();
        engine::Random::seedAll(5);
        writeAsset("ConfigAD.xml", kMetaAdConfig);
        scripted = std::make_shared<platform::ScriptedPlatform>();
        platform::install(scripted);
        kerapo::Thread::resetForTests();
        kerapo::Thread::useDirector();
        kerapo::ADManager::init();
        frames(2);
        engine::setLogSink([this](engine::LogPriority priority, const std::string& tag, const std::string& message) {
            if (priority >= engine::LogPriority::Warn) logged.push_back(tag + ": " + message);
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        kerapo::Services::stop();
        platform::install(nullptr);
        kerapo::Thread::resetForTests();
        OffersHeler::resetForTests();
        FreegetEnergyLayer::resetForTests();
        engine::ArmatureDataManager::destroyInstance();
        Strings::resetForTests();
        ScreenTest::TearDown();
    }

    // The screen popups open on.
    TestScreen* open() {
        screen = runScreen();
        return screen;
    }
    // Touches the centre of the visible widget `name` inside `root` (began and ended there).
    bool press(engine::Node* root, const std::string& name) {
        engine::ui::Widget* w = engine::ui::Helper::seekWidgetByName(root, name);
        if (w == nullptr || !w->isAncestorsVisible() || !w->isVisible()) return false;
        const engine::Rect box = w->getWorldBoundingBox();
        tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return true;
    }
    static void tap(float x, float y) {
        engine::Director::getInstance()->injectTouchBegan(0, x, y);
        engine::Director::getInstance()->injectTouchEnded(0, x, y);
    }
    static void seconds(float s) { engine::Director::getInstance()->advance(s); }
    // The screen's popup named `panel`, or null.
    MetaPopup* panel(const std::string& name) const {
        return screen != nullptr ? dynamic_cast<MetaPopup*>(screen->getChildByName(name)) : nullptr;
    }

    // The analytics events sent, as "id value" for events with one text value.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& call : scripted->callsOf("analytics", "event")) {
            if (call.args.size() == 2 && call.args[1].isString()) out.push_back(call.args[0].asString() + " " + call.args[1].asString());
        }
        return out;
    }
    // The texts of the toasts on show.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* toast = dynamic_cast<common::Toast*>(child)) out.push_back(toast->getText());
        }
        return out;
    }
    // The scripted ad networks answer every video this way from now on.
    void adsAnswer(platform::AdAnswer answer) {
        scripted->setAdAnswer(answer);
        kerapo::Services::stop();
        kerapo::ADManager::init();
        frames(2);
    }

    TestScreen* screen = nullptr;
    std::shared_ptr<platform::ScriptedPlatform> scripted;
    std::vector<std::string> logged;
};
