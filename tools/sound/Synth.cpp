/*
 * Builds sound sample by sample: renderNote runs an oscillator through an optional filter, a
 * high-pass and an envelope and adds the result to a Mix, and renderDrum does this with built-in
 * voices. The whole-buffer effects come afterwards, with finish last because it measures the peak.
 * Oscillator phases, filter memory and the noise generator live inside one renderNote call, so
 * notes share nothing but the Mix they add to. A Mix with wrap set is treated as a circle by both
 * Mix::add and runChannel, which is how tails cross the loop point.
 */
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sound {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state;
    // A state of 0 would stay 0 through every shift and xor, so a zero seed is replaced by a fixed
    // nonzero one.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Band-limiting correction at a wave's jump (phase in cycles, dt the step per sample).
double polyBlep(double t, double dt) {
    // Just after the jump the correction runs from -1 up to 0, and just before it from 0 up to 1;
    // elsewhere it is 0. Subtracted from a saw, it brings both sides of the jump to 0, which
    // softens the step and reduces aliasing.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A zero-delay state-variable filter.
struct Svf {
    // ic1 and ic2 are the filter's memory and survive a retune, so the cutoff can move during a
    // note. Until tune has run, the coefficients are 0 and the low-pass output stays silent.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void tune(double cutoff, double q) {
        // tan grows without bound towards half the sample rate, so the cutoff stops at 0.45 of the
        // rate, 19845 Hz.
        cutoff = std::clamp(cutoff, 20.0, kRate * 0.45);
        double g = std::tan(kPi * cutoff / kRate);
        // k is the damping, the inverse of Q; the lower limit on q also avoids dividing by zero.
        k = 1.0 / std::max(q, 0.3);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double run(double v0, FilterMode mode) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
        case FilterMode::LowPass: return v2;
        case FilterMode::BandPass: return v1 * k;  // unity gain at the centre
        case FilterMode::HighPass: return v0 - k * v1 - v2;
        case FilterMode::None: break;
        }
        return v0;
    }
};

// The level at t seconds into a note held for `length`: a smooth rise, an exponential fall towards
// sustain, then the release. An attack of 0 skips the rise, so it never divides by zero.
double envelopeAt(const Voice& v, double t, double length) {
    auto held = [&](double u) {
        if (u < v.attack) {
            double x = u / v.attack;
            return x * x * (3 - 2 * x);
        }
        double d = std::max(v.decay, 1e-4);
        return v.sustain + (1 - v.sustain) * std::exp(-(u - v.attack) / d);
    };
    if (t < length) {
        return held(t);
    }
    double r = std::max(v.release, 1e-3);
    // The release starts from the level reached at `length`, even in the middle of the attack, so
    // there is no jump. exp(-6.9) is about 0.001, so after `release` seconds the note is some 60
    // dB down and renderNote can stop there.
    return held(length) * std::exp(-6.9 * (t - length) / r);
}

}  // namespace

// ---- Curve ------------------------------------------------------------------------------------

bool Curve::parse(const std::string& text) {
    points.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        size_t colon = part.find(':');
        // An entry without a colon is a point at time 0, so plain "3" becomes a constant.
        if (colon == std::string::npos) {
            double v = std::strtod(part.c_str(), &end);
            // Requires the whole entry to be a number: both empty text and trailing characters
            // fail. Points read before the failure stay in the curve.
            if (end == part.c_str() || *end) return false;
            points.emplace_back(0.0, v);
            continue;
        }
        std::string ts = part.substr(0, colon), vs = part.substr(colon + 1);
        double t = std::strtod(ts.c_str(), &end);
        if (end == ts.c_str() || *end) return false;
        double v = std::strtod(vs.c_str(), &end);
        if (end == vs.c_str() || *end) return false;
        points.emplace_back(t, v);
    }
    // `at` needs the points in time order. The stable sort keeps points with equal times as
    // written, so two of them make a step from one value to the next.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return !points.empty();
}

double Curve::at(double t, double fallback) const {
    if (points.empty()) return fallback;
    if (t <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        // The strict comparison means a.first <= t < b.first here, so the division below cannot be
        // by zero. For "0:22,0.05:4", t = 0.025 gives x = 0.5 and the value 13.
        if (t < points[i].first) {
            const auto& a = points[i - 1];
            const auto& b = points[i];
            double x = (t - a.first) / (b.first - a.first);
            return a.second + (b.second - a.second) * x;
        }
    }
    return points.back().second;
}

