/*
 * Reads the sound book line by line into recipes, stopping at the first bad line. A line is cut at
 * its comment and split into words; an unindented line opens an entry, and an indented one is
 * parsed as a layer or part of the entry still open. Layers and parts share one parser for voice
 * keys, which reports a bad value through `error`, so that string must be empty before a layer or
 * part is parsed. Once the lines are read, a last pass rejects sounds left without content.
 */
#include "tools/sound/Recipes.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace sound {

namespace {

// Splits a line into words; a double-quoted run (also after "key=") is one word.
std::vector<std::string> words(const std::string& line) {
    // `any` records that a word has begun even if it holds no characters, so "" yields an empty
    // word. The quotes themselves are dropped: notes="C4 E4" gate=1 becomes the two words notes=C4
    // E4 and gate=1. An unclosed quote runs to the end of the line.
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// The whole text must be a number: "1.5" passes, "1.5x" and "" do not. `out` is written even on
// failure, so callers must go by the result.
bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == 0;
}

bool yes(const std::string& text) { return text == "yes" || text == "1" || text == "true"; }

// The voice keys shared by effect layers and music parts; true when `key` is one of them.
bool voiceKey(Voice& v, const std::string& key, const std::string& value, std::string& error) {
    // True means the key was recognised, not that its value was good. A bad value also returns
    // true and sets `error`, so callers have to test both; false leaves the key for the caller to
    // try as one of its own.
    static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine}, {"tri", Wave::Triangle},
                                                      {"square", Wave::Square}, {"saw", Wave::Saw},
                                                      {"noise", Wave::Noise}, {"fm", Wave::Fm}};
    static const std::map<std::string, FilterMode> filters = {
        {"none", FilterMode::None}, {"lp", FilterMode::LowPass}, {"bp", FilterMode::BandPass},
        {"hp", FilterMode::HighPass}};
    // Not static like the tables above: it holds pointers into this call's `v`, which would be
    // wrong for the next voice.
    std::map<std::string, double*> numbers = {
        {"attack", &v.attack},     {"decay", &v.decay},       {"sustain", &v.sustain},
        {"release", &v.release},   {"gain", &v.gain},         {"vib", &v.vibrato},
        {"vibrate", &v.vibratoRate}, {"vibdelay", &v.vibratoDelay}, {"detune", &v.detune},
        {"fmratio", &v.fmRatio},   {"fmindex", &v.fmIndex},   {"fmdecay", &v.fmDecay},
        {"bright", &v.brightness}, {"q", &v.resonance},       {"hp", &v.highPass},
        {"pan", &v.pan}};
    if (key == "wave") {
        auto it = waves.find(value);
        if (it == waves.end()) {
            error = "unknown wave '" + value + "'";
            return true;
        }
        v.wave = it->second;
        return true;
    }
    if (key == "filter") {
        auto it = filters.find(value);
        if (it == filters.end()) {
            error = "unknown filter '" + value + "'";
            return true;
        }
        v.filter = it->second;
        return true;
    }
    if (key == "pitch" || key == "cut") {
        Curve& c = key == "pitch" ? v.pitch : v.cutoff;
        if (!c.parse(value)) error = "bad curve '" + value + "'";
        // A cutoff implies a low-pass filter if none is chosen yet. A filter= later on the line
        // still replaces it, so cut= and filter=bp work in either order.
        if (key == "cut" && v.filter == FilterMode::None) v.filter = FilterMode::LowPass;
        return true;
    }
    if (key == "seed") {
        double s = 0;
        if (!number(value, s)) error = "bad seed '" + value + "'";
        v.seed = static_cast<uint32_t>(s);
        return true;
    }
    auto it = numbers.find(key);
    if (it == numbers.end()) return false;
    if (!number(value, *it->second)) error = "bad number '" + value + "' for " + key;
    return true;
}

