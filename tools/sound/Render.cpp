/*
 * Works out how long a recipe lasts, allocates a Mix of that size, sums the notes into it through
 * renderNote and renderDrum, then applies echo, reverb and finish in that order. An effect walks
 * its layers, while music walks each part step by step and looks up the chord for that step. The
 * buffer length is fixed before any note is mixed, so samples past it are dropped in a one-shot
 * and wrap round in a loop. Effects are mono, which trimSilence relies on when it measures and
 * shortens only the left channel.
 */
#include "tools/sound/Render.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

double effectTail(const Recipe& r) {
    // Zero is an explicit tail too; only a negative value asks for the estimate below.
    if (r.tail >= 0) return r.tail;
    double tail = 0.02;
    if (r.reverb > 0) tail += 0.25 + 0.5 * r.room;
    if (r.echoLevel > 0 && r.echoDelay > 0) {
        // Leaves room for repeats down to 1% of the first: feedback 0.1 and delay 0.2 need 3
        // delays, 0.6 s. The clamp keeps log(fb) finite and away from zero.
        double fb = std::clamp(r.echoFeedback, 0.01, 0.95);
        tail += std::min(1.0, r.echoDelay * (1 + std::log(0.01) / std::log(fb)));
    }
    return tail;
}

// Drops the inaudible end of a one-shot effect (below -50 dB of its peak), keeping a few ms,
// but never cuts it below 60 ms.
void trimSilence(Mix& mix) {
    float peak = 0;
    for (float x : mix.left) peak = std::max(peak, std::fabs(x));
    // A silent mix gives a floor of 0, which no sample is below, so nothing is cut.
    const float floor = peak * 0.00316f;
    size_t last = mix.left.size();
    while (last > 0 && std::fabs(mix.left[last - 1]) < floor) --last;
    size_t keep = std::min(mix.left.size(), std::max<size_t>(last + kRate / 200, kRate * 6 / 100));
    mix.left.resize(keep);
}

Mix renderEffect(const Recipe& r) {
    double end = 0;
    for (const Layer& l : r.layers) {
        double n = static_cast<double>(l.freqs.size());
        // Three notes 0.1 s apart from 0, each held 0.2 s with 0.15 s of release, end at 0.55 s.
        end = std::max(end, l.at + (n - 1) * l.step + l.length + l.voice.release);
    }
    const double seconds = r.length > 0 ? r.length : end + effectTail(r);
    Mix mix(static_cast<size_t>(std::ceil(seconds * kRate)), false, r.loop);
    for (const Layer& l : r.layers) {
        double vel = l.velocity;
        for (size_t i = 0; i < l.freqs.size(); ++i) {
            renderNote(l.voice, l.at + static_cast<double>(i) * l.step, l.length, l.freqs[i], vel, mix);
            vel *= l.velocityStep;
        }
    }
    // Echo goes first so that its repeats pass through the reverb as well; finish goes last
    // because the steps before it change the peak.
    if (r.echoLevel > 0) applyEcho(mix, r.echoDelay, r.echoFeedback, r.echoLevel);
    if (r.reverb > 0) applyReverb(mix, r.room, r.reverb, r.damping);
    if (r.length <= 0 && !r.loop) trimSilence(mix);
    if (r.length > 0 && !r.loop) {
        // A one-shot cut to its length fades out over its last part rather than stopping.
        const size_t n = mix.left.size(), fade = std::min(n / 4, static_cast<size_t>(0.3 * kRate));
        for (size_t i = 0; i < fade; ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(fade);
            mix.left[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.14159265358979 * x));
        }
    }
    finish(mix, r.peakDb, !r.loop);
    return mix;
}

bool playsInBar(const Part& p, int bar) {
    if (p.bars.empty()) return true;
    // Both ends of a range are included, and bars count from 0.
    for (const auto& [a, b] : p.bars) {
        if (bar >= a && bar <= b) return true;
    }
    return false;
}

// The chord sounding at `time` seconds.
const Chord& chordAt(const Recipe& r, double time, double barLength) {
    // The 1e-9 keeps a time that rounding left just short of a bar line in the new bar. The
    // progression repeats when the song is longer; it needs at least one bar, and each bar at
    // least one chord.
    const int bar = static_cast<int>(std::floor(time / barLength + 1e-9));
    const auto& chords = r.chords[static_cast<size_t>(bar) % r.chords.size()];
    const double within = time / barLength - bar;
    size_t index = std::min(chords.size() - 1, static_cast<size_t>(within * static_cast<double>(chords.size()) + 1e-9));
    return chords[index];
}

