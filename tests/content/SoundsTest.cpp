// The game's sounds: every sound the game plays is in the sound book (assets/sounds.txt) and
// was synthesised into the content folder as an MP3 that decodes, lasts as long as its kind
// should, is neither silent nor clipping, and music loops play on through their loop point.
// The preload lists name only effects that are there.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Parses the recipe book, decodes the built MP3s with libmpg123 and compares the two with the
// names the sources use. Each test starts from a freshly parsed book held by its fixture. decode()
// turns a file into one averaged signal with peak and RMS figures; the length and level test
// judges those, and startPitch() reads the signal for the combo scale. The book and preload tests
// work on names and list files alone. Nothing is written, so the tests can run in any order once
// the library is initialised.
const fs::path kContent = fs::path(TIVRA_BINARY_DIR) / "content";
const fs::path kSource = fs::path(TIVRA_SOURCE_DIR);

struct BookEntry {
    std::string path;
    bool music = false;
    bool loop = false;
    std::string list;
};

// Sounds stay in a vector, duplicates included, so that a path with two recipes can still be
// noticed.
struct Book {
    std::vector<BookEntry> sounds;
    std::map<std::string, std::string> lists;  // list file -> group
};

// An entry starts in the first column with a kind and a path; blank lines, indented lines and
// other kinds are passed over. A book that can't be opened comes back empty.
Book readBook() {
    Book book;
    std::ifstream in(kSource / "assets/sounds.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string kind, path, word;
        // The empty test must come before line[0] is looked at, and the cast is needed because
        // isspace() is undefined for negative char values.
        if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])) || !(w >> kind >> path)) continue;
        if (kind == "list") {
            // Indexing creates the key even when no group word follows, so the list still counts
            // as being in the book.
            w >> book.lists[path];
            continue;
        }
        if (kind != "effect" && kind != "music") continue;
        BookEntry e{path, kind == "music", false, ""};
        // Options may come in any order and unknown words are ignored: "list=abc" stores "abc",
        // the text after the five characters of "list=".
        while (w >> word) {
            if (word == "loop=yes") e.loop = true;
            if (word.rfind("list=", 0) == 0) e.list = word.substr(5);
        }
        book.sounds.push_back(e);
    }
    return book;
}

// A name with "%d" stands for the language index: 0 and 1.
std::vector<std::string> expand(const std::string& name) {
    size_t at = name.find("%d");
    if (at == std::string::npos) return {name};
    // replace() changes its string in place, so each language needs its own copy.
    // "cat_delicious_%d.mp3" gives "cat_delicious_0.mp3" and "cat_delicious_1.mp3".
    std::string a = name, b = name;
    return {a.replace(at, 2, "0"), b.replace(at, 2, "1")};
}

// Measurements of one file, with samples scaled so that full scale is 1.0. They mean something
// only when ok is true.
struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    size_t frames = 0;
    // The peak is taken from each channel before averaging, the RMS from the averaged signal, so
    // one loud channel can't hide in the mean.
    double peak = 0, rms = 0;
    double headRms = 0, tailRms = 0;  // first and last 50 ms
    std::vector<float> mono;          // the channels' mean
    double seconds() const { return rate ? static_cast<double>(frames) / static_cast<double>(rate) : 0; }
};

// Decibels relative to full scale: 0.5 gives about -6. Silence gives -200 instead of minus
// infinity.
double decibels(double x) { return x > 0 ? 20 * std::log10(x) : -200; }

