// Director: the main loop on a virtual clock: the running scene, scene replacement, the
// scheduler, the action manager, the event dispatcher and the main-thread queue.
//
// One frame (`step(dt)`): queued main-thread functions, timers and updates, actions, a pending
// scene replacement, drawing when a renderer is attached, then the autorelease pool is drained.
// Time is virtual: the clock moves only by `step`, so headless programs run as fast as they like
// and exactly the same every time. Nothing here reads the wall clock.
//
// Headless use:
//   auto* d = Director::getInstance();
//   d->runWithScene(Scene::create());
//   d->advance(1.5f);                      // 90 frames of 1/60 s
//   d->injectTouchBegan(0, 320, 568);
#pragma once

#include <algorithm>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/KeyboardFocus.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

class GLView;
class Node;
class Renderer;
class Scene;

// What the application does at its start and when it leaves and returns to the screen.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Called once by the front end before the first frame; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

class Director {
public:
    static Director* getInstance();
    // Ends the running scene, drops every timer, action, listener and queued function, and
    // restarts the clock at 0. Tests call it between cases.
    static void resetForTests();

    // ---- Scenes -----------------------------------------------------------------------------

    // Makes `scene` the running scene at once and enters it.
    void runWithScene(Scene* scene);
    // Replaces the running scene during the next scene-replacement phase of a frame: the old
    // scene exits and is destroyed (unless something else retains it), the new one enters.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // The scene waiting to replace the running one, or null.
    Scene* getNextScene() const { return nextScene_; }

    // ---- The loop ---------------------------------------------------------------------------

    // One frame of `dt` seconds.
    void step(float dt);
    // Frames of `frame` seconds until `seconds` have passed (the last frame may be shorter).
    void advance(float seconds, float frame = 1.0f / 60);
    // Seconds of virtual time since the start (or the last reset).
    double getTotalTime() const { return totalTime_; }
    // Whole ticks of `rate` a second the virtual clock has passed. Slow loops change their look
    // only when it moves, so every loop of one rate changes on the same frames.
    int64_t getClockTick(float rate) const {
        return rate > 0 ? static_cast<int64_t>(totalTime_ * static_cast<double>(rate) + 1e-6) : 0;
    }
    // Said by each slow loop in the step it runs (`action`: a SteppedAction, which counts among
    // the running actions), so that a front end waits for the next tick instead of a frame.
    void noteClockTicks(float rate, bool action) {
        ticksWanted_ = std::max(ticksWanted_, rate);
        if (action) ++steppedActions_;
    }
    // The finest tick rate the slow loops of the last step asked for (0: none), and how many of
    // the running actions were stepped ones.
    float getClockTicksWanted() const { return ticksWanted_; }
    size_t getSteppedActionCount() const { return steppedActions_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // The dt of the frame being run, or of the last one.
    float getDeltaTime() const { return deltaTime_; }

    // Stops timers and actions (frames still run queued functions and draw); for the background.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks the front end to end the main loop after this frame (and closes the view); `advance`
    // stops stepping at once. What the autorelease pool holds is released then: at once, or at
    // the end of the frame or the input event that called it, so nothing made since the last
    // frame outlives the game.
    void end();
    bool isEnded() const { return ended_; }

    // Background and foreground: pause or resume, tell the application delegate, cancel
    // touches in progress and post kEventComeToBackground / kEventComeToForeground.
    void enterBackground();
    void enterForeground();
    void setApplicationDelegate(ApplicationDelegate* delegate) { appDelegate_ = delegate; }
    ApplicationDelegate* getApplicationDelegate() const { return appDelegate_; }

    // Queues `fn` to run on the main thread at the start of the next frame. Safe from any thread.
    void runOnMainThread(std::function<void()> fn);
    // Number of functions waiting in the queue.
    size_t pendingMainThreadCount() const;

    // ---- Parts ------------------------------------------------------------------------------

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher_; }
    // The keyboard's focus walk: it hears every key before the listeners (KeyboardFocus.h).
    KeyboardFocus* getKeyboardFocus() { return &keyboardFocus_; }

    // The design resolution the game lays out in: the view's when one is set, else 640 by 1136
    // points shown with the exact-fit policy.
    Size getWinSize() const;
    // The part of the design area that can be seen, and its bottom left corner (the whole area
    // but with the view's NO_BORDER policy).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Changes the design resolution: the view's, keeping its policy, when one is set.
    void setDesignResolutionSize(Size size);

    // The window view, null until the start-up code sets one. Retained until replaced or reset.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    // Seconds per frame the front end aims for (1/60 by default). Virtual time does not follow
    // it: `step` and `advance` take their own frame lengths.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // Drawing: null (the default) draws nothing. Not owned.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // With this on, a step visits the tree only when something that decides the picture changed
    // since the last visit (`Node::getDrawRevision`) or a visit was asked for, so a screen at
    // rest costs no visit and the renderer keeps its last frame. Off by default.
    void setDrawOnlyChanges(bool on) { drawOnlyChanges_ = on; }
    // The next step visits the tree whatever changed (the window's size changed, or now and then
    // to be sure).
    void requestDraw() { drawRequested_ = true; }

    // ---- Injected input (design coordinates, y up) -----------------------------------------

    void injectTouchBegan(int id, float x, float y);
    void injectTouchMoved(int id, float x, float y);
    void injectTouchEnded(int id, float x, float y);
    void injectTouchCancelled(int id, float x, float y);
    // Keys go to the keyboard's focus walk first, then to the listeners when it does not take
    // them; a touch of a pointer ends the walk's keyboard use.
    void injectKeyPressed(KeyCode key);
    void injectKeyReleased(KeyCode key);
    // A mouse-wheel turn over (x, y): wheel steps, y above 0 away from the player.
    void injectScroll(float x, float y, float scrollX, float scrollY);
    // Counts input so that the front end knows to draw again.
    uint64_t getInputCount() const { return inputCount_; }

private:
    Director() = default;
    void swapScene();
    void drainMainThreadQueue();
    void noteInput() { ++inputCount_; }

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    KeyboardFocus keyboardFocus_;
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    Renderer* renderer_ = nullptr;
    bool drawOnlyChanges_ = false;
    bool drawRequested_ = true;
    uint64_t drawnRevision_ = 0;  // Node::getDrawRevision() at the last visit
    GLView* view_ = nullptr;  // retained
    double animationInterval_ = 1.0 / 60;
    ApplicationDelegate* appDelegate_ = nullptr;
    Size designSize_{640, 1136};
    double totalTime_ = 0;
    uint64_t totalFrames_ = 0;
    float ticksWanted_ = 0;
    size_t steppedActions_ = 0;
    uint64_t inputCount_ = 0;
    float deltaTime_ = 0;
    bool paused_ = false;
    bool ended_ = false;
    int busy_ = 0;  // frames and input events running now (end() drains the pool after them)

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
