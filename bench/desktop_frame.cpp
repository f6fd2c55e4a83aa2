// The desktop front end's cost per frame on the board of a level with cascades: the engine's
// update plus recording the draw commands (what the main thread spends before the rasteriser),
// and, for comparison, the same with the frame rasterised by the OpenGL driver.
//
// A drag of one cell from a random cell every 45 frames keeps pieces swapping, clearing and
// falling. Counters: median_us and p95_us per frame over every frame run.
//
// The character cases put the cat child or the boss above the same board, as a normal and a
// boss level have them, and make them react at every drag: the child cheers; the boss is hit
// twice and takes its turn, so it prepares and throws three objects every third drag.
//
// The game-screen case plays the same drags on the real game screen of the level: its display,
// goal strip, flying goal pieces, floating scores and the cat child above the board.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/ChessLayer.h"
#include "desktop/DemoPlay.h"
#include "desktop/GameScene.h"
#include "desktop/FrontEnd.h"
#include "desktop/GLRenderer.h"
#include "desktop/OffscreenSurface.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "session/CBoss.h"
#include "session/CChildren.h"
#include "session/GameMain.h"

namespace {

enum class Person { None, Child, Boss };

void frames(benchmark::State& state, bool raster, Person person = Person::None, bool game = false) {
    static desktop::OffscreenSurface surface;
    static bool ready = surface.create(640, 1136);
    if (!ready) {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    desktop::setUpSearchPaths(desktop::Options{});
    // The game screen's player data goes to a folder of its own, not the user's.
    static const std::string dataFolder = [] {
        char folder[] = "/tmp/tivra-bench-XXXXXX";
        return std::string(mkdtemp(folder) ? folder : "/tmp") + "/";
    }();
    engine::FileUtils::getInstance()->setWritablePath(dataFolder);
    engine::UserDefault::setFilePath(dataFolder + "UserDefault.xml");
    engine::Director::resetForTests();
    engine::Random::seedAll(11);
    auto* director = engine::Director::getInstance();
    desktop::GLRenderer renderer;
    renderer.init();
    director->setRenderer(&renderer);
    ChessLayer* board = nullptr;
    engine::Scene* scene = nullptr;
    if (game) {
        scene = desktop::createGameScene(static_cast<int>(state.range(0)), desktop::GameSceneOptions{.lessons = false});
        for (engine::Node* n : scene->getChildren())
            if (auto* g = dynamic_cast<GameMain*>(n)) board = g->getBoard();
    } else {
        scene = desktop::createBoardDemoScene(static_cast<int>(state.range(0)), &board);
    }
    director->runWithScene(scene);
    CChildren* child = nullptr;
    CBoss* boss = nullptr;
    if (person == Person::Child) {
        child = CChildren::create();
        scene->addChild(child, -3);
        child->setPosition(320, 896);
        child->come();
    } else if (person == Person::Boss) {
        _T_BOSS_DATA data;
        data.blood = 1000000;
        data.rating = 2;
        data.strength = 0;
        std::snprintf(data.skills, sizeof data.skills, "111");
        boss = CBoss::createWithData(data);
        boss->setChessLayer(board);
        scene->addChild(boss, -3);
        boss->setPosition(320, 896);
        boss->come();
    }
    auto& random = engine::Random::source("bench drags");
    director->advance(game ? 2.2f : 1.0f);  // past the opening (the game screen's start banner)
    std::vector<double> us;
    long frame = 0;
    for (auto _ : state) {
        if (++frame % 45 == 0) {
            float x = 38.5f + 70.0f * static_cast<float>(random.lrand48() % 9);
            float y = 175.0f + 70.0f * static_cast<float>(random.lrand48() % 9);
            director->injectTouchBegan(0, x, y);
            director->injectTouchMoved(0, x + (frame % 2 ? 40.0f : 0.0f), y + (frame % 2 ? 0.0f : 40.0f));
            director->injectTouchEnded(0, x + (frame % 2 ? 40.0f : 0.0f), y + (frame % 2 ? 0.0f : 40.0f));
            if (child) child->cheers();
            if (boss) {
                boss->beAttack(1);
                boss->beAttack(1);
                boss->updateState();
            }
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
void BM_BoardFrameWithChild(benchmark::State& state) { frames(state, false, Person::Child); }
void BM_BoardFrameWithBoss(benchmark::State& state) { frames(state, false, Person::Boss); }
void BM_GameScreenFrame(benchmark::State& state) { frames(state, false, Person::None, true); }

}  // namespace

BENCHMARK(BM_BoardFrameEngine)->Arg(4)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrameWithRaster)->Arg(4)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrameWithChild)->Arg(4)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrameWithBoss)->Arg(4)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScreenFrame)->Arg(4)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
