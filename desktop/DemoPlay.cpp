/*
 * Plays a board by itself in a repeatable way. start() seeds the random sources and runs a scene
 * with just the board; after that each step() injects a drag if one is due and moves the director
 * on by one fixed frame. frame_ counts both kinds of step and sets the rhythm of the drags.
 */
#include "desktop/DemoPlay.h"

#include "board/ChessHandlerDelegate.h"
#include "board/ChessLayer.h"
#include "board/MapsLoader.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Director.h"
#include "engine/Random.h"

namespace desktop {
namespace {

// A fixed step instead of measured time, so a replay does not depend on the machine's speed.
constexpr float kFrame = 1.0f / 60;

// Hears the board and never runs out of moves.
class EndlessMoves : public ChessHandlerDelegate {
public:
    void onUpdate(float) override {}
    void onCandysCrash(const std::vector<Candy*>&) override {}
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

// The scene keeps the level record and the handler as long as the board.
class BoardDemoScene : public engine::Scene {
public:
    ~BoardDemoScene() override {
        // handler_ is a member and is gone before the base class lets go of its children, so the
        // board must forget it first.
        if (board_) board_->setHandlerDelegate(nullptr);
    }
    void build(int level) {
        // A failed read is logged and the build carries on, so the caller still receives a board.
        if (!MapsLoader().loadMapJsData(level_, MapsLoader::mapPath(level))) {
            engine::logError("desktop", "level %d cannot be read: showing an empty board", level);
        }
        board_ = ChessLayer::create();
        addChild(board_);
        board_->loadMap(level_);
        board_->setHandlerDelegate(&handler_);
        board_->onStart();
    }
    ChessLayer* board_ = nullptr;  // a child

private:
    _T_CANDY_MAPS level_;
    EndlessMoves handler_;
};

}  // namespace

engine::Scene* createBoardDemoScene(int level, ChessLayer** board) {
    auto* scene = new BoardDemoScene();
    scene->init();
    scene->build(level);
    if (board) *board = scene->board_;
    return static_cast<engine::Scene*>(scene->autorelease());
}

DemoPlay::DemoPlay(int level, long seed, int dragEvery) : level_(level), seed_(seed), dragEvery_(dragEvery) {}

void DemoPlay::start() {
    // Seeded before the scene is built, so random choices made while the board loads repeat too.
    engine::Random::seedAll(seed_);
    engine::Director::getInstance()->runWithScene(createBoardDemoScene(level_));
}

void DemoPlay::drag() {
    auto& random = engine::Random::source("demo play drags");
    // A cell's centre, and 40 points towards a neighbour.
    const float x = 38.5f + 70.0f * static_cast<float>(random.lrand48() % 9);
    const float y = 175.0f + 70.0f * static_cast<float>(random.lrand48() % 9);
    const long dir = random.lrand48() % 4;
    const float dx[4] = {40, -40, 0, 0}, dy[4] = {0, 0, 40, -40};
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(0, x, y);
    director->injectTouchMoved(0, x + dx[dir], y + dy[dir]);
    director->injectTouchEnded(0, x + dx[dir], y + dy[dir]);
}

void DemoPlay::step() {
    // With dragEvery_ at 45, drags fall on frames 45, 90 and so on. At zero or below, the short
    // circuit skips this increment, and the next line counts the frame instead.
    if (dragEvery_ > 0 && ++frame_ % dragEvery_ == 0) drag();
    if (dragEvery_ <= 0) ++frame_;
    engine::Director::getInstance()->step(kFrame);
}

void DemoPlay::stepIdle() {
    // An idle frame still counts, so a drag that was due on it is dropped, not postponed.
    ++frame_;
    engine::Director::getInstance()->step(kFrame);
}

}  // namespace desktop
