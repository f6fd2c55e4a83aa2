// The ad manager against the scripted networks: the configuration it accepts, what it loads at
// start, how it picks and opens items, what a result grants and counts, and the daily limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "kerapo/ADConfig.h"
#include "kerapo/ADManager.h"

namespace {

using kerapo::ADManager;
using kerapo::ADManagerImpl;

const char* kConfig = R"(<?xml version="1.0"?>
<root>
  <adsources>
    <adsource agent="A" appid="a1" appkey="k1">
      <placement type="video" code="va"/>
      <placement type="banner" code="ba"/>
      <placement type="plaque" code="pa"><extraparam code="pa-extra" skip="1"/></placement>
    </adsource>
    <adsource agent="B" appid="b1" appkey="k2">
      <placement type="video" code="vb" limitname="home_mfzs"/>
    </adsource>
    <adsource/>
  </adsources>
  <adpositions>
    <adposition name="home_mfzs" type="video" rate="100" agent="A,B" agentpecent="30,70">
      <extraparam startLevel="3"/>
    </adposition>
    <adposition name="gift_mfzs" type="video" rate="100" agent="B" agentpecent="100"/>
    <adposition name="banner" type="banner" rate="100" agent="A" agentpecent="100"/>
    <adposition name="pause" type="plaque" rate="100" agent="A" agentpecent="100"/>
    <adposition name="never" type="video" rate="0" agent="A" agentpecent="100"/>
    <adposition name="late" type="video" rate="100" delaytime="10" agent="A" agentpecent="100"/>
    <adposition name="game_awaken" type="plaque" rate="100" agent="A" agentpecent="100"/>
  </adpositions>
  <VideoLimitNum>5</VideoLimitNum>
  <clickLimitNum>4</clickLimitNum>
</root>)";

struct Result {
    int id;  // 0: no item
    int result;
};

class AdManagerTest : public ServicesTest {
protected:
    void start(const std::string& config = kConfig) {
        writeContent("ConfigAD.xml", config);
        manager_ = ADManagerImpl::getInstance();
        manager_->setDraw([this] { return draws_.empty() ? 0 : next(); });
        ADManager::init();
        frames();  // the networks' answers
    }
    int next() {
        const int value = draws_.front();
        draws_.erase(draws_.begin());
        return value;
    }
    ADManager::OpenCallback recordInto(std::vector<Result>& results) {
        return [&results](ADManagerImpl::ItemPtr item, int result) { results.push_back({item ? item->id : 0, result}); };
    }
    std::vector<std::string> opened(const std::string& field = "code") const {
        std::vector<std::string> values;
        for (const auto& call : scripted_->callsOf("ad", "openAd")) values.push_back(call.args[0][field].asString());
        return values;
    }

    std::shared_ptr<ADManagerImpl> manager_;
    std::vector<int> draws_;
};

TEST(AdConfigTest, AcceptsOnlyTextsWithSourcesAndPositions) {
    struct Case {
        const char* what;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"both lists", "<root><adsources/><adpositions/></root>", true},
        {"no positions", "<root><adsources/></root>", false},
        {"no sources", "<root><adpositions/></root>", false},
        {"broken XML", "<root><adsources><adpositions/></root>", false},
        {"another root", "<config><adsources/><adpositions/></config>", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(kerapo::ADConfig::parse(c.text).has_value(), c.accepted) << c.what;

    const auto config = kerapo::ADConfig::parse(kConfig);
    ASSERT_TRUE(config);
    ASSERT_EQ(config->sources.size(), 2u);  // the source without attributes is skipped
    EXPECT_EQ(config->sources[0]->placements[2]->values.at("skip"), "1");
    EXPECT_EQ(config->positions[0]->percents, (std::vector<int>{30, 70}));
    EXPECT_EQ(config->positions[2]->delaytime, 0);  // absent
    EXPECT_EQ(config->videoLimitNum, 5);
    EXPECT_EQ(kerapo::ADConfig::parse("<root><adsources/><adpositions/></root>")->videoLimitNum, -1);
}

TEST_F(AdManagerTest, StartLoadsItemsAheadByKindAndSourceCount) {
    start();
    // video: two sources, one each; banner: one source, twice; plaque: one source, three times.
    std::vector<std::string> codes;
    for (const auto& call : scripted_->callsOf("ad", "loadAd")) codes.push_back(call.args[0]["code"].asString());
    EXPECT_EQ(codes, (std::vector<std::string>{"va", "vb", "ba", "ba", "pa-extra", "pa-extra", "pa-extra"}));
    const auto sources = scripted_->callsOf("ad", "loadAdSource");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].args[0]["appkey"].asString(), "k1");
    EXPECT_EQ(scripted_->callsOf("ad", "init").size(), 1u);
    EXPECT_TRUE(ADManager::isAdReady("home_mfzs"));
    EXPECT_TRUE(ADManager::isAdReady("pause"));
    EXPECT_FALSE(ADManager::isAdReady("unknown"));
    EXPECT_EQ(ADManager::getAdPositionParam("home_mfzs", "startLevel"), "3");
    EXPECT_EQ(ADManager::getAdPositionParam("home_mfzs", "missing"), "");
    EXPECT_EQ(platform::ADManagerNative::getClickLimitNum(), 4);

    ADManager::init();  // a second start loads nothing more
    EXPECT_EQ(scripted_->callsOf("ad", "loadAd").size(), 7u);
}

