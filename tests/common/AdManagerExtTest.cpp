// The game's ad facade and event helpers against the scripted platform: what a rewarded video
// sends and grants, and the value formats of the analytics helpers.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <memory>

#include "common/AdManagerExt.h"
#include "common/EventDataU.h"
#include "engine/AudioEngine.h"
#include "engine/Scene.h"
#include "kerapo/ADManager.h"
#include "tests/kerapo/ServicesFixture.h"

namespace {

// Each fixture test asks AdManagerExt for a video, lets the scripted platform answer, and steps
// frames so that the answer reaches the callback. The tests judge the outcome by the calls the
// platform recorded, the observer's lines and a counter that goes up only when the result is 0.
// The ad config has to be on disk before ADManager::init(), so SetUp writes it first. The event
// format test at the end stands apart from the fixture and installs a scripted platform of its
// own.
const char* kConfig = R"(<root>
  <adsources><adsource agent="A" appid="a" appkey="k">
    <placement type="video" code="v"/><placement type="plaque" code="p"/>
  </adsource></adsources>
  <adpositions>
    <adposition name="home_mfzs" type="video" rate="100" agent="A" agentpecent="100"/>
    <adposition name="pause" type="plaque" rate="100" agent="A" agentpecent="100"/>
  </adpositions>
  <VideoLimitNum>3</VideoLimitNum>
</root>)";

class AdManagerExtTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        writeContent("ConfigAD.xml", kConfig);
        kerapo::ADManager::init();
        frames();
        // Calls made while the ads were starting up are dropped, so index 0 and the analytics list
        // belong to the test alone.
        scripted_->clearCalls();
    }
    void TearDown() override {
        // The observer is static and may hold references to a test's local variables, so it must
        // not outlive the test.
        AdManagerExt::setObserver(nullptr);
        ServicesTest::TearDown();
    }
    std::vector<std::string> analytics() const {
        std::vector<std::string> lines;
        for (const auto& call : scripted_->callsOf("analytics")) {
            std::string line = call.name;
            // Strings are added bare and other values as JSON text, so a click reads "event
            // click_btn home_mfzs".
            for (const auto& arg : call.args) line += " " + (arg.isString() ? arg.asString() : arg.toStyledString());
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(AdManagerExtTest, AVideoGrantsOnlyOnCompletionAndOnlyOnce) {
    std::vector<std::string> seen;
    AdManagerExt::setObserver([&seen](const std::string& call, const std::string& placement, const std::string& kind,
                                      int result) { seen.push_back(call + " " + placement + " " + kind + " " +
                                                                   std::to_string(result)); });
    int granted = 0;
    AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) {
        if (result == 0) ++granted;
    });
    // The click is reported inside openVideoAd itself, before any frame has run; the grant needs
    // the frames that follow.
    EXPECT_EQ(analytics(), (std::vector<std::string>{"event click_btn home_mfzs"}));
    frames();
    EXPECT_EQ(granted, 1);
    // The network says so again: still one grant.
    const int id = std::stoi(scripted_->callsOf("ad", "openAd")[0].args[0]["id"].asString());
    platform::ADManagerNative::nativeOpenResult(id, 0);
    frames();
    EXPECT_EQ(granted, 1);
    // Opening is seen with -1 and completion with 0. The repeated completion adds no third line,
    // so the observer is protected from duplicates as well as the callback.
    EXPECT_EQ(seen, (std::vector<std::string>{"open home_mfzs video -1", "result home_mfzs video 0"}));

    // Closed early: no grant.
    scripted_->setAdAnswer(platform::AdAnswer::Abort);
    AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) {
        if (result == 0) ++granted;
    });
    frames();
    // The counter still holds the 1 from the first video; an aborted one must not raise it to 2.
    EXPECT_EQ(granted, 1);
}