Decoded decode(const fs::path& file) {
    Decoded d;
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return d;
    // Gapless decoding drops the encoder's padding where the file records it; otherwise that
    // padding would add to the length and quieten the edges measured below.
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clearing the format table first leaves 44100 Hz, 16-bit output as the only choice, which the
    // cast to short below relies on.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<float>& mono = d.mono;
    if (mpg123_open(mh, file.c_str()) == MPG123_OK) {
        int enc = 0;
        if (mpg123_getformat(mh, &d.rate, &d.channels, &enc) == MPG123_OK) {
            std::vector<unsigned char> buf(1 << 16);
            size_t got = 0;
            int r;
            do {
                // The samples are handled before the status is tested, so any delivered along with
                // the final status still count.
                r = mpg123_read(mh, buf.data(), buf.size(), &got);
                const auto* s = reinterpret_cast<const short*>(buf.data());
                const size_t n = got / sizeof(short);
                // Steps one frame at a time and stops before an incomplete one: six stereo samples
                // give i = 0, 2 and 4.
                for (size_t i = 0; i + static_cast<size_t>(d.channels) <= n; i += static_cast<size_t>(d.channels)) {
                    float m = 0;
                    for (int c = 0; c < d.channels; ++c) {
                        float x = s[i + static_cast<size_t>(c)] / 32768.0f;
                        d.peak = std::max(d.peak, static_cast<double>(std::fabs(x)));
                        m += x / static_cast<float>(d.channels);
                    }
                    mono.push_back(m);
                }
            } while (r == MPG123_OK || r == MPG123_NEW_FORMAT);
            // Only reaching the end of the stream with samples in hand counts as success; a
            // decoding error midway leaves ok false.
            d.ok = r == MPG123_DONE && !mono.empty();
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    d.frames = mono.size();
    // Root mean square over from up to, but not including, to. An empty range gives 0 instead of
    // dividing by zero.
    auto rms = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += static_cast<double>(mono[i]) * mono[i];
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    };
    // A twentieth of a second is 2205 samples at 44100 Hz. The minimum keeps mono.size() - edge
    // from wrapping below zero for a shorter sound.
    const size_t edge = std::min(mono.size(), static_cast<size_t>(d.rate / 20));
    d.rms = rms(0, mono.size());
    d.headRms = rms(0, edge);
    d.tailRms = rms(mono.size() - edge, mono.size());
    return d;
}

// The pitch in Hz at the start of a sound (10 to 45 ms in), between 200 and 2000 Hz: the lag
// where the samples best match themselves.
double startPitch(const Decoded& d) {
    // At 44100 Hz the window runs from sample 441 to 1984.
    const size_t from = static_cast<size_t>(d.rate / 100), to = static_cast<size_t>(d.rate * 45 / 1000);
    // The spare 400 samples cover the longest lag, 220 at 44100 Hz, so i + lag stays inside the
    // signal. A failed decode has no samples and also leaves here with 0.
    if (d.mono.size() < to + 400) return 0;
    // The first lag that matches nearly as well as the best one, so an octave below never wins.
    std::vector<double> match;
    // Short lags are high pitches: at 44100 Hz the search runs from lag 22 (2000 Hz) to lag 220
    // (200 Hz).
    const size_t low = static_cast<size_t>(d.rate / 2000), high = static_cast<size_t>(d.rate / 200);
    for (size_t lag = low; lag <= high; ++lag) {
        double num = 0, a = 0, b = 0;
        for (size_t i = from; i < to; ++i) {
            num += static_cast<double>(d.mono[i]) * d.mono[i + lag];
            a += static_cast<double>(d.mono[i]) * d.mono[i];
            b += static_cast<double>(d.mono[i + lag]) * d.mono[i + lag];
        }
        // Dividing by the energy of both stretches keeps a fading note from scoring lower just for
        // being quieter later. The tiny constant makes silence score 0, not 0/0.
        match.push_back(num / std::sqrt(a * b + 1e-12));
    }
    const double best = *std::max_element(match.begin(), match.end());
    // C5 repeats about every 84 samples, so lag 168 matches almost as well. Scanning upwards from
    // the shortest lag stops at 84.
    size_t k = 0;
    while (match[k] < 0.9 * best) ++k;
    while (k + 1 < match.size() && match[k + 1] > match[k]) ++k;  // the top of that peak
    // match[0] belongs to lag low, so the index is shifted back. Lag 84 at 44100 Hz reads as 525
    // Hz.
    const size_t bestLag = low + k;
    return bestLag ? static_cast<double>(d.rate) / static_cast<double>(bestLag) : 0;
}

// Every "sounds/....mp3" text in the game's code (comments left out).
std::set<std::string> soundsInSources() {
    std::set<std::string> out;
    // Only a whole literal matches; a name joined together from pieces in the code is not found by
    // this scan.
    const std::regex literal("\"(sounds/[^\"]+\\.mp3)\"");
    for (const char* folder : {"board", "session", "meta", "app", "common", "player", "desktop", "platform"}) {
        const fs::path dir = kSource / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& f : fs::recursive_directory_iterator(dir)) {
            const std::string ext = f.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(f.path());
            std::string text, line;
            while (std::getline(in, line)) text += line.substr(0, line.find("//")) + "\n";
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                for (const std::string& n : expand((*it)[1].str())) out.insert(n);
            }
        }
    }
    return out;
}

