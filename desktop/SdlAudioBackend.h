// SdlAudioBackend: the engine's sound device on SDL2_mixer: one music track (looped or not,
// paused, resumed, stopped) and effects on 32 mixing channels, each known by the engine's id.
// Every sound file is read once per run: effects are kept decoded, music tracks as their bytes
// (SDL_mixer streams music from memory), so playing a sound again reads nothing.
// SilentAudioBackend takes the same calls and plays nothing (no audio device, --mute).
//
//   auto backend = SdlAudioBackend::open();      // null when there is no audio device
//   engine::AudioEngine::getInstance()->setBackend(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>());
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class SilentAudioBackend : public engine::AudioBackend {
public:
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
    void preloadEffect(const std::string&) override {}
};

class SdlAudioBackend : public engine::AudioBackend {
public:
    // Opens the default audio device; null (logged) when there is none.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    void playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;
    void preloadEffect(const std::string& fullPath) override;

private:
    SdlAudioBackend() = default;
    // The decoded effect, decoded on its first play from the bytes read once (at its preload or
    // then); null (logged once) when it cannot be read.
    Mix_Chunk* chunkFor(const std::string& fullPath);

    // A music track read once: its bytes, which its decoder streams from.
    struct Track {
        std::vector<uint8_t> bytes;
        Mix_Music* music = nullptr;  // null when the bytes do not decode
    };
    // The track of a file, read on its first play; null (logged once) when it cannot be read.
    Track* trackFor(const std::string& fullPath);

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // Effects preloaded and not yet played: their file's bytes. Decoded, an effect takes ten to
    // twenty times its file's size (44.1 kHz stereo samples), so only the ones a play uses are.
    std::unordered_map<std::string, std::vector<uint8_t>> preloaded_;
    std::unordered_map<std::string, Track> tracks_;
    std::vector<unsigned> channelOwner_;  // engine id playing on each channel, 0 for none
};

}  // namespace desktop
