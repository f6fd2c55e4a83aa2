// tivra-autoplay: plays every shipped level many times on the real game screen, headless, with
// a bot that plays as a casual player does, on all the cores it may use, and writes the
// difficulty report: win rate, moves left on wins, stars, shuffles and dead boards per level.
//
//   tivra-autoplay [--plays N] [--levels A-B] [--jobs N] [--seed-base B] [--assets DIR]
//                  [--moves N] [--json FILE] [--markdown FILE] [--svg FILE]
//                  [--each FILE] [--write-scores FILE] [--check]
//
// --plays      plays per level (100); play k of a level uses seed B + k
// --levels     the levels to play, one number or a range (all)
// --jobs       worker processes (the cores this process may run on)
// --assets     a content folder searched before the built content and assets/
// --moves      play every level with this move limit instead of its own: the moves its wins use
//              then show which limit would give which win rate
// --each       writes every play's result to FILE, one JSON line each
// --write-scores  writes config/LevelScore.csv (levels 1 to 133) from the scores of the wins
// --check      exit status 1 when a level breaks a rule of the curve
//
// A progress bar with an estimate of the time left goes to standard error; the findings and a
// line per level to standard output.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/ContentPaths.h"
#include "tools/autoplay/DifficultyReport.h"
#include "tools/autoplay/LevelCatalog.h"
#include "tools/autoplay/Progress.h"
#include "tools/autoplay/WorkerPool.h"

using namespace autoplay;

namespace {

struct Options {
    int plays = 100;
    int first = 1, last = 0;
    int jobs = 0;
    long seedBase = 0;
    int moves = 0;
    std::string assets, json, markdown, svg, scores, each;
    bool check = false;
};

constexpr const char* kUsage =
    "usage: tivra-autoplay [--plays N] [--levels A-B] [--jobs N] [--seed-base B] [--assets DIR] [--moves N]\n"
    "                      [--json FILE] [--markdown FILE] [--svg FILE] [--each FILE] [--write-scores FILE] [--check]\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "tivra-autoplay: %s\n%s", why.c_str(), kUsage);
    return 2;
}

bool parseInt(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return *text && end && *end == 0;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) std::fprintf(stderr, "tivra-autoplay: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long n = 0;
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--plays") {
            if (!(v = value()) || !parseInt(v, n) || n < 1) return usage("--plays needs a number above 0");
            o.plays = static_cast<int>(n);
        } else if (a == "--levels" || a == "--level") {
            if (!(v = value())) return usage("--levels needs A or A-B");
            const std::string text = v;
            const size_t dash = text.find('-');
            long from = 0, to = 0;
            if (!parseInt(text.substr(0, dash).c_str(), from) ||
                (dash != std::string::npos && !parseInt(text.substr(dash + 1).c_str(), to)) || from < 1)
                return usage("--levels needs A or A-B");
            o.first = static_cast<int>(from);
            o.last = static_cast<int>(dash == std::string::npos ? from : to);
        } else if (a == "--jobs") {
            if (!(v = value()) || !parseInt(v, n) || n < 1) return usage("--jobs needs a number above 0");
            o.jobs = static_cast<int>(n);
        } else if (a == "--seed-base") {
            if (!(v = value()) || !parseInt(v, n)) return usage("--seed-base needs a number");
            o.seedBase = n;
        } else if (a == "--moves") {
            if (!(v = value()) || !parseInt(v, n) || n < 1) return usage("--moves needs a number above 0");
            o.moves = static_cast<int>(n);
        } else if (a == "--assets" && (v = value())) {
            o.assets = v;
        } else if (a == "--json" && (v = value())) {
            o.json = v;
        } else if (a == "--markdown" && (v = value())) {
            o.markdown = v;
        } else if (a == "--svg" && (v = value())) {
            o.svg = v;
        } else if (a == "--each" && (v = value())) {
            o.each = v;
        } else if (a == "--write-scores" && (v = value())) {
            o.scores = v;
        } else if (a == "--check") {
            o.check = true;
        } else {
            return usage("unknown or incomplete argument " + a);
        }
    }

    std::vector<std::string> folders;
    if (!o.assets.empty()) folders.push_back(o.assets);
    for (const std::string& p : common::builtContentPaths()) folders.push_back(p);
    LevelCatalog catalog(folders);
    if (catalog.count() < 1) return usage("no package header (configMaps/PackageHeader.json) in the content folders");
    if (o.last == 0 || o.last > catalog.count()) o.last = catalog.count();
    if (o.first > o.last) return usage("no such levels");

    std::vector<PlayJob> jobs;
    // Levels interleaved, so that the estimate of the time left is fair from the start.
    for (int k = 1; k <= o.plays; ++k)
        for (int level = o.first; level <= o.last; ++level) jobs.push_back({level, o.seedBase + k});
    const int workers = o.jobs > 0 ? o.jobs : WorkerPool::defaultWorkers();

    DifficultyReport report(catalog);
    Progress progress(jobs.size(), "plays");
    std::ofstream each;
    if (!o.each.empty()) each.open(o.each, std::ios::binary | std::ios::trunc);
    WorkerPool pool(PlayerOptions{o.assets, o.moves}, workers);
    const bool ran = pool.run(jobs, [&](const PlayResult& r, size_t done) {
        report.add(r);
        if (each.is_open()) each << resultToJson(r) << '\n';
        progress.update(done);
    });
    progress.finish();
    if (!ran) return 2;

    for (const auto& [level, s] : report.levels()) {
        std::printf("level %3d  moves %2d  won %3d %%  moves left %4.1f  shuffles %.2f%s%s\n", level, s.info.moves,
                    static_cast<int>(s.winRate() * 100 + 0.5), s.medianLeft(), s.plays ? double(s.shuffles) / s.plays : 0.0,
                    s.info.boss > 0 ? "  boss" : "", s.info.lesson ? "  lesson" : "");
    }
    const std::vector<CurveFinding> findings = report.check();
    for (const CurveFinding& f : findings) std::printf("finding: %s\n", f.text.c_str());
    const double seconds = progress.elapsed();
    bool wrote = true;
    if (!o.json.empty()) wrote &= writeFile(o.json, report.json(o.plays, seconds));
    if (!o.markdown.empty()) wrote &= writeFile(o.markdown, report.markdown(o.plays, seconds, workers));
    if (!o.svg.empty()) wrote &= writeFile(o.svg, report.svg());
    if (!o.scores.empty()) wrote &= writeFile(o.scores, report.levelScoreCsv(133));
    if (!wrote) return 2;
    return o.check && !findings.empty() ? 1 : 0;
}
