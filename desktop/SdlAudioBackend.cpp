#include "desktop/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace desktop {
namespace {

constexpr int kChannels = 32;
constexpr int kPreloadNice = 10;  // the preload worker's priority, below the game's 0

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Called from the main thread and the preload worker.
void reportOnce(const std::string& path, const char* what) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(path).second) engine::logWarn("desktop", "%s '%s': %s", what, path.c_str(), Mix_GetError());
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logInfo("desktop", "no audio: %s; playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::logInfo("desktop", "no audio device: %s; playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->channelOwner_.assign(kChannels, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    {
        std::lock_guard<std::mutex> lock(preloadMutex_);
        closing_ = true;
        preloadQueue_.clear();
    }
    preloadWake_.notify_all();
    if (preloader_.joinable()) preloader_.join();
    for (auto& [path, chunk] : preloaded_)
        if (chunk) Mix_FreeChunk(chunk);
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

Mix_Chunk* SdlAudioBackend::decodeEffect(const std::string& fullPath) {
    // Read through the engine's files so that sounds inside resource archives play too.
    engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
    Mix_Chunk* chunk = nullptr;
    if (!data.empty()) chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!chunk) reportOnce(fullPath, "sound effect cannot be played");
    return chunk;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;  // not found: the engine has said so
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    {
        // The worker's result, or the effect taken from its queue and decoded here.
        std::unique_lock<std::mutex> lock(preloadMutex_);
        preloadDone_.wait(lock, [&] { return preloading_ != fullPath; });
        auto ready = preloaded_.find(fullPath);
        if (ready != preloaded_.end()) {
            Mix_Chunk* chunk = ready->second;
            preloaded_.erase(ready);
            return chunks_[fullPath] = chunk;
        }
        preloadQueue_.erase(std::remove(preloadQueue_.begin(), preloadQueue_.end(), fullPath), preloadQueue_.end());
    }
    return chunks_[fullPath] = decodeEffect(fullPath);
}

void SdlAudioBackend::preloadLoop() {
    // Decoding ahead is the least urgent work of the game: it takes what the first frames, the
    // rasteriser's threads and the window system leave of the processor (Linux's nice is per
    // thread). An effect played early is decoded on the spot instead.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kPreloadNice);
    std::unique_lock<std::mutex> lock(preloadMutex_);
    for (;;) {
        preloadWake_.wait(lock, [this] { return closing_ || !preloadQueue_.empty(); });
        if (closing_) return;
        preloading_ = preloadQueue_.front();
        preloadQueue_.pop_front();
        lock.unlock();
        Mix_Chunk* chunk = decodeEffect(preloading_);
        lock.lock();
        preloaded_[preloading_] = chunk;
        preloading_.clear();
        preloadDone_.notify_all();
    }
}

bool SdlAudioBackend::waitForPreloads(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(preloadMutex_);
    return preloadDone_.wait_for(lock, limit, [this] { return preloadQueue_.empty() && preloading_.empty(); });
}

SdlAudioBackend::Track* SdlAudioBackend::trackFor(const std::string& fullPath) {
    auto it = tracks_.find(fullPath);
    if (it == tracks_.end()) {
        it = tracks_.emplace(fullPath, Track{}).first;
        Track& track = it->second;
        track.bytes = engine::FileUtils::getInstance()->getDataFromFile(fullPath);
        if (!track.bytes.empty())
            track.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(track.bytes.data(), static_cast<int>(track.bytes.size())), 1);
        if (!track.music) {
            reportOnce(fullPath, "music cannot be played");
            track.bytes = {};
        }
    }
    return it->second.music ? &it->second : nullptr;
}

void SdlAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    stopMusic();
    if (fullPath.empty()) return;
    Track* track = trackFor(fullPath);
    if (!track) return;
    Mix_PlayMusic(track->music, loop ? -1 : 1);
}

void SdlAudioBackend::stopMusic() { Mix_HaltMusic(); }

void SdlAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
void SdlAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

void SdlAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixVolume(volume)); }

void SdlAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return;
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
    if (fullPath.empty() || chunks_.count(fullPath)) return;
    std::lock_guard<std::mutex> lock(preloadMutex_);
    if (preloading_ == fullPath || preloaded_.count(fullPath) ||
        std::find(preloadQueue_.begin(), preloadQueue_.end(), fullPath) != preloadQueue_.end())
        return;
    preloadQueue_.push_back(fullPath);
    if (!preloader_.joinable()) preloader_ = std::thread([this] { preloadLoop(); });
    preloadWake_.notify_one();
}

}  // namespace desktop
