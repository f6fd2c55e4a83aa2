// Synth: the small synthesiser behind the game's sounds. Oscillators, noise, envelopes, pitch
// and filter curves, a resonant filter, echo and a room reverb, all working on float sample
// buffers at 44.1 kHz. Everything is deterministic: noise comes from a seeded generator.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sound {

// ---- Types ----------------------------------------------------------------------------------

constexpr int kRate = 44100;

// One channel of samples, nominally in [-1, 1].
using Samples = std::vector<float>;

// A value that changes over a voice's life: points (seconds, value), linearly joined, the
// first value before the first point and the last after the last one. One point is constant.
struct Curve {
    std::vector<std::pair<double, double>> points;

    // Parses "3" or "0:0,0.1:4,0.3:-2"; false on bad text.
    bool parse(const std::string& text);
    // The value at time t (seconds); `fallback` when the curve is empty.
    double at(double t, double fallback) const;
    bool empty() const { return points.empty(); }
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm };
enum class FilterMode { None, LowPass, BandPass, HighPass };

// How one note sounds: wave, envelope, pitch and filter over time. Times in seconds.
struct Voice {
    Wave wave = Wave::Sine;
    double attack = 0.005;   // smooth rise to full level
    double decay = 0.2;      // time constant of the fall towards `sustain`
    double sustain = 0.6;    // level held while the note is held (0..1)
    double release = 0.15;   // fade after the note ends, to silence
    double gain = 0.5;
    Curve pitch;             // semitones above the note
    double vibrato = 0;      // cents
    double vibratoRate = 5.5;
    double vibratoDelay = 0.05;
    double detune = 0;       // cents; adds a second, detuned oscillator for width
    double fmRatio = 2;      // Fm: modulator frequency over carrier frequency
    double fmIndex = 2;      // Fm: modulation depth at the start
    double fmDecay = 0.3;    // Fm: time constant of the depth's fall
    double brightness = 0.5; // Triangle/Square: mix of a softer, rounder edge (0 soft .. 1 bright)
    FilterMode filter = FilterMode::None;
    Curve cutoff;            // Hz
    double resonance = 0.7;  // filter Q
    double highPass = 0;     // Hz, gentle one-pole cut of rumble; 0 off
    double pan = 0;          // -1 left .. 1 right (stereo only)
    uint32_t seed = 1;       // noise seed
};

// A stereo (or mono, when right is empty) buffer that notes are mixed into.
struct Mix {
    Samples left, right;
    bool wrap = false;  // a loop: samples written past the end come back in at the start

    Mix(size_t frames, bool stereo, bool loop);
    size_t frames() const { return left.size(); }
    bool stereo() const { return !right.empty(); }
    void add(size_t index, float l, float r);
};

// ---- Notes ----------------------------------------------------------------------------------

// Frequency in Hz of a note name ("A4" 440, "C#5", "Bb3") or a plain number of Hz; 0 when bad.
double noteFrequency(const std::string& name);
// The MIDI number of a note name, or -1.
int noteNumber(const std::string& name);
double midiFrequency(double midi);

// ---- Rendering ------------------------------------------------------------------------------

// Mixes one note of `voice` at `start` seconds, held `length` seconds, at `freq` Hz and
// velocity `velocity` (0..1), into `mix`. The release tail follows the held part.
void renderNote(const Voice& voice, double start, double length, double freq, double velocity, Mix& mix);

// Drum voices of the music: "kick", "snare", "hat", "openhat", "clap", "shaker", "tick",
// "tom", "bongo", "sparkle". False when the name is unknown.
bool renderDrum(const std::string& kit, double start, double velocity, double gain, double pan,
                uint32_t seed, Mix& mix);
bool isDrum(const std::string& kit);

// ---- Effects over a whole buffer ------------------------------------------------------------

// Echo: repeats after `delay` seconds, each `feedback` times the one before, mixed in at `mix`.
void applyEcho(Mix& mix, double delay, double feedback, double level);
// A soft room reverb; `size` 0..1 sets the room, `level` the wet part.
void applyReverb(Mix& mix, double size, double level, double damping);
// Scales to the peak `peakDb` (dBFS) with a soft knee against overshoot; fades the very ends
// of a one-shot sound so it never clicks. Returns the gain applied.
double finish(Mix& mix, double peakDb, bool fadeEnds);

}  // namespace sound