TEST_F(AdManagerTest, AWatchedVideoReportsSuccessOnceAndCountsOnce) {
    start();
    std::vector<Result> results;
    draws_ = {0, 50};  // the rate, then the weighted pick: 50 is past A's 30, so B
    ADManager::openAd("home_mfzs", recordInto(results));
    EXPECT_EQ(opened(), (std::vector<std::string>{"vb"}));
    EXPECT_TRUE(results.empty());  // the network answers later
    frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, 0);
    const int id = results[0].id;

    // The network reports the same completion again, and a late failure: nothing more.
    platform::ADManagerNative::nativeOpenResult(id, 0);
    platform::ADManagerNative::nativeOpenResult(id, 1);
    frames();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(manager_->videosOpenedToday(), 1);
    EXPECT_EQ(ADManager::getVideoLimitOpenNum(), 4);
    kerapo::Preferences::resetForTests();
    EXPECT_EQ(kerapo::Preferences::getInstance()->getValue("VideoDayOpenNum", 0), 1);  // on disk
    // The opened item is never offered again and a replacement was asked for.
    EXPECT_EQ(scripted_->callsOf("ad", "loadAd").back().args[0]["code"].asString(), "vb");
}

TEST_F(AdManagerTest, OutcomesOfTheScriptedNetworks) {
    struct Case {
        platform::AdAnswer answer;
        int result;
        bool opened;
    };
    for (const Case& c : {Case{platform::AdAnswer::Abort, 1, true}, Case{platform::AdAnswer::NoFill, 1, false}}) {
        ADManagerImpl::resetForTests();
        scripted_->clearCalls();
        scripted_->setAdAnswer(c.answer);
        start();
        std::vector<Result> results;
        ADManager::openAd("pause", recordInto(results));
        frames();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].result, c.result);
        EXPECT_EQ(results[0].id != 0, c.opened);
        EXPECT_EQ(opened().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(manager_->videosOpenedToday(), 0);
    }
}

TEST_F(AdManagerTest, RateAndStartDelayRefuseWithoutACallback) {
    double clock = 0;
    writeContent("ConfigAD.xml", kConfig);
    ADManagerImpl::getInstance()->setClock([&clock] { return clock; });
    start();
    std::vector<Result> results;
    draws_ = {99};
    ADManager::openAd("never", recordInto(results));  // rate 0: no draw is below it
    ADManager::openAd("late", recordInto(results));   // 0 s after the start, delay 10 s
    clock = 9.9;
    ADManager::openAd("late", recordInto(results));
    frames(3);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(opened().empty());
    clock = 10;
    ADManager::openAd("late", recordInto(results));
    frames();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdManagerTest, WeightedPickFallsBackToTheFirstReadyNetwork) {
    start();
    // "gift_mfzs" may use B only, and B's one video serves "home_mfzs" alone: never ready.
    EXPECT_FALSE(ADManager::isAdReady("gift_mfzs"));
    std::vector<Result> results;
    draws_ = {0, 30};  // a pick of 30 is past A's 30: B
    ADManager::openAd("home_mfzs", recordInto(results));
    draws_ = {0, 30};  // B's video is used now, its replacement not loaded yet: A in the fallback
    ADManager::openAd("home_mfzs", recordInto(results));
    EXPECT_EQ(opened(), (std::vector<std::string>{"vb", "va"}));
    ADManager::openAd("gift_mfzs", recordInto(results));
    ASSERT_EQ(results.size(), 1u);  // the gift position found nothing and failed at once
    EXPECT_EQ(results[0].id, 0);
    EXPECT_EQ(results[0].result, 1);
    frames();
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(AdManagerTest, EachOpenKeepsItsOwnResult) {
    start();
    std::vector<Result> video, interstitial;
    scripted_->setAutoAnswer(false);
    draws_ = {0, 0};
    ADManager::openAd("home_mfzs", recordInto(video));
    ADManager::openAd("pause", recordInto(interstitial));
    const auto calls = scripted_->callsOf("ad", "openAd");
    ASSERT_EQ(calls.size(), 2u);
    const int videoId = std::stoi(calls[0].args[0]["id"].asString());
    const int pauseId = std::stoi(calls[1].args[0]["id"].asString());
    platform::ADManagerNative::nativeOpenResult(pauseId, 1);
    platform::ADManagerNative::nativeOpenResult(videoId, 0);
    frames();
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].result, 0);
    ASSERT_EQ(interstitial.size(), 1u);
    EXPECT_EQ(interstitial[0].result, 1);
    platform::ADManagerNative::nativeOpenResult(4242, 0);  // unknown: ignored
    frames();
    EXPECT_EQ(manager_->videosOpenedToday(), 1);
}

