// The main-thread queue: one message per frame in the order sent, from any thread, toasts,
// messages without a screen, and the one-second tick.
#include "ScreenFixture.h"

#include <thread>

#include "common/Toast.h"
#include "engine/Scene.h"

namespace {

// Messages go into the shared looper, frames are stepped by hand, and TestScreen's record shows
// what arrived and when. Sending may happen on any thread, but delivery happens on the thread that
// steps the director. Toasts take the same path but end up on the running scene rather than in the
// screen's record. The last test leaves the queue aside and follows the one-second tick through
// virtual time.
TEST_F(ScreenTest, TenMessagesAreDeliveredOnePerFrameInOrder) {
    TestScreen* screen = runScreen();
    MainLooper* looper = MainLooper::sharedLooper();
    for (int i = 0; i < 10; ++i) looper->sendMessage(message(3, i));
    size_t before = 0;
    int frame = 0;
    // The limit of 20 frames ends the loop if a message is lost; the ASSERT after it then reports
    // the shortage.
    while (screen->received.size() < 10 && frame < 20) {
        frames(1);
        ++frame;
        EXPECT_LE(screen->received.size(), before + 1) << "more than one message in frame " << frame;
        before = screen->received.size();
    }
    ASSERT_EQ(screen->received.size(), 10u);
    // Ten messages need ten frames, and one more is allowed for delivery to get going.
    EXPECT_LE(frame, 11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(screen->received[static_cast<size_t>(i)].param1, i);

    EXPECT_TRUE(looper->isDelivering());
    frames(1);  // the first frame that finds the queue empty removes the per-frame delivery
    EXPECT_FALSE(looper->isDelivering());
    // Delivery has just been removed, so this send has to set it up again.
    looper->sendMessage(message(5));
    frames(2);
    EXPECT_EQ(screen->received.back().what, 5);
}

TEST_F(ScreenTest, AHandlerMayQueueTheNextMessage) {
    TestScreen* screen = runScreen();
    // The handler calls sendMessage while the looper is still delivering, so the looper must not
    // hold a lock there that a second call would wait for.
    screen->onMessage = [](int what) {
        if (what == 2) MainLooper::sharedLooper()->sendMessage(message(3));
    };
    MainLooper::sharedLooper()->sendMessage(message(2));
    frames(4);
    ASSERT_EQ(screen->received.size(), 2u);
    EXPECT_EQ(screen->received[1].what, 3);
}

TEST_F(ScreenTest, MessagesFromWorkerThreadsArriveInEachSendersOrder) {
    TestScreen* screen = runScreen();
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) MainLooper::sharedLooper()->sendMessage(message(5, t, i));
        });
    }
    for (auto& w : workers) w.join();
    // 4 threads times 50 messages make 200 frames at one message each, plus 2 to spare.
    frames(kThreads * kEach + 2);
    ASSERT_EQ(screen->received.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    // param1 is the sender and param2 its own counter. next[t] is the number due from sender t, so
    // threads may interleave freely but each must arrive as 0 to 49.
    for (const auto& r : screen->received) EXPECT_EQ(r.param2, next[static_cast<size_t>(r.param1)]++);
}

TEST_F(ScreenTest, AToastFromAnyThreadShowsOnTheRunningScene) {
    runScreen();
    std::thread([] { MainLooper::handlerToast("Network unavailable"); }).join();
    frames(2);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* toast = dynamic_cast<common::Toast*>(scene->getChildByName("Toast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getText(), "Network unavailable");
    EXPECT_EQ(toast->getLocalZOrder(), 1000);
    EXPECT_FLOAT_EQ(toast->getDisplayTime(), 2.5f);
    EXPECT_TRUE(toast->isVisible());

    engine::Director::getInstance()->advance(0.3f + 2.5f);  // risen, then stayed: not gone yet
    EXPECT_NE(scene->getChildByName("Toast"), nullptr);
    engine::Director::getInstance()->advance(0.25f);  // half way through the fade: the text fades too
    const engine::Node* text = toast->getChildByName("Text");
    ASSERT_NE(text, nullptr);
    // Half way the opacity should be near 127 of 255; the wide bounds of 60 and 200 leave room for
    // frame rounding. The child is checked because it must follow its parent's fade.
    EXPECT_LT(text->getDisplayedOpacity(), 200);
    EXPECT_GT(text->getDisplayedOpacity(), 60);
    engine::Director::getInstance()->advance(0.35f);  // faded out and removed
    EXPECT_EQ(scene->getChildByName("Toast"), nullptr);
}

TEST_F(ScreenTest, ToastPlacementAndDisplayTimes) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    common::Toast* shortOne = common::Toast::makeText(scene, "hi", 0);
    ASSERT_NE(shortOne, nullptr);
    EXPECT_FALSE(shortOne->isVisible());
    EXPECT_FLOAT_EQ(shortOne->getDisplayTime(), 1.5f);
    // A new toast waits hidden at y 0; show() makes it visible and lifts it to y 568.
    EXPECT_EQ(shortOne->getPosition(), engine::Vec2(320, 0));
    shortOne->show();
    engine::Director::getInstance()->advance(0.35f);  // the rise, and the frame that starts it
    EXPECT_TRUE(shortOne->getPosition().equals({320, 568}, 0.5f));
    EXPECT_EQ(common::Toast::makeText(nullptr, "nowhere", 1), nullptr);
}

TEST_F(ScreenTest, WithoutAScreenMessagesAreDroppedAndTheirPayloadFreed) {
    // The count is taken before the payload exists, so an equal count at the end proves that the
    // dropped message released its text.
    const int64_t live = engine::Ref::liveCount();
    auto* m = message(0, 1);
    m->obj = LooperText::create("lost");
    MainLooper::sharedLooper()->sendMessage(m);
    MainLooper::sharedLooper()->sendMessage(message(3));
    frames(4);
    EXPECT_EQ(MainLooper::sharedLooper()->pendingCount(), 0u);
    EXPECT_EQ(engine::Ref::liveCount(), live);
}

TEST_F(ScreenTest, TheOneSecondTickReachesTheCurrentScreenOnceItHasEntered) {
    TestScreen* waiting = TestScreen::create();
    // create() returns an autoreleased screen and no scene holds it yet, so without this retain it
    // would be gone once frames run. The release at the end balances it.
    waiting->retain();
    engine::Director::getInstance()->advance(3.0f);
    EXPECT_EQ(waiting->secondsShown, 0);  // built, not entered

    engine::Director::getInstance()->runWithScene(MainLayer::createScene(waiting));
    engine::Director::getInstance()->advance(3.0f);
    // The result is 3 and not 6: the seconds that passed before the screen entered are not made
    // up.
    EXPECT_EQ(waiting->secondsShown, 3);
    waiting->release();
}

}  // namespace
