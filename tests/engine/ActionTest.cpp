/*
 * Runs actions on nodes by moving the director's clock and checks where the nodes end up, when
 * callbacks fire and which actions are left. `advance` passes a stretch of time as frames of a
 * sixtieth of a second, while `step` makes a single frame of the given length. An action's first
 * step counts no time, so it needs one frame more than its duration, and the waits below are
 * chosen with that in mind. The tests share the fixture's scene and director and start their
 * actions on nodes of their own.
 */
#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/SteppedAction.h"

namespace engine::test {
namespace {

using Actions = EngineTest;

// A move of 0.2 seconds is 12 frames, but the first counts nothing, so after advance(0.2f) it
// stands at 11/60 and one more step finishes it. The marks then lie exactly 0.3 and 0.1 apart,
// which shows that no frame is lost where one part of the sequence hands over to the next.
TEST_F(Actions, MoveArrivesOnTimeAndSequencesChainExactly) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<double> marks;
    auto mark = [&] { marks.push_back(director()->getTotalTime()); };
    n->runAction(Sequence::create({MoveTo::create(0.2f, {140, 0}), CallFunc::create(mark), DelayTime::create(0.3f),
                                   CallFunc::create(mark), MoveBy::create(0.1f, {0, 70}), CallFunc::create(mark)}));
    director()->advance(0.2f);
    EXPECT_TRUE(marks.empty()) << "the first step counts zero time";
    director()->step(1.0f / 60);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(n->getPosition().equals({140, 0}));
    director()->advance(1.0f);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_NEAR(marks[1] - marks[0], 0.3, 1e-6);
    EXPECT_NEAR(marks[2] - marks[1], 0.1, 1e-6);
    EXPECT_TRUE(n->getPosition().equals({140, 70}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A spawn lasts as long as its longest part: the scale is done after 0.5 seconds and holds its
// value while the rotation runs on to 1. The spinner turns 6 degrees a frame, so 65 frames give
// 390; the angle is not wrapped at 360.
TEST_F(Actions, SpawnRepeatAndForever) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->runAction(Spawn::create({ScaleTo::create(0.5f, 2.0f), RotateBy::create(1.0f, 90)}));
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 3));
    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(0.5f, 180)));
    director()->advance(1.1f);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);
    EXPECT_NEAR(n->getRotation(), 90, 1e-3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
    // 65 frames after the zero-time first one, and no frame lost where the loop starts over.
    EXPECT_NEAR(spinner->getRotation(), 65 * 360.0f / 60, 0.01f);
}

// At 15 ticks a second a tick comes on every fourth frame. The move covers 120 units a second and
// keeps adding up over its repeats, so the stepped node jumps 8 units per tick and each tick shows
// as a change of x.
TEST_F(Actions, ASteppedActionChangesItsTargetOnTheClocksTicksAndKeepsItsTiming) {
    Node* stepped = Node::create();
    Node* plain = Node::create();
    scene->addChild(stepped);
    scene->addChild(plain);
    director()->advance(1.0f / 60);  // started between two ticks
    stepped->runAction(SteppedAction::create(RepeatForever::create(MoveBy::create(0.5f, {60, 0})), 15));
    plain->runAction(RepeatForever::create(MoveBy::create(0.5f, {60, 0})));
    float last = 0;
    int changes = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // Read before and after the step, the tick number tells whether this very frame crossed a
        // tick.
        const int64_t tick = director()->getClockTick(15);
        director()->step(1.0f / 60);
        const bool ticked = director()->getClockTick(15) != tick;
        const float x = stepped->getPosition().x;
        if (frame > 0) EXPECT_EQ(x != last, ticked) << "frame " << frame;
        // On a tick it stands where the action would stand on every frame.
        if (ticked) EXPECT_NEAR(x, plain->getPosition().x, 1e-3) << "frame " << frame;
        changes += x != last;
        last = x;
    }
    EXPECT_EQ(changes, 22);  // 90 frames: 22 ticks of 15 a second (the first step counts no time)
    stepped->stopAllActions();
    EXPECT_EQ(stepped->getNumberOfRunningActions(), 0u);
}

