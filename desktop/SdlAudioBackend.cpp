/*
 * Carries out the engine's sound calls with SDL_mixer. Effects go through chunkFor and music
 * through trackFor; both load a file on first use and remember failures too, so a broken file is
 * neither read nor reported again. channelOwner_ links the engine's effect ids to mixer channels:
 * playEffect writes it, and the stop calls use and clear it. An object exists only once the device
 * is open, so the destructor can always close it.
 */
#include "desktop/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {
namespace {

constexpr int kChannels = 32;

// Clamps to 0 to 1 and scales to SDL_mixer's range of 0 to 128: 0.5 becomes 64, and 1.7 becomes
// 128.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void reportOnce(const std::string& path, const char* what) {
    static std::unordered_set<std::string> reported;
    // insert reports true only for a path not seen before. The path alone is the key, whichever
    // message comes with it.
    if (reported.insert(path).second) engine::logWarn("desktop", "%s '%s': %s", what, path.c_str(), Mix_GetError());
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logInfo("desktop", "no audio: %s; playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 1024 samples at 44100 Hz adds about 23 ms before a sound is heard. On failure
    // the steps above are undone in reverse order.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::logInfo("desktop", "no audio device: %s; playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // One entry for each mixer channel; playEffect checks channel numbers against this size.
    backend->channelOwner_.assign(kChannels, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops first, because the chunks and music freed next may still be in use by the
    // mixer. They are freed before the device closes, and each track's bytes outlive its music, as
    // the maps are destroyed only after this body.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, track] : tracks_)
        if (track.music) Mix_FreeMusic(track.music);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;  // not found: the engine has said so
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    // Read through the engine's files so that sounds inside resource archives play too.
    std::vector<uint8_t> data;
    if (auto kept = preloaded_.find(fullPath); kept != preloaded_.end()) {
        // Moved out, not copied: once decoded, the file's bytes are no longer needed and go when
        // this function returns.
        data = std::move(kept->second);
        preloaded_.erase(kept);
    } else {
        data = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
    }
    Mix_Chunk* chunk = nullptr;
    // SDL reads straight from `data` without copying it. That is enough here, as the effect is
    // fully decoded before the call returns; the final 1 lets the mixer close the reader.
    if (!data.empty()) chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!chunk) reportOnce(fullPath, "sound effect cannot be played");
    // A null is stored as well and marks the file as failed.
    chunks_[fullPath] = chunk;
    return chunk;
}

SdlAudioBackend::Track* SdlAudioBackend::trackFor(const std::string& fullPath) {
    auto it = tracks_.find(fullPath);
    if (it == tracks_.end()) {
        // Put in the map before loading, so that the bytes are already where they will stay while
        // the music streams from them. Entries of an unordered_map do not move when it grows, so
        // the returned pointer stays valid too.
        it = tracks_.emplace(fullPath, Track{}).first;
        Track& track = it->second;
        track.bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
        if (!track.bytes.empty())
            track.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(track.bytes.data(), static_cast<int>(track.bytes.size())), 1);
        if (!track.music) {
            reportOnce(fullPath, "music cannot be played");
            // The empty entry stays behind as the mark of a failure.
            track.bytes = {};
        }
    }
    return it->second.music ? &it->second : nullptr;
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    // The old track stops even if the new one is missing or cannot be played.
    stopMusic();
    if (fullPath.empty()) return;
    Track* track = trackFor(fullPath);
    if (!track) return;
    // For music the count is the number of times to play, so 1 plays once; Mix_PlayChannel counts
    // repeats, and there 0 plays once.
    Mix_PlayMusic(track->music, loop ? -1 : 1);
}

void SdlAudioBackend::stopMusic() { Mix_HaltMusic(); }

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

// Applies to the channels as they are now; an effect started later sets its channel to the volume
// it is given.
void SdlAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixVolume(volume)); }

void SdlAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return;
    // Channel -1 lets the mixer pick a free one; it returns -1 when there is none, and the effect
    // is dropped.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return;  // every channel busy
    channelOwner_[static_cast<size_t>(channel)] = id;
    Mix_Volume(channel, mixVolume(volume));
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (size_t c = 0; c < channelOwner_.size(); ++c) {
        if (channelOwner_[c] != id) continue;
        // A channel that finished and took another effect belongs to that one now.
        if (Mix_Playing(static_cast<int>(c))) Mix_HaltChannel(static_cast<int>(c));
        channelOwner_[c] = 0;
    }
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    // Owners are cleared together with the channels, so that no old id stays linked to a channel.
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0u);
}

void SdlAudioBackend::pauseAll() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioBackend::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void SdlAudioBackend::preloadEffect(const std::string& fullPath) {
    // Files already decoded, already failed or already waiting are not read again.
    if (fullPath.empty() || chunks_.count(fullPath) || preloaded_.count(fullPath)) return;
    // Only reads; decoding, and any complaint about a bad file, waits for the first play in
    // chunkFor.
    preloaded_[fullPath] = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
}

}  // namespace desktop
