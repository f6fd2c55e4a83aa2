// The services against the real services server on loopback: the channel configuration, the
// ad configuration request, the time endpoint and the free-energy call, each through the real
// client, with every fault the server can play. Every wait here is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ServicesProcess.h"
#include "common/CallHelper.h"
#include "engine/Log.h"
#include "kerapo/ADManager.h"
#include "kerapo/CoreManager.h"
#include "kerapo/MMChnlManager.h"
#include "kerapo/Worker.h"
#include "tests/kerapo/ServicesFixture.h"

namespace {

using namespace std::chrono_literals;

// The two texts differ in their activity, empty or "saved", which lets a test tell which
// configuration is in force.
const char* kPackagedChannel = "<response><resultCode>0</resultCode><activity></activity></response>";
const char* kSavedChannel = "<response><resultCode>0</resultCode><activity>saved</activity></response>";

// Gives each test a packaged channel file and a list of two supported ad positions, home_mfzs and
// pause. The server itself is started by each test, with the faults it needs, and its address is
// set before the services start.
class ServicesServerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        writeContent("MMChnl.xml", kPackagedChannel);
        writeContent("ConfigKerapo.xml",
                     "<ConfigKerapo><SupportAdPositions>home_mfzs,pause</SupportAdPositions></ConfigKerapo>");
        // Short enough for several attempts to fit into the bounded waits below.
        kerapo::MMChnlManager::getInstance()->setRetryInterval(100ms);
    }

    // Steps frames (the main thread's queue) until `done` or `limit`; true when done.
    static bool pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            // The condition is checked before the clock, so one that came true during the last
            // step still counts.
            if (std::chrono::steady_clock::now() > end) return false;
            // Workers hand their results to the main thread's queue, and nothing would take them
            // from there if the test only slept.
            frames();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Stores a reply under the key the channel manager reads at its next start, as if an earlier
    // run had received it.
    void saveChannel(const std::string& text) {
        kerapo::Preferences::getInstance()->setValue("MMChnl", text);
        kerapo::Preferences::getInstance()->flush();
    }
    static std::string savedChannel() {
        return kerapo::Preferences::getInstance()->getValue("MMChnl", std::string());
    }
};

TEST_F(ServicesServerTest, TheChannelReplyIsAskedForSavedAndAnnounced) {
    ServicesProcess server;
    ASSERT_TRUE(server.started()) << server.output();
    // The address has to be known before init(), which starts the request.
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
    std::vector<std::string> heard;
    kerapo::MMChnlManager::getInstance()->addMMChnlChangedListener([&heard](const kerapo::MMChnl& config) {
        heard.push_back(std::string(config.isNet() ? "net " : "local ") + config.getFields().activity);
    });
    kerapo::CoreManager::init();
    // Two announcements are expected: the local configuration at the start, then the server's
    // reply.
    ASSERT_TRUE(pump([&] { return heard.size() == 2; })) << server.output();
    // The packaged activity is empty, so nothing follows the space.
    EXPECT_EQ(heard[0], "local ");
    EXPECT_EQ(heard[1], "net " + server.base() + "/activity.html");
    // The saved text holds the ad configuration address too, and the native getter below gives the
    // same address under "apiGet".
    EXPECT_NE(savedChannel().find("/adConfig"), std::string::npos);
    EXPECT_EQ(platform::MmChnlManager::nativeGetValue("apiGet").value_or(""), server.base() + "/adConfig");

    // What the server was asked: the device values, identifiers kept out of its log. (Its line
    // may reach us just after its reply.)
    ASSERT_TRUE(server.waitForRequests("/MmChnl", 1, 5s));
    const auto asked = server.requestsTo("/MmChnl");
    ASSERT_EQ(asked.size(), 1u);
    const Json::Value& value = asked[0]["query"]["value"];
    EXPECT_EQ(value["pid"].asString(), "1001");
    EXPECT_EQ(value["chlid"].asString(), "scripted");
    EXPECT_EQ(value["mmappid"].asString(), "null");  // no feedata.xml here
    EXPECT_EQ(value["cyclepays"].asString(), "0");
    EXPECT_EQ(value["wx"].asString(), "0");
    // The client does send these values; the server prints stars in their place.
    for (const char* secret : {"imei", "imsi", "lsn"}) EXPECT_EQ(value[secret].asString(), "***") << secret;

    // The next start begins with the saved reply.
    kerapo::Services::stop();
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, "");
    // With the preferences object dropped and the packaged activity empty, the address expected
    // below has to come from the reply saved earlier.
    kerapo::Preferences::resetForTests();
    EXPECT_EQ(kerapo::MMChnlManager::getInstance()->getMMChnl()->getFields().activity, server.base() + "/activity.html");
}