// Both callbacks of the second sequence take no time and would run in the same step. Once the
// first has stopped all actions, the sequence being stepped must notice and leave the second one
// out.
TEST_F(Actions, StoppedByTagOrAllAndSafeWhenACallbackStopsItsOwnSequence) {
    Node* n = Node::create();
    scene->addChild(n);
    Action* tagged = MoveBy::create(1.0f, {100, 0});
    tagged->setTag(7);
    n->runAction(tagged);
    n->runAction(FadeOut::create(1.0f));
    director()->advance(0.5f);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    float x = n->getPositionX();
    director()->advance(1.0f);
    EXPECT_EQ(n->getPositionX(), x);
    // Stopping by tag took away the move alone; the fade had half a second left and ran to its
    // end.
    EXPECT_EQ(n->getOpacity(), 0);

    bool after = false;
    n->runAction(Sequence::create({CallFunc::create([n] { n->stopAllActions(); }), CallFunc::create([&] { after = true; })}));
    director()->advance(0.1f);
    EXPECT_FALSE(after);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, PauseWithTheirNodeAndEaseByRate) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    director()->advance(0.5f);
    n->pause();
    float held = n->getPositionX();
    director()->advance(1.0f);
    // The pause is not made up for later: the move has about half its way left and still needs the
    // time after resume.
    EXPECT_EQ(n->getPositionX(), held) << "a paused node's actions wait";
    n->resume();
    director()->advance(0.6f);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);

    // Rate eases: in is t^rate, out t^(1/rate), in-out t^rate on each half mirrored.
    struct Case {
        ActionInterval* (*make)(ActionInterval*);
        float half;  // eased fraction at t = 0.5
    };
    // With rate 2 at t = 0.5: in gives 0.5 * 0.5 = 0.25, out gives the square root of 0.5,
    // 0.70711, and in-out meets at 0.5. The node should then stand at 25, 70.7 and 50.
    const Case cases[] = {
        {[](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2); }, 0.25f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2); }, 0.70711f},
        {[](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 2); }, 0.5f},
    };
    for (const Case& c : cases) {
        Node* m = Node::create();
        scene->addChild(m);
        m->runAction(c.make(MoveBy::create(1.0f, {100, 0})));
        // Uses up the step that counts no time, so that the half second after it is counted in
        // full.
        director()->step(0);  // the zero-time first step
        director()->advance(0.5f);
        EXPECT_NEAR(m->getPositionX(), 100 * c.half, 0.5);
    }
}

TEST_F(Actions, ActionsRunFromCallbacksStartNextFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(CallFunc::create([n] { n->runAction(MoveBy::create(0.1f, {10, 0})); }));
    director()->step(1.0f / 60);
    // The one action left is the new move; the callback that started it is already finished.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    director()->advance(0.2f);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
}

TEST_F(Actions, ReleasingAFinishedActionMayDestroyNodesThatHaveActions) {
    int64_t before = Ref::liveCount();
    {
        // The callback holds the last reference to `held`, which has actions of its own: when the
        // finished sequence is released, `held` dies and removes its actions from the manager.
        RefPtr<Node> held = Node::create();
        // Five seconds is far longer than the test advances, so these actions can be gone at the
        // end only because their node died.
        held->runAction(MoveBy::create(5.0f, {1, 0}));
        held->runAction(RotateBy::create(5.0f, 10));
        Node* runner = Node::create();
        scene->addChild(runner);
        runner->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([held] {})}));
        // Drops the test's own reference; the copy captured by the lambda now keeps the node
        // alive.
        held.reset();
    }
    director()->advance(0.2f);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);

    // A node destroyed by another node's action in the same frame is not stepped afterwards.
    Node* victim = Node::create();
    scene->addChild(victim, 5);
    victim->runAction(MoveBy::create(1.0f, {10, 0}));
    Node* killer = Node::create();
    scene->addChild(killer, 0);
    killer->runAction(CallFunc::create([victim] { victim->removeFromParent(); }));
    director()->advance(0.1f);
    killer->removeFromParent();
    director()->step(0);
    EXPECT_EQ(Ref::liveCount(), before + 1) << "only the runner is left";
}

