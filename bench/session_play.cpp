// session_play: CPU cost of playing whole levels on the real game screen, headless, with
// nothing drawn: each play opens a shipped level as the map does, a simple player drags the
// board's first possible swap whenever the board is at rest, and the play ends when the game
// screen has decided the level won or lost. 200 plays go round the shipped levels with a new
// seed each; lessons are skipped, as they would wait for the player.
//
// Counters: cpu_ms_per_move (the process's CPU time over the moves made), moves_per_play and
// won (the share of plays won). Time per iteration is one whole play.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <string>

#include "board/ChessGeometry.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "board/MoveSearch.h"
#include "desktop/FrontEnd.h"
#include "desktop/GameScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "session/GameMain.h"

namespace {

constexpr int kPlays = 200;
constexpr float kFrame = 1.0f / 60;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Drags the first possible swap of a board at rest; false when the board is busy or dead.
bool swapWhenAtRest(ChessLayer* board) {
    if (board->getState() != ChessLayer::STATE_FREE || board->isPaused() || board->checkRunnings()) return false;
    const auto swap = rules::findFirstSwap(board->getModel());
    if (!swap) return false;
    board->dragSwap(swap->first, swap->second);
    return true;
}

void BM_WholeLevels(benchmark::State& state) {
    engine::setLogLevel(engine::LogPriority::Error);
    desktop::setUpSearchPaths(desktop::Options{});
    char folder[] = "/tmp/tivra-bench-XXXXXX";
    const std::string data = std::string(mkdtemp(folder) ? folder : "/tmp") + "/";
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::UserDefault::setFilePath(data + "UserDefault.xml");
    desktop::startGame();
    const int levels = MapsLoader::sharedLoader()->mapCount();

    long play = 0, moves = 0, won = 0;
    double cpu = 0;
    for (auto _ : state) {
        const int level = static_cast<int>(play % levels) + 1;
        engine::Director::resetForTests();
        engine::Random::seedAll(1000 + play);
        const double start = cpuSeconds();
        engine::Scene* scene = desktop::createGameScene(level, desktop::GameSceneOptions{.lessons = false});
        GameMain* game = nullptr;
        for (engine::Node* n : scene->getChildren())
            if (auto* g = dynamic_cast<GameMain*>(n)) game = g;
        auto* director = engine::Director::getInstance();
        director->runWithScene(scene);
        // Until decided, or 30 virtual minutes (a board that never settles).
        for (int frame = 0; frame < 60 * 60 * 30 && game->getSessionState() != GameMain::STATE_OVER; ++frame) {
            director->step(kFrame);
            if (game->getSessionState() == GameMain::STATE_PLAYING) swapWhenAtRest(game->getBoard());
        }
        moves += game->getMovesMade();
        won += game->isWon() ? 1 : 0;
        engine::Director::resetForTests();
        cpu += cpuSeconds() - start;
        ++play;
    }
    state.counters["cpu_ms_per_move"] = moves ? cpu * 1000.0 / static_cast<double>(moves) : 0;
    state.counters["moves_per_play"] = play ? static_cast<double>(moves) / static_cast<double>(play) : 0;
    state.counters["won"] = play ? static_cast<double>(won) / static_cast<double>(play) : 0;
}

}  // namespace

BENCHMARK(BM_WholeLevels)->Iterations(kPlays)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
