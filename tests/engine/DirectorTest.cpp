#include <atomic>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"

namespace engine::test {
namespace {

using DirectorLoop = EngineTest;

TEST_F(DirectorLoop, ReplaceSceneSwapsAfterTheFrameAndDestroysTheOld) {
    int64_t before = Ref::liveCount();
    Scene* next = Scene::create();
    bool oldTimerRan = false;
    scene->scheduleOnce([&](float) { oldTimerRan = true; }, 0.5f, "late");

    director()->replaceScene(next);
    EXPECT_EQ(director()->getRunningScene(), scene) << "the swap waits for the frame";
    EXPECT_FALSE(next->isRunning());
    director()->step(1.0f / 60);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(Ref::liveCount(), before) << "the old scene is gone, the new one kept by the director";
    director()->advance(1.0f);
    EXPECT_FALSE(oldTimerRan);
}

TEST_F(DirectorLoop, FrameOrderIsQueueThenTimersThenActionsThenSwap) {
    std::vector<std::string> order;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { order.push_back("timer"); }, 0.0f, 0, 0.0f, "t");
    n->runAction(CallFunc::create([&] {
        order.push_back("action");
        director()->replaceScene(Scene::create());
    }));
    director()->runOnMainThread([&] { order.push_back("queue"); });
    director()->step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "timer", "action"}));
    EXPECT_NE(director()->getRunningScene(), scene) << "a replacement asked for by an action lands in the same frame";
}

TEST_F(DirectorLoop, MainThreadQueueTakesWorkFromOtherThreads) {
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            for (int k = 0; k < 250; ++k) director()->runOnMainThread([&] { ++ran; });
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the next frame";
    director()->step(0.0f);
    EXPECT_EQ(ran.load(), 1000);
}

TEST_F(DirectorLoop, PauseStopsTheClockTimersAndActions) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    director()->advance(0.5f);
    director()->enterBackground();
    double clock = director()->getTotalTime();
    director()->advance(5.0f);
    EXPECT_EQ(director()->getTotalTime(), clock);
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(n->getPositionX(), 50, 2);
    director()->enterForeground();
    director()->advance(0.6f);
    EXPECT_EQ(ticks, 11);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
}

TEST_F(DirectorLoop, AdvanceCountsFramesExactly) {
    director()->advance(1.0f);
    EXPECT_EQ(director()->getTotalFrames(), 60u);
    EXPECT_NEAR(director()->getTotalTime(), 1.0, 1e-6);
    director()->advance(0.05f, 0.02f);  // two frames and a short one
    EXPECT_EQ(director()->getTotalFrames(), 63u);
}

}  // namespace
}  // namespace engine::test