// The height has to be sampled on each frame, since the node is back at 0 when it lands. The jump
// takes 24 frames and peaks after 12, and 30 steps leave room for the first one that counts no
// time.
TEST_F(Actions, JumpArcsAndLands) {
    Node* ghost = Node::create();
    scene->addChild(ghost);
    ghost->runAction(JumpTo::create(0.4f, {70, 0}, 50, 1));
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        director()->step(1.0f / 60);
        highest = std::max(highest, ghost->getPositionY());
    }
    EXPECT_NEAR(highest, 50, 1.0);
    EXPECT_TRUE(ghost->getPosition().equals({70, 0}));
}

TEST_F(Actions, PathsPassTheirPoints) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // The end point comes first in the list, then the two control points.
    a->runAction(BezierTo::create(0.5f, {{200, 0}, {0, 100}, {200, 100}}));
    // The spline's first point is where the node already stands, so it starts without a jump.
    b->setPosition(60, 50);
    b->runAction(CardinalSplineTo::create(0.6f, {{60, 50}, {198, 402}, {333, 492}}, 0));
    // Half of 0.6 seconds is 18 frames, and the first frame counts nothing, so 19 are needed,
    // about 0.317 seconds.
    director()->advance(0.32f);  // half of the spline: the middle point
    EXPECT_NEAR(b->getPositionX(), 198, 12);
    EXPECT_NEAR(b->getPositionY(), 402, 12);
    director()->advance(0.5f);
    EXPECT_TRUE(a->getPosition().equals({200, 0}));
    EXPECT_TRUE(b->getPosition().equals({333, 492}));
}

TEST_F(Actions, EasesKeepTheirEndsAndShape) {
    struct Case {
        const char* name;
        float (*curve)(float);
    };
    const Case curves[] = {
        {"sineIn", easing::sineIn},   {"sineOut", easing::sineOut},     {"sineInOut", easing::sineInOut},
        {"expoOut", easing::expoOut}, {"expoInOut", easing::expoInOut}, {"backIn", easing::backIn},
        {"backOut", easing::backOut}, {"bounceOut", easing::bounceOut}, {"bounceIn", easing::bounceIn},
    };
    for (const Case& c : curves) {
        EXPECT_NEAR(c.curve(0), 0, 1e-3) << c.name;
        EXPECT_NEAR(c.curve(1), 1, 1e-3) << c.name;
    }
    EXPECT_LT(easing::backIn(0.2f), 0) << "back eases overshoot";
    // Elastic takes a period as well, so it does not fit the table's one-argument curves and is
    // checked alone.
    EXPECT_GT(easing::elasticOut(0.1f, 0.3f), 1) << "elastic overshoots early";
    EXPECT_GT(easing::sineOut(0.5f), 0.5f);

    // An eased move reaches the end exactly; EaseOut runs ahead of a plain move halfway.
    Node* plain = Node::create();
    Node* eased = Node::create();
    scene->addChild(plain);
    scene->addChild(eased);
    plain->runAction(MoveBy::create(1.0f, {100, 0}));
    eased->runAction(EaseOut::create(MoveBy::create(1.0f, {100, 0}), 2));
    director()->advance(0.5f);
    // After 29 counted frames t is 0.483: the plain move stands at 48 and the eased one at 100
    // times its square root, about 70.
    EXPECT_GT(eased->getPositionX(), plain->getPositionX() + 10);
    director()->advance(0.6f);
    EXPECT_FLOAT_EQ(eased->getPositionX(), 100);
    EXPECT_NEAR(plain->getPositionX(), 100, 1e-4);
}

// Hide and Place run within the first step, before any time passes, while Show waits behind two
// moves of 0.1 seconds. Ending at (5, 6) shows that the reversed move takes back exactly the 10
// that the first one added.
TEST_F(Actions, InstantActionsAndReverse) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create({Hide::create(), Place::create({5, 6}), MoveBy::create(0.1f, {10, 0}),
                                   MoveBy::create(0.1f, {10, 0})->reverse(), Show::create()}));
    director()->step(1.0f / 60);
    EXPECT_FALSE(n->isVisible());
    director()->advance(0.3f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(n->getPosition().equals({5, 6}, 1e-3f));
}

}  // namespace
}  // namespace engine::test