class Sounds : public ::testing::Test {
protected:
    // Runs once, ahead of the suite's first test and so before decode() asks for a handle.
    static void SetUpTestSuite() { mpg123_init(); }
    Book book = readBook();
    std::set<std::string> inBook() const {
        std::set<std::string> s;
        for (const BookEntry& e : book.sounds) s.insert(e.path);
        return s;
    }
};

TEST_F(Sounds, EverySoundTheGamePlaysIsInTheBookOnce) {
    // These names are checked even if the source scan doesn't find them; the set merges those
    // found both ways.
    const std::vector<std::string> named = {
        "sounds/SFX/01_FirstComboMatch.mp3", "sounds/SFX/02_SecondComboMatch.mp3",
        "sounds/SFX/03_ThirdComboMatch.mp3", "sounds/SFX/04_FourthComboMatch.mp3",
        "sounds/SFX/05_FifthComboMatch.mp3", "sounds/SFX/06_SixthComboMatch.mp3",
        "sounds/SFX/07_SeventhComboMatch.mp3", "sounds/SFX/08_EighthComboMatch.mp3",
        "sounds/SFX/09_NinthComboMatch.mp3", "sounds/SFX/10_TenthComboMatch.mp3",
        "sounds/SFX/add_moves.mp3", "sounds/SFX/boss-beated.mp3", "sounds/SFX/boss_09-6.mp3",
        "sounds/SFX/boss_ability.mp3", "sounds/SFX/boss_next_time.mp3", "sounds/SFX/boss_trouble.mp3",
        "sounds/SFX/candy_bezier.mp3", "sounds/SFX/cannon_fire.mp3", "sounds/SFX/cat_delicious_%d.mp3",
        "sounds/SFX/cat_game_great_%d.mp3", "sounds/SFX/cat_game_start_%d.mp3",
        "sounds/SFX/cat_game_welcome.mp3", "sounds/SFX/cat_game_well_play_%d.mp3",
        "sounds/SFX/cat_sleep.mp3", "sounds/SFX/cheers.mp3", "sounds/SFX/countdown.mp3",
        "sounds/SFX/crack_jawbreaker.mp3", "sounds/SFX/crash_rope.mp3", "sounds/SFX/delicious.mp3",
        "sounds/SFX/game_great.mp3", "sounds/SFX/game_well_play.mp3", "sounds/SFX/gem_to_candy.mp3",
        "sounds/SFX/ghost_died.mp3", "sounds/SFX/ghost_faint.mp3", "sounds/SFX/ghost_move.mp3",
        "sounds/SFX/gongxiguog_.mp3", "sounds/SFX/hammer_hit.mp3", "sounds/SFX/jiahao_effect.mp3",
        "sounds/SFX/lingt_.mp3", "sounds/SFX/match3.mp3", "sounds/SFX/match4.mp3", "sounds/SFX/match5.mp3",
        "sounds/SFX/match5row.mp3", "sounds/SFX/move_unused.mp3", "sounds/SFX/no_moves.mp3",
        "sounds/SFX/power_consume.mp3", "sounds/SFX/powerup_buy.mp3", "sounds/SFX/qiehuan_effect.mp3",
        "sounds/SFX/rainbow_effect.mp3", "sounds/SFX/reward_time_%d.mp3", "sounds/SFX/shizi_effect.mp3",
        "sounds/SFX/tan.mp3", "sounds/SFX/tile_tap.mp3", "sounds/SFX/unlock_gate.mp3",
        "sounds/Fireworks_01.mp3", "sounds/Wheel_end.mp3", "sounds/Wheel_move.mp3", "sounds/bg_boss.mp3",
        "sounds/bg_game.mp3", "sounds/bg_home.mp3", "sounds/bg_level.mp3", "sounds/bgm_level_lose.mp3",
        "sounds/bgm_level_win.mp3", "sounds/key_earned.mp3", "sounds/main_menu_slide_in.mp3",
        "sounds/main_menu_slide_out.mp3", "sounds/tap.mp3"};
    std::set<std::string> wanted = soundsInSources();
    for (const std::string& n : named) {
        for (const std::string& e : expand(n)) wanted.insert(e);
    }
    const std::set<std::string> have = inBook();
    for (const std::string& w : wanted) EXPECT_TRUE(have.count(w)) << w << " is played but has no recipe";
    // The set drops repeated paths and the vector keeps them, so one path with two recipes gives 1
    // against 2. A recipe that nothing plays passes.
    EXPECT_EQ(have.size(), book.sounds.size()) << "a sound has two recipes";
}

