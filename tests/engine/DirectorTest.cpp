/*
 * Drives the director's frame loop by hand and checks what a frame does, in what order, and what
 * is still alive afterwards. The tests call step() for one frame or advance() for a stretch of
 * time, so they decide how much time passes. Scene swaps, queued work, timers, actions and
 * injected touches meet in that loop, and Ref::liveCount() read before and after shows whether the
 * objects involved were released. The last two tests run no frame: they set a GLView's sizes and
 * policy and compare the resulting scales, rectangles and point conversions with fixed numbers.
 */
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"
#include "engine/GLView.h"

namespace engine::test {
namespace {

using DirectorLoop = EngineTest;

TEST_F(DirectorLoop, ReplaceSceneSwapsAfterTheFrameAndDestroysTheOld) {
    // Counted while the fixture's scene is alive and before `next` exists, so trading one scene
    // for the other leaves the number unchanged. An old scene that stayed alive would leave it one
    // higher.
    int64_t before = Ref::liveCount();
    Scene* next = Scene::create();
    bool oldTimerRan = false;
    // Due at 0.5 s, while the swap happens in the first 1/60 s frame. The full second advanced at
    // the end passes the due time, so the flag would be set if the timer outlived its scene.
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
    // Registered last but expected first: the work is set up as timer, action, queue, so the
    // expected order can only come from the loop itself.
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
            // The workers only queue; the increments run later, on the thread that calls step().
            // `ran` is captured by reference and must outlive that step.
            for (int k = 0; k < 250; ++k) director()->runOnMainThread([&] { ++ran; });
        });
    // Every worker has to finish posting before the counts are read: 4 threads times 250 posts
    // make the 1000 expected below.
    for (auto& w : workers) w.join();
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the next frame";
    // A frame of zero length still empties the queue, all of it in one go.
    director()->step(0.0f);
    EXPECT_EQ(ran.load(), 1000);
}

TEST_F(DirectorLoop, PauseStopsTheClockTimersAndActions) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    n->runAction(MoveBy::create(1.0f, {100, 0}));
    // Half a second is 5 ticks of 0.1 s and half of the 100 unit move. A 1/60 s frame moves the
    // node by about 1.67, so the tolerance of 2 below allows for being one frame off.
    director()->advance(0.5f);
    director()->enterBackground();
    double clock = director()->getTotalTime();
    // Nothing may be caught up after the return either: with these five seconds counted, the last
    // tick count would be near 61 instead of 11.
    director()->advance(5.0f);
    EXPECT_EQ(director()->getTotalTime(), clock);
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(n->getPositionX(), 50, 2);
    director()->enterForeground();
    // Active time is now 0.5 + 0.6 = 1.1 s, which gives 11 ticks and a finished one second move,
    // hence the much tighter tolerance.
    director()->advance(0.6f);
    EXPECT_EQ(ticks, 11);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
}

TEST_F(DirectorLoop, AdvanceCountsFramesExactly) {
    director()->advance(1.0f);
    EXPECT_EQ(director()->getTotalFrames(), 60u);
    EXPECT_NEAR(director()->getTotalTime(), 1.0, 1e-6);
    // 0.02 + 0.02 + 0.01 s, so the count goes from 60 to 63.
    director()->advance(0.05f, 0.02f);  // two frames and a short one
    EXPECT_EQ(director()->getTotalFrames(), 63u);
}

TEST_F(DirectorLoop, ReplaceSceneFromATouchHandlerDropsTheOldScreensListeners) {
    int64_t before = Ref::liveCount();
    Node* button = Node::create();
    scene->addChild(button);
    int began = 0, ended = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        // The test keeps no reference to the new scene, so the director has to hold it until the
        // swap. Returning true claims touch 0 for a listener that is gone before the touch ends.
        director()->replaceScene(Scene::create());
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    // Lets the pool drop its references to the button and the listener, so that they can die with
    // the old scene.
    director()->step(0);

    director()->injectTouchBegan(0, 10, 10);
    EXPECT_EQ(director()->getRunningScene(), scene) << "the swap waits for the next frame";
    director()->step(1.0f / 60);
    EXPECT_NE(director()->getRunningScene(), scene);
    director()->injectTouchEnded(0, 10, 10);  // the claimer went with its screen
    // A fresh touch at the same point shows that the new scene did not inherit the listener:
    // `began` stays at 1.
    director()->injectTouchBegan(1, 10, 10);
    director()->injectTouchEnded(1, 10, 10);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Ref::liveCount(), before) << "old scene, button, listener and touches are gone; the new scene stays";
}

