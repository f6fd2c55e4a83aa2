// AudioEngine: music (one track at a time) and sound effects, behind a backend.
//
// Without a backend (headless) every call is accepted and nothing sounds; ids are still handed
// out and play listeners still hear of every play, so tools and tests can see which sounds a
// game plays. The desktop front end attaches an SDL2_mixer backend.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

// What a sound device does; implemented by the desktop front end. Called on the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // The volume of every effect from now on, those playing included (0 to 1).
    virtual void setEffectsVolume(float volume) = 0;
    // Starts an effect under the engine's id.
    virtual void playEffect(unsigned id, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void preloadEffect(const std::string& fullPath) = 0;
};

// Told of every effect and music started, with the name the game asked for.
using AudioPlayListener = std::function<void(const std::string& file, bool music)>;

// ---- The audio engine -----------------------------------------------------------------------

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Drops the backend and the listener and restarts the ids (tests).
    static void resetForTests();

    // Takes ownership of `backend` and gives it the music and effect volumes; null returns to
    // silence.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }
    void setPlayListener(AudioPlayListener listener) { listener_ = std::move(listener); }

    // Music: one track; a new play replaces the old.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    const std::string& getBackgroundMusic() const { return music_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects: play returns an id (never 0) for stopEffect.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Heard at once, by the effects already playing too.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& file);

    // Background and foreground of the application.
    void pauseAll();
    void resumeAll();

private:
    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioBackend> backend_;
    AudioPlayListener listener_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace engine
