// Sound preload: the lists are read off the main thread and every listed effect is preloaded,
// from "sounds/SFX/", on the main thread; the preload lists' own cut of lines.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/ContentPaths.h"
#include "common/FileList.h"
#include "common/SoundPlayer.h"
#include "common/SoundPreload.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace {

// Records the preloads and the thread they come on.
class PreloadBackend : public engine::AudioBackend {
public:
    // Both vectors belong to the test and are only borrowed here.
    PreloadBackend(std::vector<std::string>* names, std::vector<std::thread::id>* threads)
        : names_(names), threads_(threads) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAll() override {}
    void resumeAll() override {}
    // The two lists grow together, so index i in one belongs to index i in the other.
    void preloadEffect(const std::string& fullPath) override {
        names_->push_back(fullPath);
        threads_->push_back(std::this_thread::get_id());
    }

private:
    std::vector<std::string>* names_;
    std::vector<std::thread::id>* threads_;
};

TEST(SoundPreloadTest, ListedEffectsArePreloadedOnTheMainThread) {
    engine::FileUtils::resetForTests();
    common::useBuiltContent();
    // The same reader the worker relies on gives the expected names, already prefixed with their
    // folder.
    const std::vector<std::string> names = SoundPreload::readNames();
    if (names.empty()) GTEST_SKIP() << "the content build has not made the preload lists";
    EXPECT_EQ(names.front().rfind("sounds/SFX/", 0), 0u);

    std::vector<std::string> preloaded;
    std::vector<std::thread::id> threads;
    engine::AudioEngine::resetForTests();
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<PreloadBackend>(&preloaded, &threads));
    // A worker still running from an earlier player could hand its preloads to the new director
    // and add them to this test's lists, so it has to finish before the reset.
    ASSERT_TRUE(SoundPreload::waitForWorkers(std::chrono::seconds(20)));  // earlier players' workers
    engine::Director::resetForTests();
    SoundPlayer::resetForTests();
    SoundPlayer::getInstance();  // starts the worker
    ASSERT_TRUE(SoundPreload::waitForWorkers(std::chrono::seconds(20)));
    EXPECT_TRUE(preloaded.empty());  // nothing before the main thread's next frame
    // The finished worker has only queued its names; this one frame is what makes the backend
    // calls, on the thread that steps the director.
    engine::Director::getInstance()->step(1.0f / 60);
    // Fatal on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(preloaded.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // The backend is given the resolved full path, not the listed name. Comparing by index
        // also checks that the order of the lists is kept.
        EXPECT_EQ(preloaded[i], engine::FileUtils::getInstance()->fullPathForFilename(names[i]));
        EXPECT_FALSE(preloaded[i].empty()) << names[i] << " is listed but missing";
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
    SoundPlayer::resetForTests();
    // The backend points into this function's vectors, so the engine lets go of it while they
    // still exist.
    engine::AudioEngine::resetForTests();
    engine::FileUtils::resetForTests();
}

TEST(SoundPreloadTest, ListLinesAreCutAtCrOrLfAndAtThirtyTwoCharacters) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A CR LF pair makes an empty piece between its two characters, and empty pieces are dropped,
    // so the second case still gives two names. The last case has 40 characters: the first 32 are
    // kept and the other 8 are lost, not moved to a line of their own.
    const std::vector<Case> cases = {
        {"a.mp3\nb.mp3\n", {"a.mp3", "b.mp3"}},
        {"a.mp3\r\n\r\nb.mp3\r", {"a.mp3", "b.mp3"}},
        {"a.mp3\nlast.mp3", {"a.mp3"}},  // a last line no newline ends does not count
        {"", {}},
        {"0123456789012345678901234567890123456789\n", {"01234567890123456789012345678901"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitFileList(c.text), c.lines) << c.text;
}

}  // namespace
