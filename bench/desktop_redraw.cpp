// Drawing everything against drawing what changed, on the same recorded play at 640 by 1136
// with Mesa's software rasteriser: the board of level 4 (or the one given) with a one-cell drag
// every 30 frames (swaps, clears, cascades, falls), and the same board left alone until its
// hint pulses. One iteration is one frame: the director's step with recording, the drawing, and
// glFinish so that the rasteriser's threads have done their part. CPU time is the process's,
// every thread included.
//
// Counters: cpu_ms_per_frame (process CPU per frame), drawn_share (of the framebuffer's pixels
// drawn per frame), frames_drawn (frames that drew anything).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <ctime>

#include "desktop/DemoPlay.h"
#include "desktop/FrontEnd.h"
#include "desktop/GLRenderer.h"
#include "desktop/OffscreenSurface.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace {

constexpr int kWidth = 640, kHeight = 1136;

double processCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

desktop::OffscreenSurface* surface() {
    static desktop::OffscreenSurface s;
    static bool ready = s.create(kWidth, kHeight);
    return ready ? &s : nullptr;
}

// state.range(0): 0 the full redraw, 1 changed regions; range(1): the level; `idleFirst`: seconds
// of an idle board before the measured frames (the hint comes after 5).
void play(benchmark::State& state, bool moving, float idleFirst) {
    if (!surface()) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    engine::setLogLevel(engine::LogPriority::Error);
    desktop::setUpSearchPaths(desktop::Options{});
    engine::Director::resetForTests();
    engine::TextureCache::resetForTests();
    engine::SpriteFrameCache::resetForTests();
    surface()->bind();
    auto* director = engine::Director::getInstance();
    long drawn = 0;
    double pixels = 0;
    {
        desktop::GLRenderer renderer;
        renderer.init();
        renderer.setRedrawMode(state.range(0) ? desktop::RedrawMode::ChangedRegions : desktop::RedrawMode::Full);
        const desktop::Placement placement = desktop::Placement::whole(kWidth, kHeight);
        renderer.setPlacement(placement);
        director->setRenderer(&renderer);
        // The play tests/desktop/RedrawTest.cpp checks pixel for pixel, frame by frame.
        desktop::DemoPlay demo(static_cast<int>(state.range(1)), 11, moving ? 30 : 0);
        demo.start();
        auto frame = [&] {
            renderer.beginFrame();
            demo.step();
            if (!renderer.draw(placement).empty()) {
                ++drawn;
                pixels += static_cast<double>(renderer.getStats().pixels);
            }
            glFinish();
        };
        for (int i = 0; i < static_cast<int>(idleFirst * 60); ++i) frame();
        drawn = 0;
        pixels = 0;
        const double cpu0 = processCpu();
        for (auto _ : state) frame();
        const double frames = static_cast<double>(state.iterations());
        state.counters["cpu_ms_per_frame"] = 1000.0 * (processCpu() - cpu0) / frames;
        state.counters["drawn_share"] = pixels / (frames * kWidth * kHeight);
        state.counters["frames_drawn"] = static_cast<double>(drawn);
        director->setRenderer(nullptr);
        engine::Director::resetForTests();
        engine::TextureCache::resetForTests();
        engine::SpriteFrameCache::resetForTests();
    }
}

void BM_PiecesMoving(benchmark::State& state) { play(state, true, 1.0f); }
void BM_HintPulsing(benchmark::State& state) { play(state, false, 7.0f); }

}  // namespace

BENCHMARK(BM_PiecesMoving)
    ->ArgNames({"changed", "level"})
    ->ArgsProduct({{0, 1}, {1, 4, 10}})
    ->Iterations(900)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HintPulsing)
    ->ArgNames({"changed", "level"})
    ->ArgsProduct({{0, 1}, {1, 9, 10}})
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