// ---- Mix --------------------------------------------------------------------------------------

Mix::Mix(size_t frames, bool stereo, bool loop) : left(frames, 0.0f), wrap(loop) {
    if (stereo) right.assign(frames, 0.0f);
}

void Mix::add(size_t index, float l, float r) {
    size_t n = left.size();
    if (index >= n) {
        // A one-shot drops samples past its end; a loop folds them back, and the n == 0 test
        // protects the modulo.
        if (!wrap || n == 0) return;
        index %= n;
    }
    left[index] += l;
    if (!right.empty()) right[index] += r;
}

// ---- Notes ------------------------------------------------------------------------------------

int noteNumber(const std::string& name) {
    static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2) return -1;
    auto it = steps.find(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    if (it == steps.end()) return -1;
    int semi = it->second;
    size_t i = 1;
    // Accidentals add up, so "C##4" is two semitones above C4.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        semi += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= name.size()) return -1;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + i, &end, 10);
    if (*end || end == name.c_str() + i) return -1;
    // A4 is 12 * 5 + 9 = 69, and Bb3 is 12 * 4 + 10 = 58.
    return static_cast<int>(12 * (octave + 1) + semi);
}

double midiFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

double noteFrequency(const std::string& name) {
    // Note names are tried first, and only what fails there is read as hertz. The 0 for bad text
    // makes renderNote skip the note.
    int n = noteNumber(name);
    if (n >= 0) return midiFrequency(n);
    char* end = nullptr;
    double hz = std::strtod(name.c_str(), &end);
    if (end == name.c_str() || *end || hz <= 0) return 0;
    return hz;
}

// ---- Rendering --------------------------------------------------------------------------------

