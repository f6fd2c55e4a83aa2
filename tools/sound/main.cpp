// tivra-sound: synthesises every sound of the game from the sound book (assets/sounds.txt)
// and writes them as MP3 files, with the preload lists, into the content folder.
//
//   tivra-sound --book assets/sounds.txt --out build/content [--jobs N] [--only PATH]...
//
// --only renders just the named sounds (for trying a recipe); lists are written only on a
// full run. Prints one line a sound with its length, peak and loudness.
#include "tools/sound/Mp3.h"
#include "tools/sound/Recipes.h"
#include "tools/sound/Render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Returns the exit status as well as printing, so a bad command line can end with return usage().
// Status 2 keeps it apart from 1, which main gives for failed work.
int usage() {
    std::fprintf(stderr, "usage: tivra-sound --book FILE --out DIR [--jobs N] [--only PATH]...\n");
    return 2;
}

// Without a slash the path is already a bare name and comes back whole; "ui/click.mp3" gives
// "click.mp3".
std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Full scale 1.0 is 0 dB and 0.5 is about -6.0 dB. Silence has no logarithm, so it prints as -999
// instead of minus infinity.
double decibels(double x) { return x > 0 ? 20 * std::log10(x) : -999; }

}  // namespace

int main(int argc, char** argv) {
    std::string bookPath, out;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    // Sixteen cores still give 4 workers; --jobs replaces this default and has no upper bound.
    unsigned jobs = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so an option in last place is a usage error. This check also
        // keeps every argv[++i] below inside the array.
        if (i + 1 >= argc) return usage();
        if (a == "--book") bookPath = argv[++i];
        else if (a == "--out") out = argv[++i];
        else if (a == "--jobs") jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--only") only.insert(argv[++i]);
        else return usage();
    }
    if (bookPath.empty() || out.empty()) return usage();

    sound::Book book;
    std::string error;
    if (!sound::readBook(bookPath, book, error)) {
        std::fprintf(stderr, "tivra-sound: %s\n", error.c_str());
        return 1;
    }
    // These point into book.sounds, so the book must not change until the workers have joined.
    std::vector<const sound::Recipe*> todo;
    for (const sound::Recipe& r : book.sounds) {
        if (only.empty() || only.count(r.path)) todo.push_back(&r);
    }
    if (!only.empty() && todo.size() != only.size()) {
        std::fprintf(stderr, "tivra-sound: some --only names are not in the book\n");
        return 1;
    }
    // The longest first, so that the workers finish together.
    std::stable_sort(todo.begin(), todo.end(), [](const sound::Recipe* a, const sound::Recipe* b) {
        // Only the music flag is compared, not a length; the stable sort keeps book order within
        // music and within the rest.
        return a->music && !b->music;
    });

    const auto started = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex printing;
    auto work = [&]() {
        // next++ hands each index to exactly one worker, and a worker stops at the first index
        // past the end.
        for (size_t i = next++; i < todo.size(); i = next++) {
            const sound::Recipe& r = *todo[i];
            sound::Mix mix = sound::render(r);
            std::string why;
            std::vector<unsigned char> bytes = sound::encodeMp3(mix, why);
            // Empty bytes mean the encoding failed, and then nothing is written.
            bool ok = !bytes.empty() && sound::writeFileAtomically(out + "/" + r.path, bytes);
            double peak = 0, sum = 0;
            // Peak and loudness are taken from the left channel alone.
            for (float x : mix.left) {
                peak = std::max(peak, static_cast<double>(std::fabs(x)));
                sum += static_cast<double>(x) * x;
            }
            // The lower bound of 1 avoids dividing by zero for an empty mix. Samples 0.5 and -0.5
            // give sqrt(0.5 / 2) = 0.5, or -6.0 dB.
            const double rms = std::sqrt(sum / std::max<size_t>(1, mix.frames()));
            // Taken only after rendering, encoding and writing, so workers wait for each other
            // just to print.
            std::lock_guard<std::mutex> lock(printing);
            if (!ok) {
                std::fprintf(stderr, "tivra-sound: %s: cannot write %s\n", r.path.c_str(), why.c_str());
                failed = true;
                // One failed sound does not stop the others; the loop goes on to the next index.
                continue;
            }
            std::printf("%-44s %6.2f s  peak %5.1f dB  rms %5.1f dB  %7zu bytes\n", r.path.c_str(),
                        static_cast<double>(mix.frames()) / sound::kRate, decibels(peak), decibels(rms),
                        bytes.size());
        }
    };
    std::vector<std::thread> workers;
    // Each thread gets a copy of the closure, but its captures are references, so all share next,
    // failed and printing. They must be joined before main leaves.
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    // Leaving here keeps the lists from being rewritten after an incomplete run.
    if (failed) return 1;

    if (only.empty()) {
        for (const sound::ListFile& list : book.lists) {
            std::string text;
            for (const sound::Recipe& r : book.sounds) {
                if (r.list == list.group) text += baseName(r.path) + "\n";
            }
            if (!sound::writeFileAtomically(out + "/" + list.path, {text.begin(), text.end()})) {
                std::fprintf(stderr, "tivra-sound: cannot write %s\n", list.path.c_str());
                return 1;
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("tivra-sound: %zu sounds in %.2f s\n", todo.size(), seconds);
    return 0;
}
