// The level map's cost per frame while the player scrolls it: the engine's update plus
// recording the draw commands, and for comparison the same with the frame rasterised by the
// OpenGL driver. A finger drags the map 12 points a frame, turning back at its ends, so the
// pages, buttons, stars, numbers, bubbles and animals move every frame. The argument is the
// number of levels on the map: the shipped ones (14), one round of the path (159) and more
// rounds (500). Counters: median_us and p95_us per frame, draw_calls.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/ContentPaths.h"
#include "common/MainLooper.h"
#include "desktop/GLRenderer.h"
#include "desktop/OffscreenSurface.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "meta/LeversMain.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"

namespace {

void scroll(benchmark::State& state, bool raster) {
    static desktop::OffscreenSurface surface;
    static bool ready = surface.create(640, 1136);
    if (!ready) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const std::string folder = (std::filesystem::temp_directory_path() / ("tivra-bench-map-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    engine::UserDefault::setFilePath(folder + "/UserDefault.xml");
    common::useBuiltContent();
    const int levels = static_cast<int>(state.range(0));
    CLeversInfo::setLevelCountProvider([levels] { return levels; });
    CLeversInfo::reset();
    CUserInfo::resetUserInfo();
    CUserInfo::sharedUserInfo()->setUnlocks(static_cast<unsigned>(levels / 2));
    engine::Director::resetForTests();
    engine::Random::seedAll(3);
    auto* director = engine::Director::getInstance();
    MainLooper::sharedLooper();
    desktop::GLRenderer renderer;
    renderer.init();
    director->setRenderer(&renderer);
    LeversMain* map = LeversMain::create();
    director->runWithScene(MainLayer::createScene(map));
    director->advance(0.5f);
    // A finger down in the middle of the screen, moving 12 points a frame.
    float y = 568, dir = 12;
    director->injectTouchBegan(0, 320, y);
    std::vector<double> us;
    for (auto _ : state) {
        const float scrollY = map->getScrollY();
        if ((dir > 0 && scrollY > -40) || (dir < 0 && scrollY < map->getLowestScroll() + 40)) dir = -dir;
        y += dir;
        const auto t0 = std::chrono::steady_clock::now();
        director->injectTouchMoved(0, 320, y);
        renderer.beginFrame();
        director->step(1.0f / 60);
        if (raster && renderer.hasFrameChanged()) {
            surface.bind();
            renderer.submit(640, 1136);
            glFinish();
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    director->injectTouchEnded(0, 320, y);
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p95_us"] = us[us.size() * 95 / 100];
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.getStats().drawCalls);
    state.counters["pages"] = map->getPageCount();
    director->setRenderer(nullptr);
    engine::Director::resetForTests();
    MainLooper::destroyForTests();
    CLeversInfo::reset();
    CUserInfo::resetUserInfo();
    engine::UserDefault::resetForTests();
    std::filesystem::remove_all(folder);
}

void BM_MapScrollEngine(benchmark::State& state) { scroll(state, false); }
void BM_MapScrollWithRaster(benchmark::State& state) { scroll(state, true); }

}  // namespace

BENCHMARK(BM_MapScrollEngine)->Arg(14)->Arg(159)->Arg(500)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapScrollWithRaster)->Arg(159)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