TEST_F(DirectorLoop, EndStopsTheLoopAndClosesTheView) {
    director()->setOpenGLView(GLView::create("tivra3x12"));
    director()->advance(0.1f);
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(director()->getOpenGLView()->isEnded());
    // Read after end(), so the frames of the first 0.1 s do not matter. A loop still running would
    // add 60 in the second that follows.
    uint64_t frames = director()->getTotalFrames();
    director()->advance(1.0f);
    EXPECT_EQ(director()->getTotalFrames(), frames) << "advance steps no frame once the loop has ended";
}

TEST_F(DirectorLoop, EndReleasesWhatThePoolHoldsOnceNothingRunsThatMayStillUseIt) {
    // Made since the last frame and never attached: only the pool holds it.
    int64_t before = Ref::liveCount();
    // The result is dropped on purpose: the count goes up by one here, and end() has to bring it
    // back.
    Node::create();
    director()->end();
    EXPECT_EQ(Ref::liveCount(), before) << "released when the director ended";

    // Ended from a touch handler: what the handler made lives until the handler is done.
    Director::resetForTests();
    // The reset took the previous director's state with it, so the fixture's pointer is renewed
    // and the scene run again, as in SetUp.
    scene = Scene::create();
    director()->runWithScene(scene);
    auto* listener = EventListenerTouchOneByOne::create();
    // Stays at -1 if the handler never runs, which makes the EXPECT_GT below fail.
    int64_t duringHandler = -1;
    listener->onTouchBegan = [&](Touch*, Event*) {
        Node* made = Node::create();
        director()->end();
        made->setName("still here");  // would be a use after free had end() drained the pool
        duringHandler = Ref::liveCount();
        return true;
    };
    Node* button = Node::create();
    scene->addChild(button);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    director()->step(0);
    const int64_t beforeTouch = Ref::liveCount();
    director()->injectTouchBegan(0, 10, 10);
    EXPECT_GT(duringHandler, beforeTouch);
    // Compared with the count inside the handler, not with `beforeTouch`, so the difference of one
    // is the node alone, whatever else a claimed touch keeps alive.
    EXPECT_EQ(Ref::liveCount(), duringHandler - 1) << "the node the handler made is gone once the touch is handled";
}

TEST_F(DirectorLoop, ExactFitStretchesTheDesignAreaOverTheWholeFrame) {
    GLView* view = GLView::create("tivra3x12");
    director()->setOpenGLView(view);
    // The frame is 0.75 as wide as high and the design about 0.56, so the two scales differ:
    // 1.6875 across and about 1.268 up.
    view->setFrameSize(1080, 1440);  // wider than the design shape
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(view->getViewPortRect(), Rect(0, 0, 1080, 1440));
    // Window points are y down; design points y up, and each axis has its own scale.
    EXPECT_TRUE(view->convertFrameToDesign({0, 0}).equals({0, 1136}, 1e-3f));
    EXPECT_TRUE(view->convertFrameToDesign({540, 720}).equals({320, 568}, 1e-3f));
    EXPECT_TRUE(view->convertFrameToDesign({1080, 1440}).equals({640, 0}, 1e-3f));
    // x is 160 * 1.6875 = 270. y is 284 * 1.2676 = 360 from the bottom, which is 1440 - 360 = 1080
    // from the top.
    EXPECT_TRUE(view->convertDesignToFrame({160, 284}).equals({270, 1080}, 1e-3f));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1080.0f / 640);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1440.0f / 1136);

    // The other policies keep one scale for both axes.
    struct Case {
        ResolutionPolicy policy;
        float scale;
        Rect viewport;
        Size design, visible;
    };
    // SHOW_ALL takes the smaller scale: 640 * 1.2676 = 811.27 wide, leaving (1080 - 811.27) / 2 =
    // 134.37 on each side. NO_BORDER takes the larger: 1136 * 1.6875 = 1917 high, 238.5 cut off at
    // both ends, and 1440 / 1.6875 = 853.33 design units visible. FIXED_WIDTH changes the design
    // height to that 853.33 rounded up, 854, so the viewport is 854 * 1.6875 = 1441.125 high and
    // overshoots by 0.5625 at each end.
    const Case cases[] = {
        {ResolutionPolicy::SHOW_ALL, 1440.0f / 1136, Rect(134.3662f, 0, 811.2676f, 1440), {640, 1136}, {640, 1136}},
        {ResolutionPolicy::NO_BORDER, 1080.0f / 640, Rect(0, -238.5f, 1080, 1917), {640, 1136}, {640, 853.3333f}},
        {ResolutionPolicy::FIXED_WIDTH, 1080.0f / 640, Rect(0, -0.5625f, 1080, 1441.125f), {640, 854}, {640, 854}},
    };
    for (const Case& c : cases) {
        view->setDesignResolutionSize(640, 1136, c.policy);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        const Rect& v = view->getViewPortRect();
        // The table's numbers are rounded to four decimals, so the rectangles are compared with a
        // tolerance.
        EXPECT_TRUE(v.origin.equals(c.viewport.origin, 1e-2f) && std::fabs(v.size.width - c.viewport.size.width) < 1e-2f &&
                    std::fabs(v.size.height - c.viewport.size.height) < 1e-2f)
            << static_cast<int>(c.policy) << ": " << v.origin.x << "," << v.origin.y << " " << v.size.width << "x"
            << v.size.height;
        EXPECT_EQ(director()->getWinSize(), c.design);
        EXPECT_NEAR(director()->getVisibleSize().height, c.visible.height, 1e-2);
    }
}

