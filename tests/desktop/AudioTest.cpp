// The SDL sound device reads each sound file once per run, however often it plays.
#include <gtest/gtest.h>
#include <SDL2/SDL_mixer.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "common/ContentPaths.h"
#include "desktop/SdlAudioBackend.h"
#include "engine/FileUtils.h"

namespace desktop::test {
namespace {

// Serves the built content from the disk and counts the reads of each file.
class CountingSource : public engine::FileSource {
public:
    bool exists(const std::string& name) const override { return !diskPath(name).empty(); }
    // Not a byte count: 1 stands for every file found, -1 for a missing one.
    int64_t size(const std::string& name) const override { return exists(name) ? 1 : -1; }
    bool read(const std::string& name, engine::Data& out) const override {
        // The path found goes back through FileUtils, and diskPath refuses names that start with a
        // slash, so an absolute path cannot be served by this source a second time.
        const std::string path = diskPath(name);
        if (path.empty()) return false;
        // Counted under the name asked for, and before loading, so a read that yields nothing
        // counts too.
        ++reads[name];
        out = engine::FileUtils::getInstance()->getDataFromFile(path);
        return !out.empty();
    }
    // Mutable because read is const in the interface.
    mutable std::map<std::string, int> reads;

private:
    static std::string diskPath(const std::string& name) {
        if (name.empty() || name[0] == '/') return {};
        // The first root that has the file wins.
        for (const std::string& root : common::builtContentPaths()) {
            std::string path = root + "/" + name;
            if (engine::FileUtils::getInstance()->isFileExist(path)) return path;
        }
        return {};
    }
};

TEST(SdlAudio, EachSoundIsReadOncePerRun) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils::resetForTests();
    CountingSource source;
    // FileUtils is given the address of a local, so every way out of the test must remove it
    // again, the skip below included, since GTEST_SKIP returns at once.
    engine::FileUtils::getInstance()->addFileSource(&source, 50);
    {
        // The inner block destroys the audio device while the source is still registered.
        std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::open();
        if (!audio) {
            engine::FileUtils::getInstance()->removeFileSource(&source);
            GTEST_SKIP() << "no SDL audio device, not even the dummy one";
        }
        const std::string effect = "sounds/SFX/cannon_fire.mp3", music = "sounds/bg_game.mp3";
        audio->preloadEffect(effect);
        // One preload and three plays: a device that read the file each time would count 4.
        for (unsigned id = 1; id <= 3; ++id) audio->playEffect(id, effect, false, 1.0f);
        // Stopping must not drop what was read: with the play after the loop the music starts four
        // times on one read.
        for (int i = 0; i < 3; ++i) {
            audio->playMusic(music, true);
            audio->stopMusic();
        }
        audio->playMusic(music, false);
        // A name never read is inserted here as 0, so a sound that was not loaded at all fails as
        // well.
        EXPECT_EQ(source.reads[effect], 1);
        EXPECT_EQ(source.reads[music], 1);
    }
    engine::FileUtils::getInstance()->removeFileSource(&source);
    engine::FileUtils::resetForTests();
}

TEST(SdlAudio, VolumesReachEveryMixingChannelAndTheMusic) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::open();
    if (!audio) GTEST_SKIP() << "no SDL audio device, not even the dummy one";
    // The mixer's full volume is 128, so the checks expect 64 for the effects and 32 for the
    // music.
    audio->setEffectsVolume(0.5f);
    audio->setMusicVolume(0.25f);
    // Asked with -1, the mixer answers the volume it has (of every channel: their average).
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    audio->setEffectsVolume(3.0f);  // beyond 1 is 1
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
}

}  // namespace
}  // namespace desktop::test