// Splits "key=value"; false when there is no '='.
bool keyValue(const std::string& word, std::string& key, std::string& value) {
    // The split is at the first '=', so a value may contain more of them. A word that starts with
    // '=' has no key and is refused.
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

// Turns "0-3,8-11" into {0,3} and {8,11}; a single bar such as "5" becomes {5,5}. Ranges are
// appended to `out`. A leading minus reads as a dash with nothing before it, so "-3" fails.
bool parseBars(const std::string& text, std::vector<std::pair<int, int>>& out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        size_t dash = part.find('-');
        double a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!number(part, a)) return false;
            b = a;
        } else if (!number(part.substr(0, dash), a) || !number(part.substr(dash + 1), b)) {
            return false;
        }
        out.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    return !out.empty();
}

// Words 0 and 1 are the entry's kind and path, which readBook has already stored, so the keys
// start at word 2.
bool soundHeader(Recipe& r, const std::vector<std::string>& w, std::string& error) {
    for (size_t i = 2; i < w.size(); ++i) {
        std::string key, value;
        if (!keyValue(w[i], key, value)) {
            error = "expected key=value, got '" + w[i] + "'";
            return false;
        }
        double x = 0;
        // Parsed once for the numeric keys further down. list, loop and echo are handled before
        // `isNumber` is consulted, because their values need not be numbers.
        bool isNumber = number(value, x);
        if (key == "list") {
            r.list = value;
            continue;
        }
        if (key == "loop") {
            r.loop = yes(value);
            continue;
        }
        if (key == "echo") {
            // delay,feedback,level
            std::stringstream in(value);
            // A missing field stays empty and number() refuses it, so "0.2,0.3" is an error rather
            // than an echo with a default level.
            std::string a, b, c;
            std::getline(in, a, ',');
            std::getline(in, b, ',');
            std::getline(in, c, ',');
            if (!number(a, r.echoDelay) || !number(b, r.echoFeedback) || !number(c, r.echoLevel)) {
                error = "echo is delay,feedback,level";
                return false;
            }
            continue;
        }
        std::map<std::string, double*> numbers = {
            {"peak", &r.peakDb}, {"reverb", &r.reverb}, {"room", &r.room},   {"damp", &r.damping},
            {"length", &r.length}, {"tail", &r.tail},  {"bpm", &r.bpm},     {"swing", &r.swing}};
        auto it = numbers.find(key);
        if (it != numbers.end() && isNumber) {
            *it->second = x;
            continue;
        }
        // Fractions are cut off, so bars=4.7 gives 4. A value below 1 falls through to the error,
        // which keeps both counts at one or more.
        if ((key == "bars" || key == "beats") && isNumber && x >= 1) {
            (key == "bars" ? r.bars : r.beats) = static_cast<int>(x);
            continue;
        }
        error = "bad or unknown key '" + w[i] + "'";
        return false;
    }
    return true;
}

// Builds the layer in a local and adds it to the recipe once the whole line has been accepted, so
// a rejected line adds nothing.
bool effectLayer(Recipe& r, const std::vector<std::string>& w, uint32_t seed, std::string& error) {
    Layer layer;
    layer.voice.seed = seed;
    if (w[0] == "noise") layer.voice.wave = Wave::Noise;
    // A line without note= or notes= still gets one frequency, and so one note.
    layer.freqs.push_back(w[0] == "noise" ? 1.0 : noteFrequency("C5"));
    for (size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        if (!keyValue(w[i], key, value)) {
            error = "expected key=value, got '" + w[i] + "'";
            return false;
        }
        double x = 0;
        if (voiceKey(layer.voice, key, value, error)) {
            if (!error.empty()) return false;
        } else if (key == "note" || key == "notes") {
            // The given notes replace the starting frequency instead of joining it.
            layer.freqs.clear();
            std::stringstream in(value);
            std::string n;
            while (std::getline(in, n, ',')) {
                double f = noteFrequency(n);
                if (f <= 0) {
                    error = "bad note '" + n + "'";
                    return false;
                }
                layer.freqs.push_back(f);
            }
        } else if (key == "at" && number(value, x)) {
            // The conditions test key and value together, so a known key with an unusable value,
            // such as len=0, ends in the final else and is reported there.
            layer.at = x;
        } else if (key == "len" && number(value, x) && x > 0) {
            layer.length = x;
        } else if (key == "step" && number(value, x)) {
            layer.step = x;
        } else if (key == "vel" && number(value, x)) {
            layer.velocity = x;
        } else if (key == "velstep" && number(value, x)) {
            layer.velocityStep = x;
        } else {
            error = "bad or unknown key '" + w[i] + "'";
            return false;
        }
    }
    // Checked after the loop so that the order of keys does not matter, and on the wave rather
    // than the first word, so a tone with wave=noise is held to it too. cut= alone is enough,
    // since voiceKey then picks low-pass.
    if (layer.voice.filter == FilterMode::None && layer.voice.wave == Wave::Noise) {
        error = "a noise layer needs a filter (filter= and cut=)";
        return false;
    }
    r.layers.push_back(layer);
    return true;
}

