// Sound player: the two persisted switches and the effect limiter on virtual time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/AudioExtManager.h"
#include "common/SoundPlayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"

namespace {

// Remembers what the audio engine was asked to start and stop.
class RecordingBackend : public engine::AudioBackend {
public:
    // The pointers are borrowed. stopped has to be non-null because stopEffect writes through it
    // unchecked, while music and effects may be null, and then that volume is not recorded.
    explicit RecordingBackend(std::vector<unsigned>* stopped, float* music = nullptr, float* effects = nullptr)
        : stopped_(stopped), music_(music), effects_(effects) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float v) override {
        if (music_) *music_ = v;
    }
    void setEffectsVolume(float v) override {
        if (effects_) *effects_ = v;
    }
    void playEffect(unsigned, const std::string&, bool, float) override {}
    void stopEffect(unsigned id) override { stopped_->push_back(id); }
    void stopAllEffects() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void preloadEffect(const std::string&) override {}

private:
    std::vector<unsigned>* stopped_;
    float* music_;
    float* effects_;
};

// Gives each test fresh singletons, a settings file of its own and a clock that stands still until
// the test moves it, so that neither stored switches nor real time can change a result.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of the test's own: the data folder is locked by whoever uses it.
        folder_ = "/tmp/tivra_sound_" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        storePath_ = folder_ + "/settings.xml";
        engine::UserDefault::setFilePath(storePath_);
        engine::UserDefault::resetForTests();
        engine::AudioEngine::resetForTests();
        // The flag chooses the list a started file goes to. A play that the limiter or a switch
        // refuses does not get this far, so the two lists show what really reached the audio
        // engine.
        engine::AudioEngine::getInstance()->setPlayListener([this](const std::string& file, bool music) {
            (music ? music_ : effects_).push_back(file);
        });
        engine::Director::resetForTests();
        AudioExtManager::resetForTests();
        // Both this clock and the play listener capture the fixture, which is why TearDown resets
        // their owners before the fixture is destroyed.
        AudioExtManager::getInstance()->setClock([this] { return now_; });
        SoundPlayer::resetForTests();
    }
    void TearDown() override {
        SoundPlayer::resetForTests();
        AudioExtManager::resetForTests();
        engine::AudioEngine::resetForTests();
        engine::UserDefault::resetForTests();
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
    std::string storePath_;
    // Milliseconds. Tests that pass times straight to a limiter do not use it.
    int64_t now_ = 0;
    std::vector<std::string> effects_;
    std::vector<std::string> music_;
};