TEST_F(AdManagerExtTest, AVideoForAScreenThatIsGoneGrantsNothing) {
    int granted = 0;
    auto screen = std::make_unique<AdManagerExt::Lifetime>();
    // The third argument ties the callback to the life of `screen`. The comparison adds 1 for
    // result 0 and nothing otherwise.
    AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) { granted += result == 0; }, *screen);
    screen.reset();  // the popup is closed while the video plays
    frames();
    EXPECT_EQ(granted, 0);
}

TEST_F(AdManagerExtTest, AVideoWhoseSceneIsReplacedGrantsNothing) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    frames();
    // With automatic answers off, the video stays open until watched() finishes it, which leaves
    // time to change the scene in between.
    scripted_->setAutoAnswer(false);
    auto watched = [this] {
        // The newest openAd call is looked up each time, so the same helper can finish the first
        // video and later the second.
        const int id = std::stoi(scripted_->callsOf("ad", "openAd").back().args[0]["id"].asString());
        platform::ADManagerNative::nativeOpenResult(id, 0);
        frames();
    };
    int granted = 0;
    AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) { granted += result == 0; });
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // replaceScene only queues the new scene; frames must pass before the old one is really gone.
    frames(2);
    watched();  // the video ends after its scene has gone
    EXPECT_EQ(granted, 0);
    platform::ADManagerNative::nativeSetSourceItemStatus(
        std::stoi(scripted_->callsOf("ad", "loadAd").back().args[0]["id"].asString()), 3);  // the replacement loads
    frames();
    // No Lifetime is passed in this test, so the scene running at the time of the request decides
    // whether the grant counts.
    AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) { granted += result == 0; });
    watched();
    EXPECT_EQ(granted, 1);  // the scene that asked is still on show
}

TEST_F(AdManagerExtTest, NotReadyVideoDoesNothingAtAll) {
    // SetUp has already loaded ads with the normal answer. The services are stopped and started
    // again after this change so that the loads get no fill.
    scripted_->setAdAnswer(platform::AdAnswer::NoFill);
    kerapo::Services::stop();
    kerapo::ADManager::init();
    frames();
    scripted_->clearCalls();
    // Music is started first so that the check below can notice an openVideoAd that silenced it
    // and then gave up.
    engine::AudioEngine::getInstance()->playBackgroundMusic("sounds/bg_home.mp3");
    bool called = false;
    AdManagerExt::openVideoAd("home_mfzs", [&called](auto, int) { called = true; });
    frames();
    EXPECT_FALSE(called);
    // Not even the click event is sent, although a ready video reports it at once.
    EXPECT_TRUE(analytics().empty());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(AdManagerExt::isVideoAvailable("home_mfzs"));
}

TEST(EventDataUTest, ValueFormats) {
    auto scripted = std::make_shared<platform::ScriptedPlatform>();
    platform::install(scripted);
    EventDataU::onEventUseTool(7, 3);
    // The tool number is padded with zeros to at least three digits: 7 becomes "007", while 123
    // and 1234 stay as they are.
    EventDataU::onEventUseTool(123, 0);
    EventDataU::onEventUseTool(1234, 4);
    EventDataU::onEventClickBtn(202);
    EventDataU::onEvent("level_5", "score_after_step", 4200);
    // This call sends nothing: six helpers are called here, but five events are expected.
    EventDataU::onEventLevelFinish("5", "4200");
    const auto calls = scripted->callsOf("analytics");
    // The platform is removed before the ASSERT, which would leave the test early on failure and
    // keep it installed for later tests.
    platform::install(nullptr);
    ASSERT_EQ(calls.size(), 5u);
    const char* expected[] = {
        R"(["use_tool","007_3"])",
        R"(["use_tool","123_0"])",
        R"(["use_tool","1234_4"])",
        R"(["click_btn","202"])",
        R"(["level_5",{"key":"score_after_step"},4200])",
    };
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, "event");
        EXPECT_EQ(Json::writeString(writer, calls[i].args), expected[i]);
    }
}

}  // namespace