TEST_F(ServicesServerTest, AFailingChannelServerChangesNothingSaved) {
    struct Case {
        const char* mode;
        size_t requests;  // how many to wait for: retried modes are asked again
    };
    // The counts are what to wait for, not exact totals. A silent server holds its first request,
    // so waiting for a second would only run into the limit; the modes with 2 show that a failed
    // attempt is followed by another.
    const Case cases[] = {{"silence", 1}, {"garbage", 2}, {"cut", 2}, {"redirect", 22},
                          {"badxml", 1}, {"status:500", 2}, {"status:404", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ServicesProcess server({"--fault", std::string("/MmChnl=") + c.mode});
        ASSERT_TRUE(server.started()) << server.output();
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
        // Saved before init(), so that the saved reply is what the manager starts with.
        saveChannel(kSavedChannel);
        kerapo::MMChnlManager::getInstance()->setRetryInterval(100ms);
        kerapo::CoreManager::init();  // returns at once: the request runs on a worker
        // The saved configuration is in force at once, without waiting for the network.
        EXPECT_EQ(kerapo::MMChnlManager::getInstance()->getMMChnl()->getFields().activity, "saved");
        EXPECT_TRUE(server.waitForRequests("/MmChnl", c.requests, 10s)) << server.output();
        // Runs whatever the worker queued for the main thread: a bad reply that was wrongly taken
        // over would show in the checks below.
        frames(3);
        kerapo::Services::stop();  // ends the worker, cancelling what it waits for
        frames(3);
        // Both places are checked, the stored text and the configuration the manager gives out.
        EXPECT_EQ(savedChannel(), kSavedChannel);
        EXPECT_EQ(kerapo::MMChnlManager::getInstance()->getMMChnl()->getFields().activity, "saved");
        // Stopped once more after the manager was used above, so the next mode begins with the
        // services ended.
        kerapo::Services::stop();
    }
}

TEST_F(ServicesServerTest, ARefusedChannelReplyKeepsTheLastGoodOne) {
    const auto data = root_ / "refusing";
    std::filesystem::create_directories(data);
    // The reply is well formed and differs from a good one by its resultCode of 1. The stream is a
    // temporary, so the file is closed by the end of this statement, before the server starts.
    std::ofstream(data / "MmChnl.xml") << "<response><resultCode>1</resultCode><activity>refused</activity></response>";
    ServicesProcess server({"--data", data.string()});
    ASSERT_TRUE(server.started()) << server.output();
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
    saveChannel(kSavedChannel);
    kerapo::CoreManager::init();
    ASSERT_TRUE(server.waitForRequests("/MmChnl", 1, 10s));
    frames(3);
    kerapo::Services::stop();
    EXPECT_EQ(server.requestsTo("/MmChnl").size(), 1u);  // a 200 ends the attempts, accepted or not
    EXPECT_EQ(savedChannel(), kSavedChannel);
    EXPECT_EQ(kerapo::MMChnlManager::getInstance()->getMMChnl()->getFields().activity, "saved");
}

TEST_F(ServicesServerTest, TheChannelRequestIsRetriedUntilTheServerAnswers) {
    // The first two requests get a 503 and the third a normal reply, hence the three requests
    // expected below.
    ServicesProcess server({"--fault", "/MmChnl=status:503,2"});
    ASSERT_TRUE(server.started()) << server.output();
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
    kerapo::CoreManager::init();
    ASSERT_TRUE(pump([] { return kerapo::MMChnlManager::getInstance()->getMMChnl()->isNet(); })) << server.output();
    EXPECT_TRUE(server.waitForRequests("/MmChnl", 3, 5s));
    // An exact count, as a further request would mean the retries went on after the good reply.
    EXPECT_EQ(server.requestsTo("/MmChnl").size(), 3u);
}

TEST_F(ServicesServerTest, TheAdConfigurationComesThroughTheChannel) {
    ServicesProcess server;
    ASSERT_TRUE(server.started()) << server.output();
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
    kerapo::Services::start();  // no packaged ConfigAD.xml here: nothing to show until the net's
    EXPECT_FALSE(kerapo::ADManagerImpl::getInstance()->isConfigLoaded());
    // This takes two steps: the channel's reply brings the address of the ad configuration, and
    // the reply from there makes the position ready.
    ASSERT_TRUE(pump([] { return kerapo::ADManager::isAdReady("home_mfzs"); })) << server.output();
    EXPECT_EQ(kerapo::ADManager::getVideoLimitOpenNum(), 20);
    EXPECT_NE(kerapo::Preferences::getInstance()->getValue("ConfigAD", std::string()).find("adpositions"),
              std::string::npos);
    ASSERT_TRUE(server.waitForRequests("/adConfig", 1, 5s));
    const auto posted = server.requestsTo("/adConfig");
    ASSERT_EQ(posted.size(), 1u);
    const Json::Value& body = posted[0]["decodedBody"];
    EXPECT_EQ(body["adagents"].asString(), "Tolv,House");
    // These are the positions the fixture wrote to ConfigKerapo.xml, in the same order.
    EXPECT_EQ(body["adnames"].asString(), "home_mfzs,pause");
    EXPECT_EQ(body["child"].asString(), "scripted");
    EXPECT_EQ(body["imei"].asString(), "***");
    // The own network was given the channel's address for it.
    const auto sources = scripted_->callsOf("ad", "loadAdSource");
    // Stops the test here if no source was loaded, because the next line reads the first call.
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources[0].args[0]["ApiUrl"].asString(), server.base() + "/a/adb.jsp");
}

