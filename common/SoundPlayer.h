// SoundPlayer: the game's music and sound effects, behind the player's two switches.
//
// The music switch and the effect switch are kept in the engine's settings store under
// "SoundKeyTY_2" and "EffectKeyTY_2" (1 on, -1 off, on when absent) and read once when the player
// is created; switching stores the new value at once. Effects go through the effect limiter
// (AudioExtManager), so a file sounds at most once every 120 ms. Creating the player starts the
// preload of the effects named by the preload lists (SoundPreload). The music and effect volumes
// (0 to 100) are the player's comfort settings (ComfortSettings), applied to the audio engine
// when the player is created and at every change.
//
// Example: GC_PLAY_EFFECT("sounds/SFX/move_unused.mp3", false);
#pragma once

#include <string>

// ---- The player -----------------------------------------------------------------------------

class SoundPlayer {
public:
    // The single player; the first call reads the switches, sets the music and effect volumes
    // from the comfort settings and starts the sound preload.
    static SoundPlayer* getInstance();
    // Destroys the player so the next getInstance reads the switches and volumes again (tests).
    static void resetForTests();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Music.
    // Plays background music when the music switch is on.
    void playMusic(const std::string& path, bool loop);

    // Effects.
    // Plays an effect through the limiter when the effect switch is on; the effect id, or -1
    // when switched off or refused by the limiter.
    int play(const std::string& path, bool loop);

    // Switches, persisted at once.
    void openSound();
    // Also stops the background music.
    void closeSound();
    void openEffect();
    void closeEffect();
    bool isSoundOn() const { return soundOn; }
    bool isEffectOn() const { return effectOn; }

    // Volumes, 0 to 100 (clamped), stored at once and heard at once, the effects already
    // playing included.
    void setMusicVolume(int percent);
    void setEffectVolume(int percent);
    int getMusicVolume() const;
    int getEffectVolume() const;

    // Keys in the settings store.
    static constexpr const char* kSoundKey = "SoundKeyTY_2";
    static constexpr const char* kEffectKey = "EffectKeyTY_2";

private:
    SoundPlayer();

    bool soundOn = true;   // music switch
    bool effectOn = true;  // effect switch
};

// ---- Shortcut -------------------------------------------------------------------------------

// SoundPlayer::getInstance()->play(path, loop): what every screen calls to play an effect.
int GC_PLAY_EFFECT(const std::string& path, bool loop = false);
