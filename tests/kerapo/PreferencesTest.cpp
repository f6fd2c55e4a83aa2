// The services' preferences file (what it keeps across runs, and that a file that does not read
// is kept aside, never deleted or written over, and cannot stall or crash the start-up), the
// text helpers the requests are built with, and the device values read from the platform.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "kerapo/Log.h"
#include "kerapo/base64.h"
#include "kerapo/lexical.h"

#include <sys/stat.h>

namespace {

using kerapo::Preferences;
using PreferencesTest = ServicesTest;

TEST_F(PreferencesTest, AFileThatDoesNotReadIsKeptAsideAndAnEarlierCopyStays) {
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    const std::string broken[] = {"<root><MMChnl>1</MMChnl>", deep};  // cut short; nested far too deep
    std::ofstream(root_ / "data" / "KerapoPrefs.xml.broken") << "an earlier copy";
    for (size_t n = 0; n < std::size(broken); ++n) {
        std::ofstream(root_ / "data" / "KerapoPrefs.xml", std::ios::binary | std::ios::trunc) << broken[n];
        kerapo::Preferences::resetForTests();
        kerapo::Preferences* prefs = kerapo::Preferences::getInstance();
        EXPECT_EQ(prefs->getValue("MMChnl", 0), 0);
        EXPECT_EQ(readData("KerapoPrefs.xml.broken." + std::to_string(n + 1)), broken[n]);
        EXPECT_TRUE(prefs->setValue("MMChnl", 2));
        EXPECT_TRUE(prefs->flush());
    }
    EXPECT_EQ(readData("KerapoPrefs.xml.broken"), "an earlier copy");
}

TEST_F(PreferencesTest, SomethingUnreadableInItsPlaceIsLeftAloneWithoutWaiting) {
    const std::string path = dataDir() + "KerapoPrefs.xml";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // opening it to read would wait for a writer
    kerapo::Preferences* prefs = kerapo::Preferences::getInstance();
    EXPECT_EQ(prefs->getValue("MMChnl", 7), 7);
    prefs->setValue("MMChnl", 1);
    EXPECT_FALSE(prefs->flush());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}


TEST_F(ServicesTest, PreferencesComeBackInTheNextRunAndKeysWithDotsNest) {
    Preferences* prefs = Preferences::getInstance();
    EXPECT_EQ(prefs->getValue("never", 7), 7);
    EXPECT_TRUE(prefs->setValue("VideoDay", 20240310));
    EXPECT_TRUE(prefs->setValue("UserAgreementAccept", true));
    EXPECT_TRUE(prefs->setValue("big", int64_t{1} << 40));
    EXPECT_TRUE(prefs->setValue("ConfigAD", std::string("<root><a x=\"1\"/></root> & more")));
    EXPECT_TRUE(prefs->setValue("a.b", "nested"));
    EXPECT_TRUE(prefs->flush());

    Preferences::resetForTests();  // a new run
    prefs = Preferences::getInstance();
    EXPECT_EQ(prefs->getValue("VideoDay", 0), 20240310);
    EXPECT_TRUE(prefs->getValue("UserAgreementAccept", false));
    EXPECT_EQ(prefs->getValue("big", int64_t{0}), int64_t{1} << 40);
    EXPECT_EQ(prefs->getValue("ConfigAD", ""), "<root><a x=\"1\"/></root> & more");
    EXPECT_EQ(prefs->getValue("a.b", ""), "nested");
    EXPECT_EQ(prefs->getValue("VideoDay", false), false);        // "20240310" is no bool: the default
    EXPECT_EQ(prefs->getValue("ConfigAD", 5), 5);                 // nor is this an int
    EXPECT_NE(readData("KerapoPrefs.xml").find("<a><b>nested</b></a>"), std::string::npos);
    EXPECT_EQ(Preferences::getPathKey("a.b"), "root.a.b");

    // Keys the file could not carry back are refused, so a flush never writes a file that
    // would not read again.
    for (const char* bad : {"", "a..b", "9lives", "with space", "xmlthing", "a.", "<xmlattr>"}) {
        EXPECT_FALSE(prefs->setValue(bad, 1)) << bad;
    }
    EXPECT_TRUE(prefs->flush());
    Preferences::resetForTests();
    EXPECT_EQ(Preferences::getInstance()->getValue("VideoDay", 0), 20240310);
}

TEST_F(ServicesTest, ABrokenPreferencesFileIsKeptAsideAndTheRunStartsEmpty) {
    std::ofstream(dataDir() + "KerapoPrefs.xml") << "<root><VideoDay>2024";
    EXPECT_EQ(Preferences::getInstance()->getValue("VideoDay", 1), 1);
    EXPECT_EQ(readData("KerapoPrefs.xml.broken"), "<root><VideoDay>2024");
    Preferences::getInstance()->setValue("VideoDay", 3);
    EXPECT_TRUE(Preferences::getInstance()->flush());
    Preferences::resetForTests();
    EXPECT_EQ(Preferences::getInstance()->getValue("VideoDay", 1), 3);
}

TEST(KerapoTextTest, Base64AndQueryValues) {
    struct Case {
        const char* bytes;
        const char* base64;
    };
    // RFC 4648's test vectors.
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(kerapo::base64_encode(c.bytes), c.base64);
        EXPECT_EQ(kerapo::base64_decode(c.base64).value_or("?"), c.bytes);
    }
    const std::string binary("\0\xff\x10 z", 5);
    EXPECT_EQ(kerapo::base64_decode(kerapo::base64_encode(binary)).value_or(""), binary);
    for (const char* broken : {"Zm9v!", "Z", "Zm9=v", "Zg==="}) EXPECT_FALSE(kerapo::base64_decode(broken)) << broken;

    EXPECT_EQ(kerapo::utils::urlEncode("a+b/c=d e"), "a%2Bb%2Fc%3Dd%20e");
    EXPECT_EQ(kerapo::utils::urlDecode("a%2Bb%2fc%3D+e%zz%"), "a+b/c= e%zz%");
    EXPECT_EQ(kerapo::redactQuery("pid=1&imei=860&imsi=460&lsn=L&mac=m&mobile=138&wx=0"),
              "pid=1&imei=***&imsi=***&lsn=***&mac=***&mobile=***&wx=0");

    EXPECT_EQ(kerapo::lexical::toInt("12abc"), 12);
    EXPECT_EQ(kerapo::lexical::toInt("abc"), 0);
    EXPECT_EQ(kerapo::lexical::toInt("99999999999"), INT32_MAX);
    EXPECT_EQ(kerapo::lexical::toInt64(" 1710072000000"), 1710072000000LL);
    EXPECT_FLOAT_EQ(kerapo::lexical::toFloat("1.123456789"), 1.1234567f);
}

TEST_F(ServicesTest, DeviceValuesAreReadOnceFromThePlatform) {
    kerapo::SysConfig* config = kerapo::SysConfig::getInstance();
    EXPECT_EQ(config->getImei(), "");  // nothing before init
    config->init();
    EXPECT_EQ(config->getImei(), "860000000000001");
    EXPECT_EQ(config->getMoilemodel(), "scripted");
    EXPECT_EQ(config->getMmAppid(), "null");  // no feedata.xml
    writeContent("feedata.xml", "<data><appid> market-7</appid></data>");
    scripted_->setValue("get_imei", "changed");
    EXPECT_EQ(config->getImei(), "860000000000001");  // kept until the next init
    config->init();
    EXPECT_EQ(config->getMmAppid(), " market-7");
    EXPECT_EQ(config->getImei(), "changed");
}

}  // namespace
