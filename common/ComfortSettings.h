// ComfortSettings: what the player sets in the settings popup to play comfortably: the music
// and effect volumes, reduced motion, the hint delay, the language and the window size.
//
// Each value is kept in the engine's settings store beside the sound switches, under its key
// with the profile's tag ("MusicVolumeTY_2", ...), read once on first use and stored (and
// flushed) at every change. A stored value out of range is clamped, one of the wrong type (text
// where a number belongs) goes back to its default; either is logged under "settings" and the
// repaired value is what the next flush writes. Nothing here ever fails the game.
//
// The board, the game screen and the screens around the map ask `reducedMotion()` before a
// shake, a flash or a long flight; the board's idle timer asks `hintDelay()`.
//
//   ComfortSettings& s = ComfortSettings::get();
//   s.setHintDelay(10);                // the board waits 10 idle seconds before its hint
//   float t = s.flightSeconds(0.6f);   // 0.6, or shorter with reduced motion
#pragma once

#include <string>

// ---- Types ----------------------------------------------------------------------------------

// The window's size on the desktop (the front end applies it; headless it is only kept).
enum class WindowSize : int {
    Fitted = 0,      // as tall as the screen allows, the design's proportions kept
    Small = 1,       // half the design size
    Medium = 2,      // three quarters
    Large = 3,       // the design size (smaller on a screen it does not fit)
    FullScreen = 4,  // the whole screen, letterboxed
};

class ComfortSettings {
public:
    // Keys in the settings store.
    static constexpr const char* kMusicVolumeKey = "MusicVolumeTY_2";
    static constexpr const char* kEffectVolumeKey = "EffectVolumeTY_2";
    static constexpr const char* kReducedMotionKey = "ReducedMotionTY_2";
    static constexpr const char* kHintDelayKey = "HintDelayTY_2";
    static constexpr const char* kLanguageKey = "LanguageTY_2";
    static constexpr const char* kWindowSizeKey = "WindowSizeTY_2";

    // Ranges and defaults.
    static constexpr int kMaxVolume = 100;
    static constexpr int kDefaultHintDelay = 5;  // seconds, as the game always had
    static constexpr int kMinHintDelay = 2;
    static constexpr int kMaxHintDelay = 60;
    static constexpr int kHintNever = 0;         // no hint at all
    // The hint delays the popup offers, in order.
    static constexpr int kHintChoices[] = {3, 5, 10, 20, 0};
    // With reduced motion a flight takes this share of its time, and no less than kShortestFlight.
    static constexpr float kFlightShare = 0.4f;
    static constexpr float kShortestFlight = 0.15f;
    // With reduced motion nothing blinks faster than three times a second.
    static constexpr float kSlowestBlinkInterval = 0.34f;

    // The settings, read from the store on first use.
    static ComfortSettings& get();
    // Reads the store again at the next get (tests, a new player's folder).
    static void resetForTests();

    ComfortSettings(const ComfortSettings&) = delete;
    ComfortSettings& operator=(const ComfortSettings&) = delete;

    // ---- Sound (SoundPlayer applies them to the audio engine) ----------------------------------
    int musicVolume() const { return musicVolume_; }
    int effectVolume() const { return effectVolume_; }
    // 0 to 100, clamped; stored at once.
    void setMusicVolume(int percent);
    void setEffectVolume(int percent);

    // ---- Motion -------------------------------------------------------------------------------
    bool reducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool on);
    // How long a flight of `seconds` takes now.
    float flightSeconds(float seconds) const;
    // The interval of a blink of `seconds` now (never below kSlowestBlinkInterval with reduced
    // motion).
    float blinkInterval(float seconds) const;

    // ---- Hints --------------------------------------------------------------------------------
    // Idle seconds before the board shows a move; kHintNever for none.
    int hintDelay() const { return hintDelay_; }
    void setHintDelay(int seconds);

    // ---- Language -----------------------------------------------------------------------------
    // The stored language index (0 English, 1 Chinese), or -1 when the player never chose one.
    int language() const { return language_; }
    void setLanguage(int index);

    // ---- Window -------------------------------------------------------------------------------
    WindowSize windowSize() const { return windowSize_; }
    void setWindowSize(WindowSize size);

    // ---- Checks (also used on load) -----------------------------------------------------------
    // The volume within 0..100.
    static int clampVolume(int percent);
    // kHintNever, or the delay within kMinHintDelay..kMaxHintDelay.
    static int clampHintDelay(int seconds);

private:
    ComfortSettings();
    void load();

    int musicVolume_ = kMaxVolume;
    int effectVolume_ = kMaxVolume;
    bool reducedMotion_ = false;
    int hintDelay_ = kDefaultHintDelay;
    int language_ = -1;
    WindowSize windowSize_ = WindowSize::Fitted;
};
