// The desktop's phone side: its settings file, its analytics file, its pages, and its ad
// network with the overlays a player sees and closes.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "platform/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

// Runs a real DesktopPlatform on a fresh folder for each test and checks what it writes there,
// what it passes to the page opener and what its ads report. The reports come back through the
// ADManagerNative callbacks, which append id and value pairs to statuses_ and results_ in order of
// arrival. Delays and video lengths pass by stepping or advancing the Director, without real
// waiting. The ad tests call runScene first, since an overlay becomes a child of the running
// scene.
class DesktopPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart and the counter keeps tests within one process
        // apart, so no test finds the device.json or events of another.
        folder_ = fs::temp_directory_path() / ("tivra-desktop-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(folder_);
        engine::Director::resetForTests();
        platform::ADManagerNative::Natives natives;
        natives.setSourceItemStatus = [this](int id, int status) { statuses_.push_back({id, status}); };
        natives.openResult = [this](int id, int result) { results_.push_back({id, result}); };
        platform::ADManagerNative::setNatives(natives);
    }
    void TearDown() override {
        platform_.reset();
        // The lambdas from SetUp capture this, so they must be dropped before the fixture is
        // destroyed; a later report would write into dead vectors.
        platform::ADManagerNative::setNatives({});
        engine::Director::resetForTests();
        fs::remove_all(folder_);
    }
    platform::DesktopPlatform& make() {
        // The new platform is built before the old one is destroyed, since the assignment comes
        // last. A reference from an earlier make() is invalid afterwards.
        platform_ = std::make_unique<platform::DesktopPlatform>(folder() );
        return *platform_;
    }
    std::string folder() const { return folder_.string() + "/"; }
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->step(1.0f / 60);
        return scene;
    }
    static void tap(engine::Vec2 at) {
        engine::Director::getInstance()->injectTouchBegan(0, at.x, at.y);
        engine::Director::getInstance()->injectTouchEnded(0, at.x, at.y);
        engine::Director::getInstance()->step(1.0f / 60);
    }

    struct Report {
        int id, value;
        bool operator==(const Report&) const = default;
    };
    fs::path folder_;
    std::unique_ptr<platform::DesktopPlatform> platform_;
    std::vector<Report> statuses_, results_;
};

TEST_F(DesktopPlatformTest, DeviceValuesAreMadeOnceAndKept) {
    const std::string imei = make().get_imei();
    EXPECT_EQ(imei.size(), 15u);
    EXPECT_EQ(imei.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(platform_->get_appid(), "tivra");
    EXPECT_EQ(platform_->get_prjid(), "1001");
    EXPECT_EQ(platform_->getWritablePath(), folder());
    EXPECT_EQ(make().get_imei(), imei);  // the same device next time

    // A file the player broke is left for them to mend; this run uses the defaults.
    std::ofstream(folder_ / "device.json") << "{ \"imei\": ";
    EXPECT_EQ(make().get_appid(), "tivra");
    std::ifstream in(folder_ / "device.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ \"imei\": ");
}

TEST_F(DesktopPlatformTest, AnalyticsEventsAreJsonLines) {
    platform::DesktopPlatform& desktop = make();
    desktop.startLevel("12");
    desktop.event("tap_map", std::optional<std::string>("wheel"));
    // The length 8 counts two bytes that are not valid UTF-8, a space and five letters. The line
    // written for them must still parse as JSON.
    desktop.event("odd", std::optional<std::string>(std::string("\xff\xfe bytes", 8)));
    desktop.eventValue("level_5", {{"key", "score_after_step"}}, 4200);
    desktop.bonus("hammer", 1, 8, 13);
    // The platform is still alive here, so the events must already have reached the file and not
    // wait for its destruction.
    std::ifstream in(desktop.eventsPath());
    std::vector<Json::Value> lines;
    for (std::string line; std::getline(in, line);) {
        Json::Value value;
        std::istringstream text(line);
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, text, &value, &errors)) << line;
        lines.push_back(value);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["call"], "startLevel");
    EXPECT_EQ(lines[1]["args"][1], "wheel");
    EXPECT_EQ(lines[3]["args"][1]["key"], "score_after_step");
    EXPECT_EQ(lines[3]["args"][2], 4200);
    EXPECT_EQ(lines[4]["args"][3], 13);
    EXPECT_GT(lines[4]["t"].asInt64(), 0);
}

