#include "common/SoundPlayer.h"

#include <memory>

#include "common/AudioExtManager.h"
#include "common/ComfortSettings.h"
#include "common/SoundPreload.h"
#include "engine/AudioEngine.h"
#include "engine/UserDefault.h"

namespace {

std::unique_ptr<SoundPlayer>& instanceSlot() {
    static std::unique_ptr<SoundPlayer> instance;
    return instance;
}

void storeSwitch(const char* key, bool on) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, on ? 1 : -1);
    store->flush();
}

}  // namespace

// ---- The player -----------------------------------------------------------------------------

SoundPlayer* SoundPlayer::getInstance() {
    std::unique_ptr<SoundPlayer>& slot = instanceSlot();
    if (!slot) slot.reset(new SoundPlayer());
    return slot.get();
}

void SoundPlayer::resetForTests() {
    // A test's next steps may reset what the preload worker reads: let it finish first.
    SoundPreload::waitForWorkers(std::chrono::seconds(5));
    instanceSlot().reset();
    ComfortSettings::resetForTests();  // the volumes are read again with the switches
}

SoundPlayer::SoundPlayer() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    soundOn = store->getIntegerForKey(kSoundKey, 1) == 1;
    effectOn = store->getIntegerForKey(kEffectKey, 1) == 1;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const ComfortSettings& settings = ComfortSettings::get();
    audio->setBackgroundMusicVolume(static_cast<float>(settings.musicVolume()) / ComfortSettings::kMaxVolume);
    audio->setEffectsVolume(static_cast<float>(settings.effectVolume()) / ComfortSettings::kMaxVolume);
    SoundPreload::start();
}

void SoundPlayer::playMusic(const std::string& path, bool loop) {
    if (soundOn) engine::AudioEngine::getInstance()->playBackgroundMusic(path, loop);
}

int SoundPlayer::play(const std::string& path, bool loop) {
    if (!effectOn) return -1;
    return AudioExtManager::getInstance()->playEffect(path, loop);
}

// ---- Switches -------------------------------------------------------------------------------

void SoundPlayer::openSound() {
    soundOn = true;
    storeSwitch(kSoundKey, true);
}

void SoundPlayer::closeSound() {
    soundOn = false;
    storeSwitch(kSoundKey, false);
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
}

void SoundPlayer::openEffect() {
    effectOn = true;
    storeSwitch(kEffectKey, true);
}

void SoundPlayer::closeEffect() {
    effectOn = false;
    storeSwitch(kEffectKey, false);
}

// ---- Volumes --------------------------------------------------------------------------------

void SoundPlayer::setMusicVolume(int percent) {
    ComfortSettings& settings = ComfortSettings::get();
    settings.setMusicVolume(percent);
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(static_cast<float>(settings.musicVolume()) /
                                                                 ComfortSettings::kMaxVolume);
}

void SoundPlayer::setEffectVolume(int percent) {
    ComfortSettings& settings = ComfortSettings::get();
    settings.setEffectVolume(percent);
    engine::AudioEngine::getInstance()->setEffectsVolume(static_cast<float>(settings.effectVolume()) /
                                                         ComfortSettings::kMaxVolume);
}

int SoundPlayer::getMusicVolume() const { return ComfortSettings::get().musicVolume(); }
int SoundPlayer::getEffectVolume() const { return ComfortSettings::get().effectVolume(); }

// ---- Shortcut -------------------------------------------------------------------------------

int GC_PLAY_EFFECT(const std::string& path, bool loop) { return SoundPlayer::getInstance()->play(path, loop); }
