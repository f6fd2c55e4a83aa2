// The desktop front end's cost per frame on the board of a level with cascades: the engine's
// update plus recording the draw commands (what the main thread spends before the rasteriser),
// and, for comparison, the same with the frame rasterised by the OpenGL driver.
//
// A drag of one cell from a random cell every 45 frames keeps pieces swapping, clearing and
// falling. Counters: median_us and p95_us per frame over every frame run.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "desktop/BoardScene.h"
#include "desktop/FrontEnd.h"
#include "desktop/GLRenderer.h"
#include "desktop/OffscreenSurface.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace {

void frames(benchmark::State& state, bool raster) {
    static desktop::OffscreenSurface surface;
    static bool ready = surface.create(640, 1136);
    if (!ready) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    desktop::setUpSearchPaths(desktop::Options{});
    engine::Director::resetForTests();
    engine::Random::seedAll(11);
    auto* director = engine::Director::getInstance();
    desktop::GLRenderer renderer;
    renderer.init();
    director->setRenderer(&renderer);
    director->runWithScene(desktop::createBoardScene(static_cast<int>(state.range(0))));
    auto& random = engine::Random::source("bench drags");
    director->advance(1.0f);  // past the opening
    std::vector<double> us;
    long frame = 0;
    for (auto _ : state) {
        if (++frame % 45 == 0) {
            float x = 38.5f + 70.0f * static_cast<float>(random.lrand48() % 9);
            float y = 175.0f + 70.0f * static_cast<float>(random.lrand48() % 9);
            director->injectTouchBegan(0, x, y);
            director->injectTouchMoved(0, x + (frame % 2 ? 40.0f : 0.0f), y + (frame % 2 ? 0.0f : 40.0f));
            director->injectTouchEnded(0, x + (frame % 2 ? 40.0f : 0.0f), y + (frame % 2 ? 0.0f : 40.0f));
        }
        const auto t0 = std::chrono::steady_clock::now();
        renderer.beginFrame();
        director->step(1.0f / 60);
        if (raster && renderer.hasFrameChanged()) {
            surface.bind();
            renderer.submit(640, 1136);
            glFinish();
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p95_us"] = us[us.size() * 95 / 100];
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.getStats().drawCalls);
    director->setRenderer(nullptr);
    engine::Director::resetForTests();
}

void BM_BoardFrameEngine(benchmark::State& state) { frames(state, false); }
void BM_BoardFrameWithRaster(benchmark::State& state) { frames(state, true); }

}  // namespace

BENCHMARK(BM_BoardFrameEngine)->Arg(4)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrameWithRaster)->Arg(4)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
