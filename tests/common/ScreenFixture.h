// A clean player store plus a fresh director and looper, and a test screen that records what
// it receives.
#pragma once

#include <vector>

#include "common/MainLayer.h"
#include "common/MainLooper.h"
#include "engine/Director.h"
#include "tests/player/PlayerFixture.h"

// Gives screen tests a MainLayer that writes down what it is sent, and a fixture that puts it on
// show. The fixture builds on the player store, resets the director and then brings up the looper.
// A test usually calls runScreen(), sends messages made by message(), and steps frames() until
// they reach handleMessage().
class TestScreen : public MainLayer {
public:
    struct Received {
        int what, param1, param2;
    };
    static TestScreen* create(int tag = 2) {
        auto* screen = new TestScreen(tag);
        screen->init();
        screen->autorelease();
        return screen;
    }
    int Tag() override { return tag_; }
    void handleMessage(int what, int param1, int param2, engine::Ref*) override {
        received.push_back({what, param1, param2});
        // The message is recorded before the hook runs, so a hook that looks at `received` already
        // finds it there.
        if (onMessage) onMessage(what);
    }
    void secondChanged(int seconds) override { secondsShown += seconds; }

    std::vector<Received> received;
    int secondsShown = 0;
    std::function<void(int)> onMessage;

private:
    explicit TestScreen(int tag) : tag_(tag) {}
    int tag_;
};

class ScreenTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        CLeversInfo::setLevelCountProvider([] { return 10; });
        engine::Director::resetForTests();
        // Asking for the looper creates it after the director is reset, as its work runs on the
        // director's time. TearDown goes the other way round.
        MainLooper::sharedLooper();
    }
    void TearDown() override {
        MainLooper::destroyForTests();
        engine::Director::resetForTests();
        PlayerStoreTest::TearDown();
    }
    // Builds a screen and runs it as the first scene (it enters at once).
    TestScreen* runScreen() {
        TestScreen* screen = TestScreen::create();
        engine::Director::getInstance()->runWithScene(MainLayer::createScene(screen));
        return screen;
    }
    void frames(int n) {
        // Sixty of these steps make one second of virtual time, so long runs also set off the
        // one-second tick.
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.0f / 60);
    }
    static MainLooper::_Message* message(int what, int param1 = 0, int param2 = 0) {
        // Sending hands the message over to the looper; the tests never delete it.
        auto* m = new MainLooper::_Message();
        m->what = what;
        m->param1 = param1;
        m->param2 = param2;
        return m;
    }
};
