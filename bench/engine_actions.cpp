// One frame of the director with 10,000 running actions (moves, scales and eased sequences)
// on 2,000 nodes, nothing drawn.
#include <benchmark/benchmark.h>

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"

using namespace engine;

static void BM_FrameWith10kActions(benchmark::State& state) {
    Director::resetForTests();
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    // 2,000 nodes with 5 actions each make the 10,000; perNode has to match the number of
    // runAction calls in the loop below, because ns_per_action is computed from it.
    const int nodes = 2000, perNode = 5;
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Long actions, so that every one of them is still running throughout the measurement.
        n->runAction(RepeatForever::create(MoveBy::create(2.0f, {70, 0})));
        n->runAction(RepeatForever::create(ScaleTo::create(1.5f, 1.2f)));
        n->runAction(RepeatForever::create(RotateBy::create(3.0f, 90)));
        // Up 35 and back down 35, so this pair adds no net drift however often it repeats.
        n->runAction(RepeatForever::create(Sequence::create(
            {EaseSineInOut::create(MoveBy::create(0.7f, {0, 35})), EaseOut::create(MoveBy::create(0.7f, {0, -35}), 2)})));
        n->runAction(RepeatForever::create(
            Sequence::create({EaseBackOut::create(ScaleBy::create(0.4f, 1.1f)), DelayTime::create(0.3f), FadeTo::create(0.5f, 128)})));
    }
    // One untimed frame first, so whatever the actions do only on their first step stays out of
    // the measurement.
    d->step(1.0f / 60);
    for (auto _ : state) d->step(1.0f / 60);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    // The invariant rate multiplies by the iterations and divides by the time; the inversion turns
    // that into seconds per action. A frame of 500 us gives 0.0005 / 10,000 = 5e-8, that is 50 ns.
    state.counters["ns_per_action"] = benchmark::Counter(static_cast<double>(nodes * perNode),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    Director::resetForTests();
}
BENCHMARK(BM_FrameWith10kActions)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
