// board_moves: CPU cost of one played move on the real board, headless: a drag, its cascades
// and refills until the board settles, at 60 frames per virtual second, nothing drawn; the same
// on shipped levels; and the pieces left off their cells over long seeded plays of every
// shipped level.
//
// BM_PlayedMove: a level with every cell empty at the start and four colours, so cascades are
// common; the first possible move each time.
// BM_PlayedMoveOnLevel/N: shipped level N; a seeded choice among the swaps that make a run.
// BM_DrawnOffOverShippedLevels: at least 20,000 seeded moves spread over every shipped level (the
// package header's count), the board checked at rest after every move (counter drawn_off: pieces
// not drawn as the record says).
#include <benchmark/benchmark.h>

#include "board/BoardCheck.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MoveSearch.h"
#include "common/ContentPaths.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace {

class QuietHandler : public ChessHandlerDelegate {
public:
    bool settled = false;
    long groups = 0;
    void onUpdate(float) override { settled = true; }
    void onCandysCrash(const std::vector<Candy*>&) override { ++groups; }
    void onCObjectBlast(CObject*) override {}
    void onCObjectBreak(CObject*) override {}
    void onCandySlide() override {}
    void onCObjectAffected(const std::vector<CObject*>&) override {}
    void onFinishStep() override {}
    void onNoMoves() override {}
    void onUseToolOk(int) override {}
    void onUseToolCancle(int) override {}
    void onMatchBoxEffect(int) override {}
    int getMoves() override { return 1000000; }
};

_T_CANDY_MAPS cascadeLevel() {
    _T_CANDY_MAPS level;
    level.level = 990001;  // no spawn sheet
    level.moves = 1000000;
    level.effect = 1;
    for (int iy = 0; iy < kBoardRows; ++iy)
        for (int ix = 0; ix < kBoardCols; ++ix) level.maps[iy][ix].fill_type = FILL_EMPTY;
    for (int c = 0; c < 4; ++c) level.extra_falls[c] = {c + 1, KIND_CANDY, 1};
    return level;
}

// Steps frames until the board reports a settled update (at most 120 s).
void settle(QuietHandler& handler) {
    engine::Director* d = engine::Director::getInstance();
    handler.settled = false;
    for (int frame = 0; frame < 120 * 60 && !handler.settled; ++frame) d->step(1.0f / 60);
}

// Drags the first possible move; false when there is none.
bool playFirstMove(ChessLayer* board) {
    const auto swap = rules::findFirstSwap(board->getModel());
    if (!swap) return false;
    board->dragSwap(swap->first, swap->second);
    return true;
}

// Drags a swap that makes a run, chosen with `random`; false when there is none.
bool playSeededMove(ChessLayer* board, engine::Rand48& random) {
    const auto swaps = rules::runMakingSwaps(board->getModel());
    if (swaps.empty()) return false;
    const auto& [p, q] = swaps[static_cast<size_t>(random.lrand48()) % swaps.size()];
    if (random.lrand48() % 2) board->dragSwap(p, q);
    else board->dragSwap(q, p);
    return true;
}

// A board on the headless engine for one level.
struct Table {
    QuietHandler handler;
    ChessLayer* board = nullptr;
    explicit Table(_T_CANDY_MAPS& level, long seed) {
        engine::Director::resetForTests();
        engine::Random::seedAll(seed);
        auto* director = engine::Director::getInstance();
        director->runWithScene(engine::Scene::create());
        board = ChessLayer::create();
        director->getRunningScene()->addChild(board);
        board->loadMap(level);
        board->setHandlerDelegate(&handler);
        board->onStart();
        settle(handler);
    }
    ~Table() {
        engine::Director::getInstance()->getRunningScene()->removeAllChildren();
        engine::Director::resetForTests();
    }
};

bool loadShipped(int number, _T_CANDY_MAPS& level) {
    common::useBuiltContent();
    MapsLoader loader;
    if (!loader.loadMapJsData(level, MapsLoader::mapPath(number))) return false;
    level.moves = 1000000;
    return true;
}

void BM_PlayedMove(benchmark::State& state) {
    engine::setLogLevel(engine::LogPriority::Error);
    static _T_CANDY_MAPS level = cascadeLevel();
    Table table(level, 7);
    long moves = 0;
    const long groupsBefore = table.handler.groups;
    for (auto _ : state) {
        playFirstMove(table.board);
        settle(table.handler);
        ++moves;
    }
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["groups_per_move"] =
        static_cast<double>(table.handler.groups - groupsBefore) / static_cast<double>(moves ? moves : 1);
}
BENCHMARK(BM_PlayedMove)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_PlayedMoveOnLevel(benchmark::State& state) {
    engine::setLogLevel(engine::LogPriority::Error);
    static _T_CANDY_MAPS level;
    if (!loadShipped(static_cast<int>(state.range(0)), level)) {
        state.SkipWithError("the level cannot be read");
        return;
    }
    Table table(level, 7);
    engine::Rand48 random(11);
    long moves = 0;
    const long groupsBefore = table.handler.groups;
    for (auto _ : state) {
        playSeededMove(table.board, random);
        settle(table.handler);
        ++moves;
    }
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["groups_per_move"] =
        static_cast<double>(table.handler.groups - groupsBefore) / static_cast<double>(moves ? moves : 1);
}
BENCHMARK(BM_PlayedMoveOnLevel)->Arg(1)->Arg(10)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_DrawnOffOverShippedLevels(benchmark::State& state) {
    engine::setLogLevel(engine::LogPriority::Error);
    common::useBuiltContent();
    MapsLoader header;
    const int count = header.loadPackageHeaderData() ? header.mapCount() : 0;
    if (count <= 0) {
        state.SkipWithError("the package header cannot be read");
        return;
    }
    // At least 20,000 moves, spread evenly over the levels.
    const int perLevel = (20000 + count - 1) / count;
    long moves = 0, drawnOff = 0;
    for (auto _ : state) {
        for (int number = 1; number <= count; ++number) {
            static _T_CANDY_MAPS level;
            if (!loadShipped(number, level)) {
                state.SkipWithError("a shipped level cannot be read");
                return;
            }
            Table table(level, number);
            engine::Rand48 random(number);
            for (int k = 0; k < perLevel; ++k) {
                playSeededMove(table.board, random);
                settle(table.handler);
                ++moves;
                drawnOff += static_cast<long>(findDrawnOff(*table.board).size());
            }
        }
    }
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["drawn_off"] = static_cast<double>(drawnOff);
}
BENCHMARK(BM_DrawnOffOverShippedLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
