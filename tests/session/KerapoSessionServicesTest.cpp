// The game screen's services in the real game: its calls reach the analytics back-end and the
// ad facade, and a rewarded video reports exactly once whatever the network does.
#include <gtest/gtest.h>

#include <json/writer.h>

#include "kerapo/ADManager.h"
#include "session/KerapoSessionServices.h"
#include "tests/kerapo/ServicesFixture.h"

namespace {

class KerapoSessionServicesTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // A single agent with a 100 percent share leaves no choice between networks to chance. The
        // file has to be in place before init() runs.
        writeContent("ConfigAD.xml", R"(<root><adsources><adsource agent="A" appid="a" appkey="k">
              <placement type="video" code="v"/><placement type="banner" code="b"/></adsource></adsources>
            <adpositions>
              <adposition name="level_fail_mfzs" type="video" rate="100" agent="A" agentpecent="100"/>
              <adposition name="banner" type="banner" rate="100" agent="A" agentpecent="100"/>
              <adposition name="level_win" type="plaque" rate="100" agent="A" agentpecent="100">
                <extraparam startLevel="5"/></adposition>
            </adpositions><VideoLimitNum>2</VideoLimitNum></root>)");
        kerapo::ADManager::init();
        frames();
        // Drops the calls recorded during start-up, so the tests count only what they ask for
        // themselves.
        scripted_->clearCalls();
    }
    KerapoSessionServices services_;
};

TEST_F(KerapoSessionServicesTest, CallsReachTheBackEndAndTheNetworks) {
    services_.startLevel("12");
    services_.eventNumber("level_12", "score_after_step", 4200);
    // The first number is padded to three digits: 12 and 3 are sent as 012_3.
    services_.useTool(12, 3);
    services_.open("banner");
    // The configured 5 wins over the fallback 3; intervalLevel is not in the file, so the caller's
    // 1 comes back.
    EXPECT_EQ(services_.positionParam("level_win", "startLevel", 3), 5);
    EXPECT_EQ(services_.positionParam("level_win", "intervalLevel", 1), 1);
    EXPECT_EQ(services_.videoLimit(), 2);
    Json::StreamWriterBuilder writer;
    // An empty indentation writes each call's arguments on one line, so name and arguments compare
    // as one string.
    writer["indentation"] = "";
    std::vector<std::string> sent;
    for (const auto& call : scripted_->callsOf("analytics")) sent.push_back(call.name + Json::writeString(writer, call.args));
    EXPECT_EQ(sent, (std::vector<std::string>{R"(startLevel["12"])", R"(event["level_12",{"key":"score_after_step"},4200])",
                                              R"(event["use_tool","012_3"])"}));
    EXPECT_EQ(scripted_->callsOf("ad", "openAd").size(), 1u);
}

TEST_F(KerapoSessionServicesTest, AVideoReportsOnceWhateverHappens) {
    std::vector<int> results;
    services_.openVideo("level_fail_mfzs", [&results](int result) { results.push_back(result); });
    frames(2);
    EXPECT_EQ(results, (std::vector<int>{0}));
    // The file allows two videos and one has been shown, so one is left.
    EXPECT_EQ(services_.videoLimit(), 1);

    // Nothing ready: the screen still hears, once, on the next frame.
    services_.openVideo("no_such_place", [&results](int result) { results.push_back(result); });
    // Still one result: the callback must not run inside openVideo(), only on a later frame. It
    // then brings 1, unlike the 0 of the video that played.
    EXPECT_EQ(results.size(), 1u);
    frames(2);
    EXPECT_EQ(results, (std::vector<int>{0, 1}));
}

}  // namespace
