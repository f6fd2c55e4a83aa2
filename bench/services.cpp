// The services at start-up and in play, offline as the game ships: the whole start (device
// values, the packaged channel and ad configurations, the initial loading of ad items) and its
// end, and one rewarded video from the open to its granted result, on the scripted networks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "common/AdManagerExt.h"
#include "common/ContentPaths.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "kerapo/ADManager.h"
#include "kerapo/Preferences.h"
#include "kerapo/Services.h"
#include "platform/ScriptedPlatform.h"

namespace {

// The shipped content and a private writable folder.
struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("tivra-bench-services-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        common::useBuiltContent();
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        platform::install(std::make_shared<platform::ScriptedPlatform>());
    }
    ~Fixture() {
        kerapo::Services::stop();
        platform::install(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

void BM_ServicesStartAndStop(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        kerapo::Preferences::resetForTests();
        kerapo::Services::start();
        engine::Director::getInstance()->step(1.0f / 60);  // the networks' answers
        kerapo::Services::stop();
    }
}
BENCHMARK(BM_ServicesStartAndStop)->Unit(benchmark::kMicrosecond);

void BM_RewardedVideoToItsGrant(benchmark::State& state) {
    Fixture fixture;
    kerapo::Services::start();
    engine::Director::getInstance()->step(1.0f / 60);
    int granted = 0;
    for (auto _ : state) {
        AdManagerExt::openVideoAd("home_mfzs", [&granted](auto, int result) { granted += result == 0; });
        engine::Director::getInstance()->step(1.0f / 60);  // watched, and the replacement loaded
        engine::Director::getInstance()->step(1.0f / 60);
    }
    state.counters["granted"] = granted;
}
BENCHMARK(BM_RewardedVideoToItsGrant)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
