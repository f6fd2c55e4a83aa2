// board_moves: CPU cost of one played move on the real board, headless: a swap, its cascades
// and refills until the board settles, at 60 frames per virtual second, nothing drawn.
// The level has every cell empty at the start and four colours, so cascades are common.
#include <benchmark/benchmark.h>

#include "board/Candy.h"
#include "board/ChessGeometry.h"
#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MoveSearch.h"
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
    const BoardModel& m = board->getModel();
    for (int iy = kBoardRows - 1; iy >= 0; --iy)
        for (int ix = 0; ix < kBoardCols; ++ix) {
            const ModelPiece& p = m.piece({ix, iy});
            if (!p.canTouch()) continue;
            const auto move = rules::promptCandys(m, {ix, iy});
            if (move.empty()) continue;
            const InPos from = move.back();
            const engine::Vec2 at = geometry::cellCentre(from);
            const engine::Vec2 d{40.0f * (ix - from.ix), 40.0f * (iy - from.iy)};
            auto* director = engine::Director::getInstance();
            director->injectTouchBegan(0, at.x, at.y);
            director->injectTouchMoved(0, at.x + d.x, at.y + d.y);
            director->injectTouchEnded(0, at.x + d.x, at.y + d.y);
            return true;
        }
    return false;
}

void BM_PlayedMove(benchmark::State& state) {
    engine::setLogLevel(engine::LogPriority::Error);
    engine::Director::resetForTests();
    engine::Random::seedAll(7);
    auto* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    static _T_CANDY_MAPS level = cascadeLevel();
    ChessLayer* board = ChessLayer::create();
    director->getRunningScene()->addChild(board);
    QuietHandler handler;
    board->loadMap(level);
    board->setHandlerDelegate(&handler);
    board->onStart();
    settle(handler);
    long moves = 0;
    const long groupsBefore = handler.groups;
    for (auto _ : state) {
        playFirstMove(board);
        settle(handler);
        ++moves;
    }
    state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["groups_per_move"] = static_cast<double>(handler.groups - groupsBefore) / static_cast<double>(moves ? moves : 1);
    director->getRunningScene()->removeAllChildren();
    engine::Director::resetForTests();
}
BENCHMARK(BM_PlayedMove)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