TEST_F(ServicesServerTest, ABadAdConfigurationReplyKeepsTheSavedOne) {
    // Valid but with empty lists, and unlike the text the server sends, so any overwriting shows
    // in the comparison at the end.
    const std::string saved = "<root><adsources/><adpositions/><VideoLimitNum>2</VideoLimitNum></root>";
    for (const char* mode : {"badxml", "status:500", "garbage"}) {
        SCOPED_TRACE(mode);
        ServicesProcess server({"--fault", std::string("/adConfig=") + mode});
        ASSERT_TRUE(server.started()) << server.output();
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
        // Set again for each mode and before start(), so that every round begins from the same
        // saved text.
        kerapo::Preferences::getInstance()->setValue("ConfigAD", saved);
        kerapo::Services::start();
        // The channel's reply is announced on the main thread, which then asks for the ads'.
        ASSERT_TRUE(pump([&] { return !server.requestsTo("/adConfig").empty(); })) << server.output();
        // A logged request doesn't mean its reply has been handled, so a few frames pass before
        // the services are stopped.
        frames(5);
        kerapo::Services::stop();
        frames(2);
        EXPECT_EQ(kerapo::Preferences::getInstance()->getValue("ConfigAD", std::string()), saved);
    }
}

TEST_F(ServicesServerTest, NetworkTimeAndFreeEnergyUnderEveryFault) {
    struct Case {
        const char* mode;  // "" none
        bool ok;
    };
    // A slow server is still a working one: its reply comes 200 ms late and is accepted. The other
    // faults must all end in a failed call.
    const Case cases[] = {{"", true},         {"slow", true},     {"silence", false}, {"garbage", false},
                          {"cut", false},     {"redirect", false}, {"badxml", false},  {"status:500", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> options = {"--time", "1710072000000", "--slow-ms", "200"};
        // The empty mode adds no fault option; otherwise the time endpoint and the free-energy
        // call get the same fault.
        if (*c.mode) {
            options.insert(options.end(), {"--fault", std::string("/getTime=") + c.mode, "--fault",
                                           std::string("/redPoint=") + c.mode});
        }
        ServicesProcess server(options);
        ASSERT_TRUE(server.started()) << server.output();
        kerapo::utils::setNetTimeHost(server.hostPort());
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::FreeGet, server.base());
        kerapo::SysConfig::getInstance()->init();

        int64_t millis = 0;
        const bool timeOk = kerapo::utils::getNetTime(millis, 2);
        EXPECT_EQ(timeOk, c.ok);
        // A failed call leaves the 0 set above.
        EXPECT_EQ(millis, c.ok ? 1710072000000LL : 0);

        // The call blocks for up to a minute: it runs on a worker that is stopped once the
        // server has it, which ends a silent call at once.
        common::FreeGetData answer;
        // The worker writes to `answer`, so it is read only after stop() or join() below.
        kerapo::Worker worker;
        worker.start([&answer](kerapo::Worker&) { answer = common::CallHelper::useFreeget("12,14"); });
        if (std::string(c.mode) == "silence") {
            // Stopping before the server has the request could cancel the call before it was sent,
            // and the check of the logged request below would then find nothing.
            EXPECT_TRUE(server.waitForRequests("/redPoint", 1, 10s));
            worker.stop();
        } else {
            worker.join();
        }
        // A failed call is told by state "-1" and an empty segment; a good one returns the
        // segments that were asked for.
        EXPECT_EQ(answer.state, c.ok ? "1" : "-1");
        EXPECT_EQ(answer.segment, c.ok ? "12,14" : "");
        EXPECT_TRUE(server.waitForRequests("/redPoint", 1, 5s));
        const auto asked = server.requestsTo("/redPoint");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0]["query"]["value"]["segment"].asString(), "12,14");
        EXPECT_EQ(asked[0]["query"]["value"]["lsn"].asString(), "***");
    }
}

