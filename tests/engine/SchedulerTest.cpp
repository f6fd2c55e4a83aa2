#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace engine::test {
namespace {

struct Board : Node {
    static Board* create() { return createAutoreleased<Board>(); }
    void tick(float) { times.push_back(Director::getInstance()->getTotalTime()); }
    std::vector<double> times;
};

using Timers = EngineTest;

TEST_F(Timers, IntervalTimerKeepsItsRateOnVirtualTime) {
    // The board's update runs every 0.05 s: exactly every third frame at 60 frames a second.
    Board* b = Board::create();
    scene->addChild(b);
    b->schedule(&Board::tick, 0.05f);
    director()->advance(1.0f);
    ASSERT_EQ(b->times.size(), 20u);
    for (size_t i = 0; i < b->times.size(); ++i) EXPECT_NEAR(b->times[i], 0.05 * static_cast<double>(i + 1), 1e-6);

    // Longer frames catch up rather than slow the timer down.
    b->times.clear();
    director()->advance(1.0f, 0.1f);
    EXPECT_EQ(b->times.size(), 20u);
    b->unschedule(&Board::tick);
    director()->advance(1.0f);
    EXPECT_EQ(b->times.size(), 20u);
}

TEST_F(Timers, RepeatDelayAndOnce) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<double> expected;  // fire times within 1 s
    };
    const Case cases[] = {
        {0.25f, 2, 0.0f, {0.25, 0.5, 0.75}},       // repeat 2: three times in all
        {0.25f, 1, 0.1f, {0.1, 0.35}},             // delay, then every interval
        {0.0f, 0, 0.3f, {0.3}},                    // once after a delay
        {0.5f, kRepeatForever, 0.0f, {0.5, 1.0}},  // forever
    };
    for (const Case& c : cases) {
        Director::resetForTests();
        Scene* s = Scene::create();
        director()->runWithScene(s);
        std::vector<double> fired;
        s->schedule([&](float) { fired.push_back(director()->getTotalTime()); }, c.interval, c.repeat, c.delay, "k");
        director()->advance(1.0f);
        ASSERT_EQ(fired.size(), c.expected.size()) << "interval " << c.interval << " repeat " << c.repeat;
        for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i], c.expected[i], 1.0 / 120);
    }
}

TEST_F(Timers, UpdatesRunByPriorityAndSurviveChangesDuringTheFrame) {
    std::vector<int> order;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c}) scene->addChild(n);
    Scheduler* s = director()->getScheduler();
    s->scheduleUpdate(a, 5, false, [&](float) { order.push_back(5); });
    s->scheduleUpdate(b, -1, false, [&](float) {
        order.push_back(-1);
        s->unscheduleUpdate(a);  // removed during the frame: never runs again
        s->scheduleUpdate(c, -9, false, [&](float) { order.push_back(-9); });  // starts next frame
    });
    director()->step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{-1}));
    order.clear();
    director()->step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{-9, -1}));
}

TEST_F(Timers, PausedWithTheNodeAndGoneWithIt) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.1f, "t");
    director()->advance(0.3f);
    n->pause();
    director()->advance(0.3f);
    n->resume();
    director()->advance(0.3f);
    EXPECT_EQ(ticks, 6);

    // A node that removes itself from inside its own timer is not touched afterwards.
    n->schedule([n](float) { n->removeFromParent(); }, 0.1f, "bye");
    director()->advance(0.5f);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
}

TEST_F(Timers, TimersChangedFromInsideTimers) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> log;
    n->schedule(
        [&](float) {
            log.push_back("a");
            n->unschedule("b");  // later in this frame's list: never fires
            n->schedule([&](float) { log.push_back("c"); }, 0.0f, 0, 0.0f, "c");  // starts next frame
        },
        0.0f, 0, 0.0f, "a");
    n->schedule([&](float) { log.push_back("b"); }, "b");
    director()->step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    director()->step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));

    // A one-shot that arms itself again under its own key, as a retry loop does.
    std::vector<double> shots;
    std::function<void(float)> shot = [&](float) {
        shots.push_back(director()->getTotalTime());
        if (shots.size() < 3) n->scheduleOnce(shot, 0.1f, "shot");
    };
    double t0 = director()->getTotalTime();
    n->scheduleOnce(shot, 0.1f, "shot");
    director()->advance(1.0f);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[2] - t0, 0.3, 1.0 / 120);
    EXPECT_FALSE(n->isScheduled("shot"));

    // A repeating timer that stops itself, and one that slows itself down.
    int ticks = 0;
    n->schedule([&](float) {
        if (++ticks == 2) n->unschedule("self");
    }, 0.1f, "self");
    std::vector<double> slow;
    t0 = director()->getTotalTime();
    n->schedule([&](float) {
        slow.push_back(director()->getTotalTime() - t0);
        n->schedule([&](float) { slow.push_back(director()->getTotalTime() - t0); }, 0.3f, "slow");
    }, 0.1f, "slow");
    director()->advance(0.9f);
    EXPECT_EQ(ticks, 2);
    ASSERT_EQ(slow.size(), 3u);
    EXPECT_NEAR(slow[1], 0.4, 1.0 / 120);
    EXPECT_NEAR(slow[2], 0.7, 1.0 / 120);
}

}  // namespace
}  // namespace engine::test