// A chord tone for a pattern symbol: 1 3 5 7 the chord's tones, 8 and 9 the root and the
// second tone an octave up, 0 the fifth an octave down; -1 for anything else.
int chordTone(const Chord& c, char symbol, int octave) {
    // Octave 4 with root 0 gives 60. The intervals need at least three entries; with 0, 4, 7 the
    // symbol 9 gives 76 and 0 gives 55.
    const int base = 12 * (octave + 1) + c.root % 12;
    const auto& iv = c.intervals;
    switch (symbol) {
    case '1':
    case 'x':
    case 'X': return base + iv[0];
    case '3': return base + iv[1];
    case '5': return base + iv[2];
    case '7': return iv.size() > 3 ? base + iv[3] : base + 12;
    case '8': return base + 12;
    case '9': return base + 12 + iv[1];
    case '0': return base + iv[2] - 12;
    default: return -1;
    }
}

void renderPart(const Recipe& r, const Part& p, size_t partIndex, Mix& mix) {
    const double barLength = r.beats * 60.0 / r.bpm;
    const double stepLength = barLength / p.resolution;
    const int total = r.bars * p.resolution;
    const size_t n = p.steps.size();
    for (int s = 0; s < total; ++s) {
        const std::string& token = p.steps[static_cast<size_t>(s) % n];
        if (token == "-" || token == "." || !playsInBar(p, s / p.resolution)) continue;
        int held = 1;
        // Each following "-" lengthens the note by a step. In a loop the hold may run past the
        // last step into the start, but never beyond one full lap.
        while ((s + held < total || r.loop) && held < total &&
               p.steps[static_cast<size_t>(s + held) % n] == "-") {
            ++held;
        }
        double time = s * stepLength;
        // Swing delays every second step: with 0.125 s steps and swing 0.2, step 1 sounds at 0.15
        // s.
        if (s % 2 == 1 && p.resolution >= 8) time += r.swing * stepLength;
        const double length = held * stepLength * p.gate;
        // Uses the unswung time, so a delayed note keeps its own step's chord.
        const Chord& chord = chordAt(r, s * stepLength, barLength);
        if (p.kind == "drum") {
            double vel = token == "X" ? 1.0 : token == "o" ? 0.4 : 0.7;
            renderDrum(p.kit, time, vel * p.velocity, p.voice.gain, p.voice.pan,
                       p.voice.seed + static_cast<uint32_t>(s), mix);
        } else if (p.kind == "pad") {
            // Each tone in the octave nearest the middle of the part's octave: smooth moves.
            const int centre = 12 * (p.octave + 1) + 6;
            // Dividing by the root of the tone count keeps large chords from sounding much louder
            // than small ones.
            const double vel = p.velocity / std::sqrt(static_cast<double>(chord.intervals.size()));
            for (size_t i = 0; i < chord.intervals.size(); ++i) {
                int note = chord.root % 12 + chord.intervals[i];
                while (note < centre - 6) note += 12;
                while (note >= centre + 6) note -= 12;
                Voice v = p.voice;
                // Spreads the tones of a triad to -0.3, 0 and 0.3 around the part's pan.
                v.pan = std::clamp(p.voice.pan + (static_cast<double>(i) - 1) * 0.3, -1.0, 1.0);
                v.seed += static_cast<uint32_t>(i * 31 + partIndex);
                renderNote(v, time, length, midiFrequency(note), vel, mix);
            }
        } else if (p.kind == "tones") {
            int note = chordTone(chord, token[0], p.octave);
            if (note >= 0) renderNote(p.voice, time, length, midiFrequency(note), p.velocity, mix);
        } else {
            int note = noteNumber(token);
            if (note >= 0) renderNote(p.voice, time, length, midiFrequency(note), p.velocity, mix);
        }
    }
}

Mix renderMusic(const Recipe& r) {
    const double song = musicLength(r);
    // A loop gets no tail, since its ringing wraps to the start; extra time would leave a gap at
    // the seam.
    const double seconds = r.loop ? song : song + (r.tail >= 0 ? r.tail : 2.0);
    Mix mix(static_cast<size_t>(std::llround(seconds * kRate)), true, r.loop);
    for (size_t i = 0; i < r.parts.size(); ++i) renderPart(r, r.parts[i], i, mix);
    if (r.echoLevel > 0) applyEcho(mix, r.echoDelay, r.echoFeedback, r.echoLevel);
    if (r.reverb > 0) applyReverb(mix, r.room, r.reverb, r.damping);
    finish(mix, r.peakDb, !r.loop);
    return mix;
}

}  // namespace

double musicLength(const Recipe& r) { return r.bars * r.beats * 60.0 / r.bpm; }

Mix render(const Recipe& recipe) { return recipe.music ? renderMusic(recipe) : renderEffect(recipe); }

}  // namespace sound