void renderNote(const Voice& v, double start, double length, double freq, double velocity, Mix& mix) {
    if (freq <= 0 || velocity <= 0 || length <= 0) return;
    const double total = length + std::max(v.release, 1e-3);
    // A start before 0 gives a negative index here; such samples are skipped at the end of the
    // loop instead of being cast to a huge size_t.
    const long first = std::lround(start * kRate);
    const long count = static_cast<long>(std::ceil(total * kRate));
    // Constant-power panning: the squares of the two gains always add up to 2. Centre gives 1 and
    // 1, hard left about 1.414 and 0; a mono mix ignores pan.
    const double panAngle = (std::clamp(v.pan, -1.0, 1.0) + 1) * kPi / 4;
    const float gl = static_cast<float>(mix.stereo() ? std::cos(panAngle) * std::sqrt(2.0) : 1.0);
    const float gr = static_cast<float>(mix.stereo() ? std::sin(panAngle) * std::sqrt(2.0) : 0.0);
    const double amp = v.gain * velocity;
    const double detuneRatio = std::pow(2.0, v.detune / 1200.0);

    Noise noise(v.seed);
    Svf svf;
    // The second oscillator starts a quarter cycle on, so the pair does not begin in step. The
    // triangle integrals match those phases: -1 at phase 0 and 0 at phase 0.25.
    double phase = 0, phase2 = 0.25, modPhase = 0, tri = -1, tri2 = 0;
    double hpY = 0, hpX = 0;
    const double hpA = v.highPass > 0 ? 1.0 / (1.0 + 2 * kPi * v.highPass / kRate) : 0;
    double cutoffNow = 0;

    // Returns the wave at the current phase and then advances it, wrapped into [0, 1) as polyBlep
    // expects. Each oscillator needs its own phase and integral, while noise draws from the one
    // shared generator and ignores f.
    auto oscillator = [&](double& ph, double& integ, double f) {
        double dt = f / kRate;
        double out = 0;
        switch (v.wave) {
        case Wave::Sine: out = std::sin(2 * kPi * ph); break;
        case Wave::Saw: {
            double s = 2 * ph - 1 - polyBlep(ph, dt);
            out = v.brightness * s + (1 - v.brightness) * std::sin(2 * kPi * ph);
            break;
        }
        case Wave::Square:
        case Wave::Triangle: {
            double s = ph < 0.5 ? 1.0 : -1.0;
            // The square jumps up at phase 0 and down at 0.5, so it takes one correction of each
            // sign, the second on a phase shifted by half a cycle.
            s += polyBlep(ph, dt);
            s -= polyBlep(std::fmod(ph + 0.5, 1.0), dt);
            if (v.wave == Wave::Square) {
                out = v.brightness * s + (1 - v.brightness) * std::sin(2 * kPi * ph);
            } else {
                // A leaky integral of the square is a clean triangle.
                integ = dt * 4 * s + (1 - 0.00005) * integ;
                out = integ;
            }
            break;
        }
        case Wave::Fm: break;
        case Wave::Noise: out = noise.next(); break;
        }
        ph += dt;
        ph -= std::floor(ph);
        return out;
    };

    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double semis = v.pitch.at(t, 0.0);
        if (v.vibrato > 0 && t > v.vibratoDelay) {
            // Vibrato swells in over 0.15 s after its delay; a setting of 50 cents then swings the
            // pitch half a semitone each way.
            double depth = std::min(1.0, (t - v.vibratoDelay) / 0.15);
            semis += depth * v.vibrato / 100.0 * std::sin(2 * kPi * v.vibratoRate * t);
        }
        const double f = freq * std::pow(2.0, semis / 12.0);
        double s;
        if (v.wave == Wave::Fm) {
            // The modulation depth fades with time, so a note starts bright and settles towards a
            // plain sine.
            double index = v.fmIndex * std::exp(-t / std::max(v.fmDecay, 1e-3));
            s = std::sin(2 * kPi * phase + index * std::sin(2 * kPi * modPhase));
            phase += f / kRate;
            phase -= std::floor(phase);
            modPhase += f * v.fmRatio / kRate;
            modPhase -= std::floor(modPhase);
            if (v.detune != 0) {
                // Both carriers share one modulator and depth, and halving the sum keeps the level
                // within that of a single carrier.
                s = 0.5 * (s + std::sin(2 * kPi * phase2 + index * std::sin(2 * kPi * modPhase)));
                phase2 += f * detuneRatio / kRate;
                phase2 -= std::floor(phase2);
            }
        } else {
            s = oscillator(phase, tri, f);
            if (v.detune != 0 && v.wave != Wave::Noise) {
                s = 0.5 * (s + oscillator(phase2, tri2, f * detuneRatio));
            }
        }
        if (v.filter != FilterMode::None) {
            // The cutoff is looked up every 32 samples, about 0.7 ms, and the filter is retuned
            // only on a change, which saves a curve lookup and a tan per sample.
            if ((i & 31) == 0) {
                double c = v.cutoff.empty() ? 2000.0 : v.cutoff.at(t, 2000.0);
                if (c != cutoffNow) {
                    svf.tune(c, v.resonance);
                    cutoffNow = c;
                }
            }
            s = svf.run(s, v.filter);
        }
        if (hpA > 0) {
            // A one-pole high-pass: it passes on changes in the input while a constant level
            // decays by hpA each sample.
            hpY = hpA * (hpY + s - hpX);
            hpX = s;
            s = hpY;
        }
        const double e = envelopeAt(v, t, length);
        const float out = static_cast<float>(s * e * amp);
        if (first + i >= 0) mix.add(static_cast<size_t>(first + i), out * gl, out * gr);
    }
}

