// Recipes: the sound book, read from assets/sounds.txt. Each sound the game plays is written
// there as a recipe (an effect made of tone layers, or a piece of music made of parts over a
// chord progression), so a designer tweaks a sound without touching the synthesiser.
//
// The format, one entry a line, '#' starts a comment, indented lines belong to the entry above:
//   list PATH GROUP                 a preload list of the effects whose list= is GROUP
//   effect PATH key=value...        a one-shot (or looping) mono effect, then its layers:
//     tone key=value...             notes=, step=, at=, len= and the voice keys
//   music PATH key=value...         a stereo piece, then its parts:
//     chords C G Am F ...           one chord a bar ("C,G" splits a bar), repeated to fill
//     pad|tones|lead|drum key=value...
// Values with spaces are written in double quotes.
#pragma once

#include "tools/sound/Synth.h"

#include <string>
#include <utility>
#include <vector>

namespace sound {

// ---- Types ----------------------------------------------------------------------------------

// One layer of an effect: a note, a chord (step 0) or an arpeggio (step > 0) of one voice.
struct Layer {
    Voice voice;
    double at = 0;                 // start, seconds
    double length = 0.1;           // how long each note is held
    std::vector<double> freqs;     // Hz, one a note
    double step = 0;               // seconds between the notes' starts
    double velocity = 1;
    double velocityStep = 1;       // each following note's velocity over the one before
};

struct Chord {
    int root = 60;                 // MIDI number
    std::vector<int> intervals;    // semitones above the root, ascending
};

// One part of a piece of music.
struct Part {
    std::string kind;              // "pad", "tones", "lead" or "drum"
    Voice voice;
    int resolution = 8;            // steps a bar
    std::vector<std::string> steps;// one token a step: a note, a chord tone, 'x', '-' or '.'
    int octave = 4;
    double gate = 0.9;             // held fraction of a note's steps
    double velocity = 0.8;
    std::string kit;               // drum
    std::vector<std::pair<int, int>> bars;  // bars it plays in (inclusive ranges); empty all
    int line = 0;
};

struct Recipe {
    std::string path;              // as the game names it
    bool music = false;
    bool loop = false;             // ends where it begins
    std::string list;              // preload group, empty for none
    double peakDb = -3;
    double reverb = 0, room = 0.5, damping = 0.4;
    double echoDelay = 0, echoFeedback = 0, echoLevel = 0;
    double length = 0;             // fixed length in seconds; 0 from the notes
    double tail = -1;              // seconds after the last note; -1 from the effects
    // effect
    std::vector<Layer> layers;
    // music
    double bpm = 120;
    int bars = 8;
    int beats = 4;
    double swing = 0;              // off-beat delay, a fraction of a step
    std::vector<std::vector<Chord>> chords;  // per bar in the progression
    std::vector<Part> parts;
    int line = 0;
};

struct ListFile {
    std::string path;
    std::string group;
};

struct Book {
    std::vector<Recipe> sounds;
    std::vector<ListFile> lists;
};

// ---- Operations -----------------------------------------------------------------------------

// Reads the book; false with `error` naming the line when the file cannot be read or a line
// is malformed (an unknown key, a bad note, a part outside a piece of music).
bool readBook(const std::string& path, Book& book, std::string& error);

// Parses a chord symbol: C, Am, G7, Fmaj7, Dm7, Csus4, Csus2, Bdim, Caug, Bb, F#m; octave 4.
bool parseChord(const std::string& text, Chord& chord);

// A stable 32-bit hash of a text, for seeds.
uint32_t hashText(const std::string& text);

}  // namespace sound
