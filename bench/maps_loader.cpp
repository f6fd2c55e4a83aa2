// Start-up level loading: MapsLoader reading 2,000 level files from disk into records, against
// RapidJSON alone parsing the same bytes from memory into a document.
//
// The files are written into a temporary folder before the benchmarks run: a 9 by 9 level with
// holes, stones, frozen and paper candies, a ghost, a cannon, ropes, goals and spawn seeds,
// with colours varied per file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "board/MapsLoader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Used for the files written, the count in the package header and the check after loading, so the
// three agree.
constexpr int kLevels = 2000;

// Builds one level as JSON text. The board's structure is the same for every number; the number
// varies the score, moves, boss and goals, and `rng` the colours. The generator is shared between
// calls, so a level's colours depend on the levels made before it.
std::string levelText(int number, engine::Rand48& rng) {
    std::ostringstream out;
    out << "{\n  \"_DataRoot\": {\n";
    // Number 10 gives destScore 3500, moves 28 and boss 1. Only multiples of ten get a boss, the
    // others 0.
    out << "    \"level\": " << number << ",\n    \"destScore\": " << 3000 + 50 * (number % 40)
        << ",\n    \"moves\": " << 18 + number % 15 << ",\n    \"bonus\": 1,\n    \"effect\": 1,\n    \"boss\": "
        << (number % 10 == 0 ? number / 10 : 0) << ",\n    \"maps\": [\n";
    bool first = true;
    for (int iy = 0; iy < 9; ++iy)
        for (int ix = 0; ix < 9; ++ix) {
            // The two bottom corners and the centre cell.
            const bool hole = (iy == 8 && (ix == 0 || ix == 8)) || (iy == 4 && ix == 4);
            int fill = 1, shape = 0, ropeVert = 0, ropeHori = 0;
            // The first matching branch wins, so a cell gets at most one special filling and a
            // hole stays a hole. In row 0 the even columns 0, 2, 4, 6, 8 get shapes 6, 8, 7, 6, 8.
            if (hole) fill = 0;
            else if (iy == 0 && ix % 2 == 0) { fill = 2; shape = 6 + ix % 3; }  // stones
            else if (iy == 1 && ix >= 3 && ix <= 5) shape = 1;                   // frozen candies
            else if (iy == 2 && ix == 7) fill = 4;                               // paper candy
            else if (iy == 6 && ix == 2) fill = 5;                               // ghost
            else if (iy == 7 && ix == 6) { fill = 6; shape = 4; }                // cannon
            else if (iy == 3 && ix == 1) fill = 7;                               // gem
            // Ropes are set apart from the chain above, so they lie over special cells too, such
            // as the gem in row 3.
            if (iy == 3 && !hole) ropeHori = 1;
            if (ix == 5 && iy >= 5 && !hole) ropeVert = 1;
            // Drawn for holes as well: each level takes exactly 81 numbers, so changing the layout
            // above leaves the colours of later levels alone.
            const int color = 1 + static_cast<int>(rng.lrand48() % 6);
            out << (first ? "" : ",\n") << "      {\"ix\": " << ix << ", \"iy\": " << iy << ", \"color\": " << color
                << ", \"fill_type\": " << fill << ", \"shape_type\": " << shape << ", \"rope_vert\": " << ropeVert
                << ", \"rope_hori\": " << ropeHori << "}";
            first = false;
        }
    out << "\n    ],\n    \"dest_candys\": [\n";
    // Three consecutive colours, wrapping after 6: number 5 asks for 15 of colour 6, 20 of colour
    // 1 and 25 of colour 2.
    for (int k = 0; k < 3; ++k)
        out << (k ? ",\n" : "") << "      {\"color\": " << 1 + (number + k) % 6 << ", \"num\": " << 15 + 5 * k << "}";
    out << "\n    ],\n    \"dest_blanks\": [\n      {\"color\": 0, \"num\": 5},\n      {\"color\": 0, \"num\": 0}\n    ],\n";
    out << "    \"extra_falls\": [\n";
    for (int k = 0; k < 6; ++k)
        out << (k ? ",\n" : "") << "      {\"color\": " << k + 1 << ", \"objType\": 1, \"num\": " << 10 + k << "}";
    // The loop leaves no trailing comma, so this last entry brings its own.
    out << ",\n      {\"color\": 0, \"objType\": 7, \"num\": 2}\n    ]\n  }\n}\n";
    return out.str();
}

// The folder of generated levels and the same bytes in memory, made once.
struct Content {
    std::string root;
    std::vector<std::string> texts;
    // Level texts only, without the package header. Both benchmarks report this sum per iteration,
    // which makes their throughputs comparable.
    size_t bytes = 0;

    Content() {
        // mkdtemp writes the final name into this array, so it must be a modifiable buffer and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tivra_bench_maps_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/configMaps");
        // A fixed seed, so every run measures the same bytes.
        engine::Rand48 rng(7);
        for (int n = 1; n <= kLevels; ++n) {
            texts.push_back(levelText(n, rng));
            bytes += texts.back().size();
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the next is begun.
            std::ofstream(root + "/configMaps/Map_" + std::to_string(n) + ".json", std::ios::binary) << texts.back();
        }
        std::ofstream(root + "/configMaps/PackageHeader.json")
            << "{\"_DataRoot\":{\"checksum\":" << kLevels << ",\"versionCode\":1}}";
        engine::FileUtils::getInstance()->setSearchPaths({root});
        engine::setLogLevel(engine::LogPriority::Warn);
    }
    ~Content() { std::filesystem::remove_all(root); }
};

// Built at the first call, which both benchmarks make before their timed loop, and destroyed at
// program exit, when the folder is removed.
Content& content() {
    static Content c;
    return c;
}

void BM_MapsLoader(benchmark::State& state) {
    // Has to come before the loader is used: this call may be what writes the files and sets the
    // search path.
    Content& c = content();
    MapsLoader loader;
    if (!loader.loadPackageHeaderData() || loader.mapCount() != kLevels) {
        state.SkipWithError("package header not read");
        return;
    }
    for (auto _ : state) {
        engine::FileUtils::getInstance()->purgeCachedEntries();  // every path looked up, as at start-up
        loader.loadAllMspJsData();
        benchmark::DoNotOptimize(loader.allBossMapIndexes().size());
    }
    _T_CANDY_MAPS check;
    // Indexes start at 0, so the last one, 1999, must hold level 2000. Checked once after the
    // loop, outside the timing.
    if (loader.loadMapsOfIndex(check, kLevels - 1) != 0 || check.level != kLevels) state.SkipWithError("levels not read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
    state.counters["files"] = kLevels;
}

void BM_RapidJsonAlone(benchmark::State& state) {
    Content& c = content();
    for (auto _ : state) {
        int bosses = 0;
        for (const std::string& text : c.texts) {
            // A new document for each text, so its allocation and release are part of the measured
            // time.
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            if (doc.HasParseError()) state.SkipWithError("parse error");
            // Adds 1 for each level with a boss, 200 per pass, so that the parsed result is really
            // read.
            bosses += doc["_DataRoot"]["boss"].GetInt() > 0;
        }
        benchmark::DoNotOptimize(bosses);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes));
    state.counters["files"] = kLevels;
}

}  // namespace

BENCHMARK(BM_MapsLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