namespace {

// The drum voices: each a note of a tuned voice.
struct DrumSound {
    Voice voice;
    double freq;
    double length;
};

// Fills `d` for a known kit name and returns false otherwise. Sustain is 0 for all kits, so a hit
// dies away by itself, and the short `length` mainly decides when the release begins.
bool drumSound(const std::string& kit, DrumSound& d) {
    Voice& v = d.voice;
    v.sustain = 0;
    v.attack = 0.001;
    d.length = 0.01;
    if (kit == "kick") {
        v.wave = Wave::Sine;
        v.decay = 0.16;
        v.release = 0.12;
        // The pitch drops from 22 semitones up, about 178 Hz, to the 50 Hz note by the end of the
        // held part, which gives the kick its thump.
        v.pitch.parse("0:22,0.05:4,0.12:0");
        d.freq = 50;
        d.length = 0.12;
    } else if (kit == "snare") {
        v.wave = Wave::Noise;
        v.filter = FilterMode::BandPass;
        v.cutoff.parse("0:3200,0.1:1800");
        v.resonance = 0.8;
        v.decay = 0.07;
        v.release = 0.12;
        // Noise has no pitch, but renderNote skips any frequency of 0 or less, so the noise kits
        // pass 1.
        d.freq = 1;
    } else if (kit == "hat" || kit == "openhat") {
        v.wave = Wave::Noise;
        v.filter = FilterMode::HighPass;
        v.cutoff.parse("7500");
        v.decay = kit == "hat" ? 0.025 : 0.12;
        v.release = kit == "hat" ? 0.03 : 0.15;
        d.freq = 1;
    } else if (kit == "shaker") {
        v.wave = Wave::Noise;
        v.filter = FilterMode::BandPass;
        v.cutoff.parse("6500");
        v.resonance = 1.2;
        v.attack = 0.012;
        v.decay = 0.03;
        v.release = 0.04;
        d.freq = 1;
    } else if (kit == "clap") {
        v.wave = Wave::Noise;
        v.filter = FilterMode::BandPass;
        v.cutoff.parse("1400");
        v.resonance = 1.1;
        v.attack = 0.002;
        v.decay = 0.05;
        v.release = 0.12;
        d.freq = 1;
    } else if (kit == "tick") {
        v.wave = Wave::Fm;
        v.fmRatio = 1.48;
        v.fmIndex = 1.2;
        v.fmDecay = 0.01;
        v.decay = 0.025;
        v.release = 0.04;
        d.freq = 1700;
    } else if (kit == "tom" || kit == "bongo") {
        v.wave = Wave::Sine;
        v.decay = kit == "tom" ? 0.12 : 0.07;
        v.release = 0.1;
        v.pitch.parse("0:5,0.06:0");
        d.freq = kit == "tom" ? 150 : 330;
    } else if (kit == "sparkle") {
        v.wave = Wave::Fm;
        v.fmRatio = 3.5;
        v.fmIndex = 1.5;
        v.fmDecay = 0.08;
        v.attack = 0.003;
        v.decay = 0.15;
        v.release = 0.3;
        d.freq = noteFrequency("E7");
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool isDrum(const std::string& kit) {
    // Builds and discards a voice so that the accepted names are kept in drumSound alone.
    DrumSound d;
    return drumSound(kit, d);
}

bool renderDrum(const std::string& kit, double start, double velocity, double gain, double pan,
                uint32_t seed, Mix& mix) {
    DrumSound d;
    // An unknown name returns before anything is mixed.
    if (!drumSound(kit, d)) return false;
    d.voice.gain = gain;
    d.voice.pan = pan;
    d.voice.seed = seed;
    if (kit == "clap") {
        // A clap is a few quick bursts and a tail.
        Voice burst = d.voice;
        burst.decay = 0.006;
        burst.release = 0.01;
        // Bursts start at 0, 11 and 22 ms and last 14 ms each, so they overlap slightly before the
        // tail at 33 ms. The seed offset gives each burst different noise.
        for (int i = 0; i < 3; ++i) {
            burst.seed = seed + 17u * static_cast<uint32_t>(i);
            renderNote(burst, start + 0.011 * i, 0.004, d.freq, velocity * 0.8, mix);
        }
        renderNote(d.voice, start + 0.033, d.length, d.freq, velocity, mix);
        return true;
    }
    renderNote(d.voice, start, d.length, d.freq, velocity, mix);
    if (kit == "snare") {
        // The snare adds a short sine falling from about 226 Hz to 190 Hz under the noise, to give
        // it body.
        Voice body;
        body.wave = Wave::Sine;
        body.attack = 0.001;
        body.sustain = 0;
        body.decay = 0.05;
        body.release = 0.05;
        body.gain = gain * 0.7;
        body.pan = pan;
        body.pitch.parse("0:3,0.03:0");
        renderNote(body, start, 0.02, 190, velocity, mix);
    }
    return true;
}

// ---- Effects over a whole buffer --------------------------------------------------------------

namespace {

// Runs `step(in) -> out` over one channel; for a loop the buffer is walked twice so the
// effect's state at the end flows into the start.
template <typename Step>
void runChannel(Samples& s, bool wrap, Step&& step) {
    const size_t n = s.size();
    if (n == 0) return;
    if (!wrap) {
        for (size_t i = 0; i < n; ++i) s[i] = step(s[i]);
        return;
    }
    // The first lap starts from silence and only fills the step's delay lines; the second starts
    // with that state, and its output is kept. `step` must therefore carry its state between
    // calls.
    Samples dry = s;
    for (size_t k = 0; k < 2 * n; ++k) {
        size_t i = k % n;
        float out = step(dry[i]);
        if (k >= n) s[i] = out;
    }
}

struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
    float run(float in, float feedback, float damp) {
        float out = line[pos];
        // A low-pass inside the feedback path: the higher `damp` is, the faster the high
        // frequencies die with each pass. `line` must not be empty, since it is read before the
        // position is checked.
        store = out * (1 - damp) + store * damp;
        line[pos] = in + store * feedback;
        if (++pos == line.size()) pos = 0;
        return out;
    }
};

struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
    float run(float in) {
        float b = line[pos];
        // Smears each pulse into a series of fading ones, which thickens the combs' separate
        // repeats into a tail.
        float out = b - in;
        line[pos] = in + b * 0.5f;
        if (++pos == line.size()) pos = 0;
        return out;
    }
};

}  // namespace

void applyEcho(Mix& mix, double delay, double feedback, double level) {
    // At least one sample, since an empty delay line could not be read.
    const size_t d = static_cast<size_t>(std::max(1.0, delay * kRate));
    auto one = [&](Samples& s, size_t offset) {
        std::vector<float> line(d + offset, 0.0f);
        size_t pos = 0;
        const float fb = static_cast<float>(feedback), lv = static_cast<float>(level);
        runChannel(s, mix.wrap, [&](float in) {
            float out = line[pos];
            // The line stores the input plus the fed-back repeat: with level 0.4 and feedback 0.5
            // the repeats come out at 0.4, 0.2, 0.1. Feedback must stay below 1 for them to fade.
            line[pos] = in + out * fb;
            if (++pos == line.size()) pos = 0;
            return in + out * lv;
        });
    };
    one(mix.left, 0);
    // The right channel's repeats come a little later, which widens them.
    if (mix.stereo()) one(mix.right, static_cast<size_t>(0.011 * kRate));
}

void applyReverb(Mix& mix, double size, double level, double damping) {
    static const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpasses[] = {556, 441, 341, 225};
    // Maps the room size to 0.7..0.98, below 1 so that the tail always decays.
    const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(size, 0.0, 1.0));
    const float damp = static_cast<float>(std::clamp(damping, 0.0, 0.95));
    const float wet = static_cast<float>(level);
    auto one = [&](Samples& s, int spread) {
        std::vector<Comb> cs;
        for (int c : combs) cs.push_back({std::vector<float>(static_cast<size_t>(c + spread), 0.0f)});
        std::vector<Allpass> as;
        for (int a : allpasses) as.push_back({std::vector<float>(static_cast<size_t>(a + spread), 0.0f)});
        runChannel(s, mix.wrap, [&](float in) {
            // Eight combs with strong feedback add up to a large sum, so the input is scaled down
            // first. The combs run side by side on the same input, and the allpasses then run one
            // after another.
            float x = in * 0.03f, acc = 0;
            for (Comb& c : cs) acc += c.run(x, feedback, damp);
            for (Allpass& a : as) acc = a.run(acc);
            return in + acc * wet;
        });
    };
    one(mix.left, 0);
    if (mix.stereo()) one(mix.right, 23);
}

double finish(Mix& mix, double peakDb, bool fadeEnds) {
    float peak = 0;
    for (float x : mix.left) peak = std::max(peak, std::fabs(x));
    for (float x : mix.right) peak = std::max(peak, std::fabs(x));
    // A silent mix is left as it is, which also avoids dividing by zero below.
    if (peak <= 0) return 0;
    // One gain serves both channels, so the stereo balance is kept. A target of -6 dB is about
    // 0.5, so a peak of 2 gives a gain of about 0.25.
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    auto scale = [&](Samples& s) {
        for (float& x : s) x = static_cast<float>(x * gain);
        if (!fadeEnds || s.empty()) return;
        // The fades take about 1 ms in and 20 ms out, each at most a quarter of the sound so that
        // they never overlap. The outermost samples become exactly 0. A loop must pass fadeEnds as
        // false, or the level would dip at its seam.
        size_t in = std::min<size_t>(s.size() / 4, 44), out = std::min<size_t>(s.size() / 4, kRate / 50);
        for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
        for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
    };
    scale(mix.left);
    scale(mix.right);
    return gain;
}

}  // namespace sound
