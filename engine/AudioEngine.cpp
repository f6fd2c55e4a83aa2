/*
 * Remembers the music, its play state and the volumes the game asked for, and forwards requests to
 * a backend when one is attached. The state is updated before the backend is called, so the
 * getters answer the same with or without a sound device. File names are resolved to full paths
 * only on their way to the backend. pauseAll and resumeAll go to the backend alone and leave the
 * music flags as they were.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"

namespace engine {
namespace {
AudioEngine* gInstance = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!gInstance) gInstance = new AudioEngine();
    return gInstance;
}

void AudioEngine::resetForTests() {
    delete gInstance;
    gInstance = nullptr;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_) {
        // Volumes may have been set while no backend was attached, so a new one is brought up to
        // date here.
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

std::string AudioEngine::resolve(const std::string& file) const {
    return FileUtils::getInstance()->fullPathForFilename(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    // The listener gets the name as asked for, not the resolved path.
    if (listener_) listener_(file, true);
    if (backend_) backend_->playMusic(resolve(file), loop);
}

void AudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    if (backend_) backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    // Without a track the paused flag stays false, and the backend is not called.
    if (!musicPlaying_) return;
    musicPaused_ = true;
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (!musicPlaying_) return;
    musicPaused_ = false;
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    if (backend_) backend_->setMusicVolume(volume);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (backend_) backend_->setEffectsVolume(volume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    unsigned id = nextId_++;
    // Unsigned overflow wraps to 0, which is never handed out: the id after the largest one is 1.
    if (nextId_ == 0) nextId_ = 1;
    if (listener_) listener_(file, false);
    if (backend_) backend_->playEffect(id, resolve(file), loop, effectsVolume_);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (backend_) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (backend_) backend_->preloadEffect(resolve(file));
}

void AudioEngine::pauseAll() {
    if (backend_) backend_->pauseAll();
}

void AudioEngine::resumeAll() {
    if (backend_) backend_->resumeAll();
}

}  // namespace engine
