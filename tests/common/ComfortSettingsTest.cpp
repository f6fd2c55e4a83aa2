// Comfort settings: values that survive a restart, and stored values that are out of range or
// of the wrong type, which are repaired with a log line and never stop the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/ComfortSettings.h"
#include "engine/UserDefault.h"

namespace {

class ComfortSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of the test's own: the data folder is locked by whoever uses it.
        folder_ = "/tmp/tivra_comfort_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = folder_ + "/settings.xml";
        engine::UserDefault::setFilePath(path_);
        engine::UserDefault::resetForTests();
        ComfortSettings::resetForTests();
    }
    void TearDown() override {
        ComfortSettings::resetForTests();
        engine::UserDefault::resetForTests();
        std::filesystem::remove_all(folder_);
    }
    // The next launch: the store read from its file, the settings from the store.
    static ComfortSettings& relaunch() {
        engine::UserDefault::resetForTests();
        ComfortSettings::resetForTests();
        return ComfortSettings::get();
    }
    std::string folder_;
    std::string path_;
};

TEST_F(ComfortSettingsTest, EveryValueIsKeptAcrossALaunch) {
    ComfortSettings& s = ComfortSettings::get();
    EXPECT_EQ(s.musicVolume(), 100);
    EXPECT_EQ(s.hintDelay(), 5);
    EXPECT_EQ(s.language(), -1);
    EXPECT_FALSE(s.reducedMotion());
    s.setMusicVolume(35);
    s.setEffectVolume(0);
    s.setReducedMotion(true);
    s.setHintDelay(ComfortSettings::kHintNever);
    s.setLanguage(1);
    s.setWindowSize(WindowSize::FullScreen);
    ComfortSettings& again = relaunch();
    EXPECT_EQ(again.musicVolume(), 35);
    EXPECT_EQ(again.effectVolume(), 0);
    EXPECT_TRUE(again.reducedMotion());
    EXPECT_EQ(again.hintDelay(), ComfortSettings::kHintNever);
    EXPECT_EQ(again.language(), 1);
    EXPECT_EQ(again.windowSize(), WindowSize::FullScreen);
}

TEST_F(ComfortSettingsTest, StoredValuesOutOfRangeOrOfTheWrongTypeAreRepaired) {
    struct Case {
        const char* key;
        const char* stored;
        const char* expect;  // what the settings hold after loading, as text
        bool repaired = true;  // the store holds `expect` now, for the next flush
    };
    const Case cases[] = {
        {ComfortSettings::kMusicVolumeKey, "250", "100"},
        {ComfortSettings::kMusicVolumeKey, "-3", "0"},
        {ComfortSettings::kMusicVolumeKey, "loud", "100"},
        {ComfortSettings::kMusicVolumeKey, "40.5", "100"},
        {ComfortSettings::kMusicVolumeKey, "99999999999999999999", "100"},
        {ComfortSettings::kMusicVolumeKey, " 42 ", "42", false},
        {ComfortSettings::kEffectVolumeKey, "", "100"},
        {ComfortSettings::kReducedMotionKey, "maybe", "false"},
        {ComfortSettings::kReducedMotionKey, "1", "true", false},
        {ComfortSettings::kHintDelayKey, "1", "2"},
        {ComfortSettings::kHintDelayKey, "600", "60"},
        {ComfortSettings::kHintDelayKey, "-7", "0"},
        {ComfortSettings::kHintDelayKey, "soon", "5"},
        {ComfortSettings::kLanguageKey, "7", "-1"},
        {ComfortSettings::kLanguageKey, "zh", "-1"},
        {ComfortSettings::kWindowSizeKey, "9", "4"},
        {ComfortSettings::kWindowSizeKey, "big", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.stored + "'");
        std::remove(path_.c_str());
        engine::UserDefault::resetForTests();
        engine::UserDefault::getInstance()->setStringForKey(c.key, c.stored);
        ComfortSettings::resetForTests();
        const ComfortSettings& s = ComfortSettings::get();
        const std::string key = c.key;
        std::string held;
        if (key == ComfortSettings::kMusicVolumeKey) held = std::to_string(s.musicVolume());
        if (key == ComfortSettings::kEffectVolumeKey) held = std::to_string(s.effectVolume());
        if (key == ComfortSettings::kReducedMotionKey) held = s.reducedMotion() ? "true" : "false";
        if (key == ComfortSettings::kHintDelayKey) held = std::to_string(s.hintDelay());
        if (key == ComfortSettings::kLanguageKey) held = std::to_string(s.language());
        if (key == ComfortSettings::kWindowSizeKey) held = std::to_string(static_cast<int>(s.windowSize()));
        EXPECT_EQ(held, c.expect);
        // What the store will write next is the repaired value (or nothing, for a language).
        engine::UserDefault* store = engine::UserDefault::getInstance();
        if (!c.repaired) EXPECT_EQ(store->getStringForKey(c.key), c.stored);
        else if (key == ComfortSettings::kLanguageKey) EXPECT_FALSE(store->hasKey(c.key));
        else EXPECT_EQ(store->getStringForKey(c.key), c.expect);
    }
}

TEST_F(ComfortSettingsTest, ReducedMotionShortensFlightsAndSlowsBlinks) {
    ComfortSettings& s = ComfortSettings::get();
    EXPECT_FLOAT_EQ(s.flightSeconds(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(s.blinkInterval(0.1f), 0.1f);
    s.setReducedMotion(true);
    EXPECT_FLOAT_EQ(s.flightSeconds(1.0f), 0.4f);
    EXPECT_FLOAT_EQ(s.flightSeconds(0.2f), 0.15f);  // never below the shortest...
    EXPECT_FLOAT_EQ(s.flightSeconds(0.1f), 0.1f);   // ...nor longer than it was
    EXPECT_FLOAT_EQ(s.blinkInterval(0.1f), ComfortSettings::kSlowestBlinkInterval);
    EXPECT_FLOAT_EQ(s.blinkInterval(0.7f), 0.7f);
}

}  // namespace