TEST_F(DirectorLoop, ShowAllKeepsTheFitMarginsInViewAndMapsTheMouseThroughTheBars) {
    GLView* view = GLView::create("tivra3x12");
    director()->setOpenGLView(view);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    // Margins are in design units and count on both sides: the width to fit becomes 640 + 2 * 8 =
    // 656.
    view->setFitMargins({8, 0});
    struct Case {
        float w, h;
        float scale;
        Rect viewport, fitted;
    };
    // In the second case the scale is 640 / 656 = 0.9756: the margin shrinks to 7.80, the height
    // to 1108.29, and the bars are (1300 - 1108.29) / 2 = 95.85. In the third the height limits
    // the scale to 1, and the fitted area starts 8 left of the viewport, at 312.
    const Case cases[] = {
        {656, 1136, 1, Rect(8, 0, 640, 1136), Rect(0, 0, 656, 1136)},
        // Narrower than the design with its margins: the margins still fit, bars above and below.
        {640, 1300, 640.0f / 656, Rect(7.8049f, 95.8537f, 624.3902f, 1108.2927f), Rect(0, 95.8537f, 640, 1108.2927f)},
        // Wider: bars on both sides, the design area at full height.
        {1280, 1136, 1, Rect(320, 0, 640, 1136), Rect(312, 0, 656, 1136)},
    };
    auto near = [](const Rect& a, const Rect& b) {
        return a.origin.equals(b.origin, 1e-2f) && std::fabs(a.size.width - b.size.width) < 1e-2f &&
               std::fabs(a.size.height - b.size.height) < 1e-2f;
    };
    for (const Case& c : cases) {
        // Only the frame size changes here, so the view has to work out the rest again from the
        // policy and margins it already has.
        view->setFrameSize(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_TRUE(near(view->getViewPortRect(), c.viewport));
        EXPECT_TRUE(near(view->getFittedRect(), c.fitted));
        EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136));
        // The design area's corners, through the frame and back.
        const Vec2 bottomLeft = view->convertDesignToFrame({0, 0});
        // The viewport's y counts from the bottom and frame points from the top, hence the
        // subtraction: 1300 - 95.85 = 1204.15 in the second case.
        EXPECT_TRUE(bottomLeft.equals({c.viewport.origin.x, c.h - c.viewport.origin.y}, 1e-2f));
        EXPECT_TRUE(view->convertFrameToDesign(bottomLeft).equals({0, 0}, 1e-2f));
        // Bars are equal on opposite sides, so the middle of the frame is the middle of the design
        // area at any size.
        EXPECT_TRUE(view->convertFrameToDesign({c.w / 2, c.h / 2}).equals({320, 568}, 1e-2f));
    }
    // Exact fit ignores the margins: the design area is the whole frame.
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::EXACT_FIT);
    // The frame is still 1280 by 1136 from the last case of the loop.
    EXPECT_EQ(view->getFittedRect(), Rect(0, 0, 1280, 1136));
}

}  // namespace
}  // namespace engine::test