TEST_F(DesktopPlatformTest, PagesOpenOnlyForWebAndFileAddresses) {
    platform::DesktopPlatform& desktop = make();
    std::vector<std::string> opened;
    desktop.setOpener([&opened](const std::string& url) {
        opened.push_back(url);
        // Answering true means that a false from openActivity below comes from the address check,
        // not from a failed opener.
        return true;
    });
    EXPECT_TRUE(desktop.openActivity("https://example.org/activity?x=1"));
    EXPECT_FALSE(desktop.openActivity("javascript:alert(1)"));
    EXPECT_FALSE(desktop.openActivity("http://example.org/a b"));
    EXPECT_FALSE(desktop.openActivity("--help"));
    EXPECT_FALSE(desktop.openActivity(""));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/activity?x=1"}));
}

TEST_F(DesktopPlatformTest, ItemsLoadAfterTheirDelay) {
    platform::DesktopPlatform& desktop = make();
    runScene();
    desktop.loadAd({{"id", "4"}, {"type", "video"}});
    engine::Director::getInstance()->advance(0.5f);
    EXPECT_TRUE(statuses_.empty());
    // 1.1 s have now passed in total, so the report has to come after 0.5 s and by 1.1 s.
    engine::Director::getInstance()->advance(0.6f);
    EXPECT_EQ(statuses_, (std::vector<Report>{{4, 3}}));
}

TEST_F(DesktopPlatformTest, AVideoWatchedToItsEndSucceedsAndOneClosedEarlyAborts) {
    platform::DesktopPlatform& desktop = make();
    engine::Scene* scene = runScene();

    desktop.openAd({{"id", "1"}, {"type", "video"}, {"seconds", "3"}});
    platform::AdOverlay* overlay = desktop.overlayFor(1);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    tap({100, 100});  // the panel takes touches elsewhere and stays
    // The tap stepped one frame of 1/60 s: about 2.98 s remain and the count still reads 3.
    EXPECT_EQ(overlay->getSecondsLeft(), 3);
    // Together with the tap's frame about 3.07 s have passed, just over the 3 s asked for. The
    // overlay is gone after this, so its pointer must not be used again.
    engine::Director::getInstance()->advance(3.05f);
    EXPECT_EQ(results_, (std::vector<Report>{{1, 0}}));
    EXPECT_EQ(desktop.overlayFor(1), nullptr);

    desktop.openAd({{"id", "2"}, {"type", "video"}, {"seconds", "5"}});
    engine::Director::getInstance()->advance(1.0f);
    tap(desktop.overlayFor(2)->getCloseButtonPosition());
    EXPECT_EQ(results_.back(), (Report{2, 1}));
    // The 5 s would run out during this, so a countdown left alive would show up as a third
    // result.
    engine::Director::getInstance()->advance(6.0f);
    EXPECT_EQ(results_.size(), 2u);  // nothing more once closed

    desktop.openAd({{"id", "3"}, {"type", "plaque"}});
    // The keyboard closes it too: its close button is the only stop, Enter presses it.
    engine::Director* director = engine::Director::getInstance();
    director->injectKeyPressed(engine::KeyCode::KEY_TAB);
    EXPECT_EQ(director->getKeyboardFocus()->getFocusedName(), "ad_close");
    director->injectKeyPressed(engine::KeyCode::KEY_ENTER);
    EXPECT_EQ(results_.back(), (Report{3, 0}));  // an interstitial seen and closed
    // Each ad reports status 7 and then 9, whether it ran to its end, was closed early or was a
    // plaque.
    EXPECT_EQ(statuses_, (std::vector<Report>{{1, 7}, {1, 9}, {2, 7}, {2, 9}, {3, 7}, {3, 9}}));
}

TEST_F(DesktopPlatformTest, AVideoWhoseSceneGoesAbortsOnceAndABannerClosedByTheGameReportsNothing) {
    platform::DesktopPlatform& desktop = make();
    runScene();
    desktop.openAd({{"id", "5"}, {"type", "video"}, {"seconds", "5"}});
    desktop.openAd({{"id", "6"}, {"type", "banner"}});
    EXPECT_EQ(results_, (std::vector<Report>{{6, 0}}));  // a banner on show
    desktop.closeAd({{"id", "6"}});
    EXPECT_EQ(desktop.overlayFor(6), nullptr);
    EXPECT_EQ(results_.size(), 1u);

    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // Six seconds outlast the 5 s video, so a countdown that survived the scene change would add
    // {5, 0} to the one abort expected.
    engine::Director::getInstance()->advance(6.0f);
    EXPECT_EQ(results_, (std::vector<Report>{{6, 0}, {5, 1}}));
    EXPECT_EQ(desktop.overlayFor(5), nullptr);
}

}  // namespace