TEST_F(Sounds, EachFileDecodesAtItsLengthAndLevel) {
    // Without this, an unreadable book would let the loop pass having checked nothing.
    ASSERT_FALSE(book.sounds.empty());
    for (const BookEntry& e : book.sounds) {
        SCOPED_TRACE(e.path);
        const Decoded d = decode(kContent / e.path);
        // Stops the whole test at the first file that fails, since its figures would be
        // meaningless; later entries are then not measured.
        ASSERT_TRUE(d.ok) << "missing or not an MP3";
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, e.music ? 2 : 1);
        const double s = d.seconds();
        if (!e.music) {
            EXPECT_GE(s, 0.05);
            EXPECT_LE(s, 1.55);
        } else if (e.loop) {
            EXPECT_GE(s, 20.0);
            EXPECT_LE(s, 40.0);
        } else {
            EXPECT_GE(s, 2.0);
            EXPECT_LE(s, 8.0);
        }
        // -1 dB is about 0.89 of full scale.
        EXPECT_LT(decibels(d.peak), -1.0) << "too close to clipping";
        EXPECT_GT(decibels(d.rms), e.music ? -30.0 : -40.0) << "too quiet";
        EXPECT_LT(decibels(d.rms), -8.0) << "too loud";
        if (e.music && e.loop) {
            // A loop plays on through its loop point: neither end fades to silence.
            EXPECT_GT(decibels(d.headRms), -45.0);
            EXPECT_GT(decibels(d.tailRms), -45.0);
        }
    }
}

TEST_F(Sounds, ComboMatchesClimbTheMajorScale) {
    // Combo n starts on the n-th note of C major from C5: each a whole or half step higher.
    const char* combos[] = {"01_First", "02_Second", "03_Third", "04_Fourth", "05_Fifth",
                            "06_Sixth", "07_Seventh", "08_Eighth", "09_Ninth", "10_Tenth"};
    // Semitones above C5, where 12 is the octave. The tenth combo, 16 steps up, is expected at
    // about 1318.5 Hz.
    const int steps[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    for (int i = 0; i < 10; ++i) {
        const std::string name = std::string("sounds/SFX/") + combos[i] + "ComboMatch.mp3";
        SCOPED_TRACE(name);
        const double hz = startPitch(decode(kContent / name));
        const double expected = 523.25 * std::pow(2.0, steps[i] / 12.0);
        // The error is in semitones, so the tolerance is equally strict at every pitch.
        // Whole-sample lags cost some of it: 1318.5 Hz falls on lag 33, read as 1336 Hz, about
        // 0.23 off. A pitch of 0 gives minus infinity and fails.
        EXPECT_NEAR(12 * std::log2(hz / expected), 0.0, 0.5) << hz << " Hz";
    }
}

TEST_F(Sounds, PreloadListsNameEveryEffectOfTheEffectsFolder) {
    // The preload reads each list's lines and looks each up under sounds/SFX/: lines end with
    // a line break (a last line without one is lost) and count only up to 32 characters.
    const std::vector<std::string> lists = {"sounds/SFX/list.txt", "sounds/list.txt", "sounds/Vocal/list.txt"};
    // Shared by all three lists, so a name repeated in a different list fails as well.
    std::set<std::string> preloaded;
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        EXPECT_TRUE(book.lists.count(list)) << "not in the book";
        // Binary mode keeps line breaks as they are stored, so a carriage return would stay in the
        // name and fail the file lookup.
        std::ifstream in(kContent / list, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        std::stringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::istringstream lines(text);
        std::string name;
        while (std::getline(lines, name)) {
            EXPECT_LE(name.size(), 32u) << name;
            // A blank line fails here too, because the path then names the folder itself.
            EXPECT_TRUE(fs::is_regular_file(kContent / "sounds/SFX" / name)) << name;
            EXPECT_TRUE(preloaded.insert(name).second) << name << " is listed twice";
        }
    }
    for (const BookEntry& e : book.sounds) {
        if (e.path.rfind("sounds/SFX/", 0) == 0) {
            // "sounds/SFX/" is 11 characters long, and the lists hold names without it. Sounds
            // outside that folder need no preloading.
            EXPECT_TRUE(preloaded.count(e.path.substr(11))) << e.path << " is not preloaded";
        }
    }
}

}  // namespace
