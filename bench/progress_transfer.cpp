// Moving the progress of a player who has played all 150 levels: the export (the store read,
// the file written atomically) and the import (the file read and checked whole, the replaced
// progress kept as a backup file, the new progress flushed), each with its writes reaching the
// disk, on a private data folder.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/PlayerSave.h"
#include "player/ProgressTransfer.h"

namespace {

constexpr int kLevels = 150;

struct Fixture {
    Fixture() {
        engine::setLogLevel(engine::LogPriority::Warn);
        folder =
            std::filesystem::temp_directory_path() / ("tivra-bench-progress-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        engine::FileUtils::getInstance()->setWritablePath((folder / "data").string() + "/");
        engine::UserDefault::setFilePath((folder / "data" / "UserDefault.xml").string());
        CLeversInfo::setLevelCountProvider([] { return kLevels; });
        // Every level won, with its stars and score; gems, boosters, tasks, daily values and
        // the gate rewards as a long play leaves them.
        CUserInfo* user = CUserInfo::sharedUserInfo();
        CLeversInfo* list = CLeversInfo::sharedLeversList();
        for (int level = 1; level <= kLevels; ++level) {
            LeverInfo* item = list->getItemByLever(level);
            item->star = 1 + level % 3;
            item->highest = 1000 + 37 * level;
            item->overTeach = true;
        }
        user->setUnlocks(kLevels);
        user->setCoins(4321);
        for (int tool = 0; tool < CUserInfo::kToolCount; ++tool) user->setToolNum(3 + tool, tool);
        std::map<std::string, std::string> tasks;
        for (int id = 1; id <= 12; ++id) {
            tasks[std::to_string(id) + "State"] = std::to_string(id);
            tasks[std::to_string(id) + "TaskStage"] = "3";
        }
        user->saveData(tasks, "TaskNovice");
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setStringForKey("LastLoginRewardDateTY_2", "20261223");
        store->setIntegerForKey("TotalRewardCountTY_2", 5);
        for (int level = 12; level <= kLevels; level += 13)
            store->setBoolForKey("ALREAY_GET_UNLOCK_REWARD_" + std::to_string(level), true);
        PlayerSave::saveProgress();
        file = (folder / "tivra-progress.json").string();
        ProgressTransfer::exportTo(file);
    }
    ~Fixture() {
        CUserInfo::resetUserInfo();
        CLeversInfo::reset();
        engine::UserDefault::resetForTests();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::string file;
};

void BM_ExportProgress(benchmark::State& state) {
    Fixture fixture;
    const std::string out = (fixture.folder / "exported.json").string();
    int ok = 0;
    for (auto _ : state) ok += ProgressTransfer::exportTo(out).ok;
    state.counters["ok"] = ok;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(BM_ExportProgress)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportProgress(benchmark::State& state) {
    Fixture fixture;
    int ok = 0;
    for (auto _ : state) {
        const ProgressTransfer::Result r = ProgressTransfer::importFrom(fixture.file);
        ok += r.ok;
        state.PauseTiming();
        std::filesystem::remove(r.backupPath);  // one backup per import; the next is named anew
        state.ResumeTiming();
    }
    state.counters["ok"] = ok;
}
BENCHMARK(BM_ImportProgress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
