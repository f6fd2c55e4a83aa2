// The channel configuration without a server: which texts are accepted, which local source
// wins, and what listeners hear.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "kerapo/MMChnlManager.h"

namespace {

// Provides the two virtual methods so that initParam can be run directly on an object, with
// neither the manager nor a server behind it.
class TestChannel : public kerapo::MMChnl {
public:
    bool genMMChnl() override { return false; }
    bool isNet() const override { return true; }
};

TEST(ChannelTextTest, OnlyAWholeAcceptedReplyChangesTheValues) {
    TestChannel channel;
    // The later checks compare against what this text left behind, so the test stops here if it is
    // refused. The text holds padding, a number with a letter after it and a repeated element on
    // purpose.
    ASSERT_TRUE(channel.initParam("<response><resultCode>0</resultCode><activity>\n  http://a/  \n</activity>"
                                  "<mm>0</mm><wxshare>2x</wxshare><timestamp>1710072000000</timestamp>"
                                  "<api>first</api><api>second</api></response>"));
    EXPECT_EQ(channel.getFields().activity, "http://a/");  // trimmed
    EXPECT_EQ(channel.getFields().mm, 0);
    EXPECT_EQ(channel.getFields().wxshare, 2);  // leading digits
    // This value is far above 2147483647, so it survives only if the field and the parsing are 64
    // bits wide.
    EXPECT_EQ(channel.getFields().timestamp, 1710072000000LL);
    EXPECT_EQ(channel.getFields().ad, 1);  // absent: the default
    // When an element is repeated, the later one wins.
    EXPECT_EQ(channel.getValueForKey("api").value_or(""), "second");
    // A key must match a whole element name: "api" is present, but "apiGet" has no value.
    EXPECT_FALSE(channel.getValueForKey("apiGet"));
    const std::string accepted = channel.getMMChnl();

    // The texts are empty, marked with a non-zero result code, cut short, or under the wrong root.
    // All go to the same object, so a partly applied text would show up here or in a later round.
    for (const char* refused : {"", "<response><resultCode>1</resultCode><activity>no</activity></response>",
                                "<response><activity>cut", "<other><activity>no</activity></other>"}) {
        EXPECT_FALSE(channel.initParam(refused)) << refused;
        EXPECT_EQ(channel.getFields().activity, "http://a/") << refused;
        EXPECT_EQ(channel.getValueForKey("api").value_or(""), "second") << refused;
        EXPECT_EQ(channel.getMMChnl(), accepted) << refused;
    }
}

TEST_F(ServicesTest, TheSavedReplyWinsOverThePackagedFileUnlessItIsInDebugMode) {
    struct Case {
        const char* what;
        const char* packaged;  // "" none
        const char* saved;     // "" none
        const char* activity;
        int debug;
    };
    // None of the accepted texts has a resultCode, so leaving it out does not refuse a text, while
    // the code 2 in the fourth case does.
    const Case cases[] = {
        {"saved wins", "<response><activity>packaged</activity></response>",
         "<response><activity>saved</activity></response>", "saved", 0},
        {"debug keeps the packaged file", "<response><activity>packaged</activity><Debug>1</Debug></response>",
         "<response><activity>saved</activity></response>", "packaged", 1},
        {"no saved copy", "<response><activity>packaged</activity></response>", "", "packaged", 0},
        {"a refused saved copy", "<response><activity>packaged</activity></response>",
         "<response><resultCode>2</resultCode><activity>x</activity></response>", "packaged", 0},
        {"nothing at all", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has to look like a new run. Without this clean-up the last case would still
        // find the packaged file of the fourth, and the change count could not be 1 each time.
        kerapo::Services::stop();
        kerapo::Preferences::resetForTests();
        std::filesystem::remove(root_ / "content" / "MMChnl.xml");
        if (*c.packaged) writeContent("MMChnl.xml", c.packaged);
        // Has to follow the file changes, so that nothing remembered from the previous case
        // answers for a file that is now gone or rewritten.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        // Stored before init, which is where the saved copy is weighed against the packaged one.
        kerapo::Preferences::getInstance()->setValue("MMChnl", c.saved);
        // A channel service is set: debug mode must keep the game from asking it.
        kerapo::ServiceAddresses::set(kerapo::ServiceAddresses::Channel, "http://127.0.0.1:1");
        std::vector<std::string> heard;
        kerapo::MMChnlManager* manager = kerapo::MMChnlManager::getInstance();
        // Added before init and expected to hear exactly one entry, so adding it must not announce
        // anything while no configuration is in force.
        manager->addMMChnlChangedListener([&heard](const kerapo::MMChnl& config) {
            heard.push_back(config.getFields().activity);
        });
        manager->init();
        manager->init();  // once only
        EXPECT_EQ(manager->getMMChnl()->getFields().activity, c.activity);
        EXPECT_EQ(manager->getDebugMode(), c.debug);
        EXPECT_EQ(heard, (std::vector<std::string>{c.activity}));  // announced even when empty
        EXPECT_EQ(manager->getChangeCount(), 1);
        // With no source at all the lookup gives no value, which "none" tells apart from an
        // activity that is present but empty.
        EXPECT_EQ(platform::MmChnlManager::nativeGetValue("activity").value_or("none"),
                  *c.packaged || *c.saved ? c.activity : "none");
        EXPECT_FALSE(platform::MmChnlManager::nativeGetValue(nullptr));

        // A listener that comes late hears the configuration in force at once.
        std::vector<std::string> late;
        manager->addMMChnlChangedListener([&late](const kerapo::MMChnl& config) {
            late.push_back(config.getFields().activity);
        });
        // In the last case the early listener heard an empty configuration, yet a late one hears
        // nothing, because no source was accepted.
        EXPECT_EQ(late.size(), *c.packaged || *c.saved ? 1u : 0u);
    }
}

}  // namespace