// Checks the reply parser alone, without a server. A field is the text between its first opening
// and first closing tag, with spaces kept; one that can't be read is empty, or "-1" for the state.
TEST(FreeGetReplyTest, FieldsBetweenTheirFirstTags) {
    struct Case {
        const char* body;
        const char* segment;
        const char* msg;
        const char* state;
    };
    // In the third case the first </msg> is at position 0 and the first <msg> at 7, so msg stays
    // empty although a complete pair follows. In the fourth, <state> is never closed and the 1
    // isn't used.
    const Case cases[] = {
        {"<state>1</state><msg>ok</msg>", "", "ok", "1"},
        {"<segment>12,14</segment><msg> spaced </msg><state>0</state>", "12,14", " spaced ", "0"},
        {"</msg>x<msg>late</msg><state>1</state>", "", "", "1"},  // the closing tag comes first
        {"<state>1", "", "", "-1"},
        {"", "", "", "-1"},
        {"<html>server error</html>", "", "", "-1"},
    };
    for (const Case& c : cases) {
        const common::FreeGetData answer = common::CallHelper::parseFreeget(c.body);
        EXPECT_EQ(answer.segment, c.segment) << c.body;
        EXPECT_EQ(answer.msg, c.msg) << c.body;
        EXPECT_EQ(answer.state, c.state) << c.body;
    }
}

TEST_F(ServicesServerTest, NoDeviceIdentifierReachesALogLine) {
    // Both are declared outside the block below, so they outlive the server and the services whose
    // threads may still be logging. The mutex is needed as messages can come from several threads
    // at once.
    std::mutex mutex;
    std::vector<std::string> lines;
    // The lowest priority is let through, so that detailed messages are searched as well.
    engine::setLogLevel(engine::LogPriority::Verbose);
    engine::setLogSink([&](engine::LogPriority, const std::string& tag, const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(tag + ": " + message);
    });
    {
        ServicesProcess server;
        ASSERT_TRUE(server.started());
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::FreeGet, server.base());
        kerapo::Services::start();
        // The result isn't checked: the wait is there to let the channel and ad requests run and
        // be logged.
        pump([] { return kerapo::ADManager::isAdReady("home_mfzs"); });
        common::CallHelper::useFreeget("18,21");
        kerapo::Services::stop();
        // The server's own log keeps them out too.
        for (const auto& request : server.requests()) {
            const std::string text = request.toStyledString();
            for (const char* secret : {"860000000000001", "460001234567890", "LSN0000000001"}) {
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            }
        }
    }
    // The sink refers to this test's local variables and must be gone before they are.
    engine::setLogSink(nullptr);
    engine::setLogLevel(engine::LogPriority::Info);
    // Without any lines the loop below would pass without having checked anything.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        for (const char* secret : {"860000000000001", "460001234567890", "LSN0000000001", "02:00:00:00:00:01",
                                   "13800000000"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        // Nor in base64: the request addresses are not logged with their values.
        EXPECT_EQ(line.find("value="), line.find("value=...")) << line;
    }
}

TEST_F(ServicesServerTest, StartingAndEndingTheServicesManyTimes) {
    // The server holds every request, so each end finds work in flight to cancel.
    ServicesProcess server({"--fault", "*=silence"});
    ASSERT_TRUE(server.started());
    kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, server.base());
    // A packaged ad configuration with one source and one position gives the ad part something to
    // work on, since no reply will ever come from the server.
    writeContent("ConfigAD.xml", "<root><adsources><adsource agent=\"A\"><placement type=\"video\" code=\"v\"/>"
                                 "</adsource></adsources><adpositions><adposition name=\"v\" type=\"video\" "
                                 "rate=\"100\" agent=\"A\" agentpecent=\"100\"/></adpositions></root>");
    for (int round = 0; round < 20; ++round) {
        kerapo::Services::start();
        frames(2);
        platform::ADManagerNative::nativeSetSourceItemManualCheckStatus(1);  // starts the check loop
        // Rounds 0, 5, 10 and 15 wait until 1, 2, 3 and 4 requests were printed, so these are
        // stopped with a request held by the server. The other rounds stop after two frames,
        // wherever the start has got to.
        if (round % 5 == 0) server.waitForRequests("/MmChnl", static_cast<size_t>(round / 5 + 1), 5s);
        kerapo::Services::stop();
        frames(2);  // tasks the workers queued find nothing to touch
    }
    // Only the four waiting rounds are sure to get a request out, so the total is at least 4 and
    // not 20.
    EXPECT_GE(server.requestsTo("/MmChnl").size(), 4u);
}

}  // namespace
