#include "desktop/DemoPlay.h"

#include "desktop/BoardScene.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace desktop {
namespace {

constexpr float kFrame = 1.0f / 60;

}  // namespace

DemoPlay::DemoPlay(int level, long seed, int dragEvery) : level_(level), seed_(seed), dragEvery_(dragEvery) {}

void DemoPlay::start(engine::Scene* scene) {
    engine::Random::seedAll(seed_);
    engine::Director::getInstance()->runWithScene(scene ? scene : createBoardScene(level_));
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
    if (dragEvery_ > 0 && ++frame_ % dragEvery_ == 0) drag();
    if (dragEvery_ <= 0) ++frame_;
    engine::Director::getInstance()->step(kFrame);
}

void DemoPlay::stepIdle() {
    ++frame_;
    engine::Director::getInstance()->step(kFrame);
}

}  // namespace desktop
