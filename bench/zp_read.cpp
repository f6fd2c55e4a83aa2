// Reading the game's files from the built resource archives against reading the same files
// from the disk: every file of "001.zpk" (tables, levels and strings, deflated) and of
// "002.zpk" (sounds, stored), through the engine's file lookup.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "zp/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// The build folder is the one above this program's; its cache names the source folder.
const fs::path kBuild = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
// Built from kBuild, so it has to stay below it: constants of one source file are initialised in
// the order they are written.
const std::string kContent = (kBuild / "content").string();

// Looks for the cache line that starts with the key and returns what follows it, so
// "CMAKE_HOME_DIRECTORY:INTERNAL=/src/game" gives "/src/game". A cache that can't be opened yields
// no lines and ends in ".", the current folder.
std::string sourceDir() {
    std::ifstream cache(kBuild / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return ".";
}

// Copies the names, so the list does not depend on the package once setUp resets the archives. An
// archive that isn't there gives an empty list.
std::vector<std::string> namesOf(const std::string& archive) {
    std::vector<std::string> names;
    if (const zp::Package* package = zp::FileUtils::getInstance()->getPackage(archive))
        for (const zp::Entry& e : package->getEntries()) names.push_back(e.name);
    return names;
}

// Starts both file singletons afresh, so no state of one benchmark reaches the next. Both archives
// are added in either case; without `mounted` the archive source is then taken out of the engine's
// lookup, which leaves the search paths.
void setUp(bool mounted) {
    engine::setLogLevel(engine::LogPriority::Error);
    zp::FileUtils::resetForTests();
    engine::FileUtils::resetForTests();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({kContent, sourceDir() + "/assets"});
    files->setWritablePath(fs::temp_directory_path().string() + "/tivra_bench_zp");
    zp::FileUtils::getInstance()->addZpkFile("001.zpk");
    zp::FileUtils::getInstance()->addZpkFile("002.zpk");
    if (!mounted) files->removeFileSource(zp::FileUtils::getInstance());
}

// The names can only come from a mounted archive, so the first setUp mounts it and the second sets
// the state to be measured.
void readAll(benchmark::State& state, const char* archive, bool mounted) {
    setUp(true);
    const std::vector<std::string> names = namesOf(archive);
    setUp(mounted);
    if (names.empty()) {
        state.SkipWithError("the content build has not packed the archives");
        return;
    }
    // Summed over all iterations, as SetBytesProcessed expects the total: three iterations over
    // files of 10 and 20 bytes make 90.
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(name);
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["files"] = double(names.size());
}

void BM_DataFromArchive(benchmark::State& state) { readAll(state, "001.zpk", true); }
void BM_DataFromDisk(benchmark::State& state) { readAll(state, "001.zpk", false); }
void BM_SoundsFromArchive(benchmark::State& state) { readAll(state, "002.zpk", true); }
void BM_SoundsFromDisk(benchmark::State& state) { readAll(state, "002.zpk", false); }

void BM_MountBothArchives(benchmark::State& state) {
    for (auto _ : state) setUp(true);
}

BENCHMARK(BM_DataFromArchive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataFromDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundsFromArchive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundsFromDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MountBothArchives)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