TEST_F(SoundPlayerTest, LimiterGapAndWindowRules) {
    // A play attempted at a time in milliseconds, and whether it should get an effect id above 0.
    struct Play {
        int64_t at;
        bool plays;
    };
    struct Case {
        const char* name;
        std::vector<Play> plays;
    };
    // The rules behind the cases: more than 120 ms since the last play, and at most four plays in
    // a window of 900 ms. In the 901 case, 1900 is exactly 900 after the play at 1000 and is
    // refused; at 1901 that play drops out and the new one is the fourth. 2000 is then just 99 ms
    // after 1901, and 2201 clears both the gap and the window. In the silence case 9601 comes 8001
    // ms after 1600, starts a new count, and 10120 would be its fifth play.
    const Case cases[] = {
        {"a first play plays at once, even at time 0", {{0, true}}},
        {"100 ms apart: the second is refused", {{1000, true}, {1100, false}}},
        {"exactly 120 is too close, 121 is not", {{1000, true}, {1120, false}, {1121, true}}},
        {"a refused play does not restart the gap", {{1000, true}, {1100, false}, {1130, true}}},
        {"four within 900 ms, the fifth refused, a sixth a second later plays",
         {{1000, true}, {1200, true}, {1400, true}, {1600, true}, {1800, false}, {2800, true}}},
        {"the window counts from the oldest recorded play (901)",
         {{1000, true}, {1200, true}, {1400, true}, {1600, true}, {1900, false}, {1901, true}, {2000, false},
          {2201, true}}},
        {"after more than 8 s of silence the window is forgotten",
         {{1000, true}, {1200, true}, {1400, true}, {1600, true}, {9601, true}, {9730, true}, {9860, true},
          {9990, true}, {10120, false}}},
        {"a clock that goes back refuses and restarts the gap from there", {{5000, true}, {3000, false}, {3121, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new limiter for each case, so that plays of the case before cannot count towards its
        // gap or window.
        Audio_Ext limiter;
        for (const Play& p : c.plays) {
            SCOPED_TRACE(p.at);
            EXPECT_EQ(limiter.playEffect("sounds/SFX/x.mp3", false, p.at) > 0, p.plays);
        }
        // The record does not grow past four plays, and times and effect ids stay paired, one id
        // for one time.
        EXPECT_LE(limiter.getRecentTimes().size(), 4u);
        EXPECT_EQ(limiter.getRecentTimes().size(), limiter.getEffectIds().size());
    }
}

TEST_F(SoundPlayerTest, EachFileHasItsOwnLimiterOnTheDirectorsClock) {
    AudioExtManager* manager = AudioExtManager::getInstance();
    manager->setClock({});  // the director's virtual clock
    engine::Director* director = engine::Director::getInstance();
    EXPECT_GT(GC_PLAY_EFFECT("sounds/SFX/a.mp3"), 0);
    EXPECT_GT(GC_PLAY_EFFECT("sounds/SFX/b.mp3"), 0);
    // 100 ms after the first play of a.mp3 is inside its 120 ms gap, so the next try gives -1.
    // Another 50 ms makes 150 and it plays. The play of b.mp3 in between has no influence, since
    // it is counted by its own limiter.
    director->advance(0.1f);
    EXPECT_EQ(GC_PLAY_EFFECT("sounds/SFX/a.mp3"), -1);
    director->advance(0.05f);
    EXPECT_GT(GC_PLAY_EFFECT("sounds/SFX/a.mp3"), 0);
    EXPECT_EQ(effects_, (std::vector<std::string>{"sounds/SFX/a.mp3", "sounds/SFX/b.mp3", "sounds/SFX/a.mp3"}));
    EXPECT_EQ(manager->getAudioExt("sounds/SFX/a.mp3")->getLastPlayTime(), 150);
    // Asking for the limiter of a file that was not played gives null and does not create one.
    EXPECT_EQ(manager->getAudioExt("sounds/SFX/c.mp3"), nullptr);
}

TEST_F(SoundPlayerTest, StopEffectStopsTheRecordedPlaysOfThatFile) {
    std::vector<unsigned> stopped;
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<RecordingBackend>(&stopped));
    AudioExtManager* manager = AudioExtManager::getInstance();
    const int a1 = manager->playEffect("a.mp3");
    const int b1 = manager->playEffect("b.mp3");
    // 200 ms is past the gap; at time 0 the second play of a.mp3 would be refused and there would
    // be no second id to stop.
    now_ = 200;
    const int a2 = manager->playEffect("a.mp3");
    manager->stopEffect("a.mp3");
    EXPECT_EQ(stopped, (std::vector<unsigned>{unsigned(a1), unsigned(a2)}));
    stopped.clear();
    manager->stopEffect("never-played.mp3");
    EXPECT_TRUE(stopped.empty());
    manager->stopAllEffect();
    // stopEffect leaves the plays in the record, so a1 and a2 are stopped a second time here,
    // followed by b1.
    EXPECT_EQ(stopped, (std::vector<unsigned>{unsigned(a1), unsigned(a2), unsigned(b1)}));
}

TEST_F(SoundPlayerTest, SwitchesArePersistedAndReadAtCreation) {
    SoundPlayer* player = SoundPlayer::getInstance();
    // The settings file does not exist yet, so these two checks show that a switch without a
    // stored value counts as on.
    EXPECT_TRUE(player->isSoundOn());
    EXPECT_TRUE(player->isEffectOn());
    player->playMusic("sounds/music.mp3", true);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    player->closeSound();
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    player->closeEffect();
    EXPECT_EQ(player->play("sounds/SFX/a.mp3", false), -1);
    EXPECT_TRUE(effects_.empty());

    // The next launch: a fresh store read from the file, a fresh player.
    engine::UserDefault::resetForTests();
    // The player reads its switches when it is created. Without this reset the old object would
    // answer from memory and the file would not be tested.
    SoundPlayer::resetForTests();
    // The default passed is 0, so a -1 must come from the file. Off is stored as -1 and on as 1.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("SoundKeyTY_2", 0), -1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("EffectKeyTY_2", 0), -1);
    player = SoundPlayer::getInstance();
    EXPECT_FALSE(player->isSoundOn());
    EXPECT_FALSE(player->isEffectOn());
    music_.clear();
    player->playMusic("sounds/music.mp3", true);
    EXPECT_TRUE(music_.empty());

    player->openSound();
    player->openEffect();
    // The store alone is dropped here, to prove that opening a switch writes it to the file at
    // once and not at some later shutdown.
    engine::UserDefault::resetForTests();
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("SoundKeyTY_2", 0), 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("EffectKeyTY_2", 0), 1);
    EXPECT_GT(player->play("sounds/SFX/a.mp3", false), 0);
}

TEST_F(SoundPlayerTest, VolumesAreHeardAtOnceKeptApartAndReadAtTheNextLaunch) {
    std::vector<unsigned> stopped;
    // -1 is no possible volume, so the checks below fail unless the backend has been told one.
    float music = -1, effects = -1;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    SoundPlayer* player = SoundPlayer::getInstance();
    audio->setBackend(std::make_unique<RecordingBackend>(&stopped, &music, &effects));
    EXPECT_FLOAT_EQ(music, 1.0f);  // a new backend hears the volumes there are
    EXPECT_FLOAT_EQ(effects, 1.0f);
    player->setMusicVolume(30);
    EXPECT_FLOAT_EQ(music, 0.3f);
    EXPECT_FLOAT_EQ(effects, 1.0f);  // the other one stays
    // Percents are cut to 0..100 before they become a fraction: 140 counts as 100 and gives 1.0,
    // -5 counts as 0 and gives 0.0.
    player->setEffectVolume(140);    // clamped
    EXPECT_FLOAT_EQ(effects, 1.0f);
    player->setEffectVolume(-5);
    EXPECT_FLOAT_EQ(effects, 0.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);

    // The next launch: the store from its file, a new player on a new backend.
    engine::UserDefault::resetForTests();
    SoundPlayer::resetForTests();
    player = SoundPlayer::getInstance();
    EXPECT_EQ(player->getMusicVolume(), 30);
    EXPECT_EQ(player->getEffectVolume(), 0);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    audio->setBackend(std::make_unique<RecordingBackend>(&stopped, &music, &effects));
    EXPECT_FLOAT_EQ(music, 0.3f);
    EXPECT_FLOAT_EQ(effects, 0.0f);
}

TEST_F(SoundPlayerTest, OnlyTheValueOneSwitchesOn) {
    // Both values have to be stored before getInstance creates the player, as it does not look at
    // the store again for them. Neither 0 nor 2 equals 1, so both switches are off.
    engine::UserDefault::getInstance()->setIntegerForKey("SoundKeyTY_2", 0);
    engine::UserDefault::getInstance()->setIntegerForKey("EffectKeyTY_2", 2);
    SoundPlayer* player = SoundPlayer::getInstance();
    EXPECT_FALSE(player->isSoundOn());
    EXPECT_FALSE(player->isEffectOn());
}

}  // namespace