bool musicPart(Recipe& r, const std::vector<std::string>& w, uint32_t seed, int line, std::string& error) {
    // Each word is one bar and may hold several chords: "C,G Am" gives a bar of two chords and a
    // bar of one. Further chords lines extend the same progression.
    if (w[0] == "chords") {
        for (size_t i = 1; i < w.size(); ++i) {
            std::vector<Chord> bar;
            std::stringstream in(w[i]);
            std::string c;
            while (std::getline(in, c, ',')) {
                Chord chord;
                if (!parseChord(c, chord)) {
                    error = "bad chord '" + c + "'";
                    return false;
                }
                bar.push_back(chord);
            }
            r.chords.push_back(bar);
        }
        return true;
    }
    Part p;
    p.kind = w[0];
    p.line = line;
    p.voice.seed = seed;
    // Set before the keys are read so that res= can override it. Tones and leads keep the default
    // of 8 from Part.
    if (p.kind == "drum") p.resolution = 16;
    if (p.kind == "pad") p.resolution = 1;
    for (size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        if (!keyValue(w[i], key, value)) {
            error = "expected key=value, got '" + w[i] + "'";
            return false;
        }
        double x = 0;
        if (voiceKey(p.voice, key, value, error)) {
            if (!error.empty()) return false;
        } else if (key == "pattern" || key == "notes") {
            // Notes are words; a pattern is one character a step. '|' marks bars for the eye.
            p.steps.clear();
            // The value is split a second time, because the first split dropped the quotes but
            // kept the spaces inside them. "C4 - | E4 ." gives four steps: C4, -, E4 and the dot.
            if (key == "notes") {
                for (const std::string& t : words(value)) {
                    if (t == "|") continue;
                    if (t != "-" && t != "." && noteNumber(t) < 0) {
                        error = "bad note '" + t + "'";
                        return false;
                    }
                    p.steps.push_back(t);
                }
            } else {
                // "x..x|x..." gives eight one-character steps; bars and spaces take no time.
                for (char c : value) {
                    if (c == '|' || c == ' ') continue;
                    p.steps.emplace_back(1, c);
                }
            }
        } else if (key == "res" && number(value, x) && x >= 1) {
            p.resolution = static_cast<int>(x);
        } else if (key == "oct" && number(value, x)) {
            p.octave = static_cast<int>(x);
        } else if (key == "gate" && number(value, x)) {
            p.gate = x;
        } else if (key == "vel" && number(value, x)) {
            p.velocity = x;
        } else if (key == "kit") {
            if (!isDrum(value)) {
                error = "unknown drum '" + value + "'";
                return false;
            }
            p.kit = value;
        } else if (key == "bars") {
            if (!parseBars(value, p.bars)) {
                error = "bars is like 0-3,8-11";
                return false;
            }
        } else {
            error = "bad or unknown key '" + w[i] + "'";
            return false;
        }
    }
    // The kind is checked after the keys, so a bad key on a line of unknown kind is reported
    // first.
    if (p.kind != "pad" && p.kind != "tones" && p.kind != "lead" && p.kind != "drum") {
        error = "unknown part '" + p.kind + "'";
        return false;
    }
    if (p.kind == "drum" && p.kit.empty()) {
        error = "a drum part needs kit=";
        return false;
    }
    if (p.steps.empty() && p.kind != "pad") {
        error = "a part needs pattern= or notes=";
        return false;
    }
    // A pad without steps gets a single one, which at its default resolution of 1 is one step a
    // bar.
    if (p.steps.empty()) p.steps.push_back("x");
    r.parts.push_back(p);
    return true;
}

}  // namespace