TEST_F(AdManagerTest, ABannerWithoutAnItemOpensWhenOneGetsReady) {
    start();
    scripted_->setAutoAnswer(false);
    ADManager::openAd("banner");
    ADManager::openAd("banner");  // the second one closes the first and takes the second item
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(scripted_->callsOf("ad", "closeAd").size(), 1u);
    // The replacements are still loading: a third banner closes the second and waits.
    ADManager::openAd("banner");
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(scripted_->callsOf("ad", "closeAd").size(), 2u);
    const int loading = std::stoi(scripted_->callsOf("ad", "loadAd").back().args[0]["id"].asString());
    platform::ADManagerNative::nativeSetSourceItemStatus(loading, 3);
    frames();
    EXPECT_EQ(opened().size(), 3u);
    ADManager::closeAd("banner");
    EXPECT_EQ(scripted_->callsOf("ad", "closeAd").size(), 3u);
}

TEST_F(AdManagerTest, DailyVideoCountFollowsTheCalendar) {
    kerapo::Preferences* prefs = kerapo::Preferences::getInstance();
    prefs->setValue("VideoDay", 20240310);
    prefs->setValue("VideoDayOpenNum", 7);
    prefs->flush();
    start();
    EXPECT_EQ(ADManager::getVideoLimitOpenNum(), 0);  // 5 allowed, 7 counted: never below 0

    // The next day the count starts again; a video watched then counts 1.
    kerapo::utils::advanceWallClockForTests(86400 * 1000LL);
    std::vector<Result> results;
    ADManager::openAd("home_mfzs", recordInto(results));
    frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(manager_->videosOpenedToday(), 1);
    EXPECT_EQ(prefs->getValue("VideoDay", 0), 20240311);
    EXPECT_EQ(ADManager::getVideoLimitOpenNum(), 4);
}

TEST_F(AdManagerTest, TheNetworksReportCoinsAndTheGameComingBack) {
    start();
    std::vector<std::string> coins;
    ADManager::setAddGameCoinCallback([&coins](int id, int a, int b, const std::string& text) {
        coins.push_back(std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b) + " " + text);
    });
    std::thread([] {
        platform::ADManagerNative::nativeAddGameCoin(3, 10, 1, "gems");
        platform::ADManagerNative::nativeGameAwaken();
    }).join();
    EXPECT_TRUE(coins.empty());  // reported from the network's thread: handled on the main thread
    frames();
    EXPECT_EQ(coins, (std::vector<std::string>{"3 10 1 gems"}));
    EXPECT_EQ(opened(), (std::vector<std::string>{"pa-extra"}));  // the position "game_awaken"
}

TEST_F(AdManagerTest, WithoutAConfigurationNothingOpens) {
    start("<root><adsources/></root>");
    std::vector<Result> results;
    ADManager::openAd("home_mfzs", recordInto(results));
    frames();
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(ADManager::isAdReady("home_mfzs"));
    EXPECT_EQ(ADManager::getVideoLimitOpenNum(), -1);
    EXPECT_TRUE(scripted_->callsOf("ad", "loadAd").empty());
}

}  // namespace