// 32-bit FNV-1a. Unlike std::hash its result is fixed, so the same path gives the same seeds on
// any build; changing a constant would change the default seeds throughout the book. Overflow
// wraps, as unsigned arithmetic defines.
uint32_t hashText(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Reads a letter and its accidentals as the root, and looks up whatever is left as the quality.
// "F#m" splits into F# and "m", "Bb" into Bb and "", a major triad. The quality must match a table
// entry exactly, and `chord` is untouched on failure.
bool parseChord(const std::string& text, Chord& chord) {
    if (text.empty()) return false;
    size_t i = 1;
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) ++i;
    int root = noteNumber(text.substr(0, i) + "4");
    if (root < 0) return false;
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},   {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},     {"dim", {0, 3, 6}},     {"aug", {0, 4, 8}},
        {"add9", {0, 4, 7, 14}}, {"6", {0, 4, 7, 9}}};
    auto it = qualities.find(text.substr(i));
    if (it == qualities.end()) return false;
    chord.root = root;
    chord.intervals = it->second;
    return true;
}

// Entries are appended to `book`, which is not cleared first. After a failure it still holds what
// was read before the bad line, so the result must be checked before using it.
bool readBook(const std::string& path, Book& book, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string line;
    int number = 0;
    // Points into book.sounds, whose elements may move when it grows. It is therefore cleared at
    // each unindented line and set again right after a sound is added.
    Recipe* current = nullptr;
    auto fail = [&](const std::string& what) {
        // The message is built in full before it is assigned, so passing `error` itself as `what`
        // works.
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // '#' begins a comment at the start of a line or after a space; F#5 is a note.
        size_t hash = line.find('#');
        // Skips a '#' that follows a non-space, so "notes=F#5 # high" is cut at the second one.
        // With none left, `hash` is npos and substr keeps the whole line.
        while (hash != std::string::npos && hash > 0 && !std::isspace(static_cast<unsigned char>(line[hash - 1]))) {
            hash = line.find('#', hash + 1);
        }
        std::string text = line.substr(0, hash);
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        // A line with words has at least one character, so line[0] exists here.
        const bool indented = std::isspace(static_cast<unsigned char>(line[0]));
        if (!indented) {
            // Closes the open entry even for a list line, so an indented line after a list is an
            // error.
            current = nullptr;
            if (w[0] == "list" && w.size() == 3) {
                book.lists.push_back({w[1], w[2]});
                continue;
            }
            if ((w[0] == "effect" || w[0] == "music") && w.size() >= 2) {
                book.sounds.emplace_back();
                current = &book.sounds.back();
                current->path = w[1];
                current->music = w[0] == "music";
                current->line = number;
                if (!soundHeader(*current, w, error)) return fail(error);
                continue;
            }
            return fail("expected list, effect or music");
        }
        if (!current) return fail("an indented line outside an effect or music");
        // The line number gives layers of one sound different seeds. It also means that adding or
        // removing a line above changes the default seed; seed= on the line pins it.
        const uint32_t seed = hashText(current->path) + static_cast<uint32_t>(number) * 7919u;
        // The parsers take a non-empty `error` after voiceKey as a failure, so text left by the
        // caller would make them reject a good line.
        error.clear();
        if (!current->music) {
            if (w[0] != "tone" && w[0] != "noise") return fail("an effect has tone or noise layers");
            if (!effectLayer(*current, w, seed, error)) return fail(error);
        } else if (!musicPart(*current, w, seed, number, error)) {
            return fail(error);
        }
    }
    // This has to wait for the end, since layers and parts arrive after their header. It reports
    // r.line, the header's line, because `number` now stands at the end of the file.
    for (const Recipe& r : book.sounds) {
        if (!r.music && r.layers.empty()) {
            error = path + ":" + std::to_string(r.line) + ": " + r.path + " has no layers";
            return false;
        }
        if (r.music && (r.parts.empty() || r.chords.empty())) {
            error = path + ":" + std::to_string(r.line) + ": " + r.path + " needs chords and parts";
            return false;
        }
    }
    return true;
}

}  // namespace sound
