/*
 * Runs the game one frame at a time and holds the state that frames and input share: the running
 * and waiting scenes, the virtual clock, the queue of functions from other threads and the
 * attached view. A frame goes through queued functions, timers, actions, scene replacement, focus
 * and drawing in that order, and the autorelease pool is emptied last. Scene replacement only
 * records the new scene; the frame performs it once timers and actions are done. Only the queue is
 * guarded by a mutex, so the rest belongs to the main thread.
 */
#include "engine/Director.h"

#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// Counts a frame or an input event as running; when the last one ends after end(), the pool
// is drained.
class Busy {
public:
    Busy(int& count, const bool& ended) : count_(count), ended_(ended) { ++count_; }
    ~Busy() {
        if (--count_ == 0 && ended_) AutoreleasePool::getInstance().clear();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& count_;
    // A reference, not a copy: end() may be called while this object lives, and the destructor
    // must see the new value.
    const bool& ended_;
};
}  // namespace

Director* Director::getInstance() {
    // Made once, safely even when a worker thread asks first (runOnMainThread is for them);
    // it lives for the whole process and resets in place.
    static Director* const instance = new Director();
    return instance;
}

void Director::resetForTests() {
    Director* d = getInstance();
    // The waiting scene was never entered, so it is released without any exit calls.
    if (d->nextScene_) {
        d->nextScene_->release();
        d->nextScene_ = nullptr;
    }
    // The scene leaves while the scheduler, action manager and dispatcher are still filled, so its
    // exit code finds them working; they are emptied further down.
    if (Scene* scene = d->runningScene_) {
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        d->runningScene_ = nullptr;
        scene->release();
    }
    AutoreleasePool::getInstance().clear();
    d->keyboardFocus_.reset();
    d->scheduler_.unscheduleAll();
    d->actionManager_.removeAllActions();
    d->eventDispatcher_.removeAllEventListeners();
    {
        std::lock_guard<std::mutex> lock(d->queueMutex_);
        d->queue_.clear();
    }
    d->totalTime_ = 0;
    d->totalFrames_ = 0;
    d->deltaTime_ = 0;
    d->paused_ = false;
    d->ended_ = false;
    d->renderer_ = nullptr;
    d->drawOnlyChanges_ = false;
    // Makes the first step after a reset draw, whatever revision was drawn before it.
    d->drawRequested_ = true;
    d->appDelegate_ = nullptr;
    d->scheduler_.setTimeScale(1.0f);
    d->designSize_ = {640, 1136};
    d->setOpenGLView(nullptr);
    d->animationInterval_ = 1.0 / 60;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logWarn("engine", "runWithScene: no scene");
        return;
    }
    // replaceScene hands over to this method only when no scene runs, the opposite condition, so
    // the two cannot call each other endlessly.
    if (runningScene_) {
        logWarn("engine", "runWithScene: a scene is already running; replacing it instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter, so code run by the entering scene already gets it from getRunningScene.
    runningScene_ = scene;
    Node::noteDrawChange();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logWarn("engine", "replaceScene: no scene");
        return;
    }
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retained before the earlier waiting scene is released, so asking twice for the same scene
    // does not destroy it. With two different scenes before one swap, the later one wins and the
    // earlier never enters.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::swapScene() {
    if (!nextScene_) return;
    Scene* old = runningScene_;
    Scene* next = nextScene_;
    // Cleared before any callback runs: a replaceScene made by the leaving or entering scene is
    // then kept as a new request, which the next frame carries out.
    nextScene_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;  // keeps the reference replaceScene took
    Node::noteDrawChange();
    if (old) old->release();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Director::pendingMainThreadCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

// Takes the whole queue under the lock but runs it unlocked. A task may therefore call
// runOnMainThread without deadlocking on the mutex, and what it queues waits for the next frame.
void Director::drainMainThreadQueue() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        tasks.swap(queue_);
    }
    for (auto& task : tasks) task();
}

void Director::step(float dt) {
    Busy busy(busy_, ended_);
    if (dt < 0) dt = 0;
    deltaTime_ = paused_ ? 0 : dt;
    if (!paused_) totalTime_ += dt;
    ++totalFrames_;
    // Cleared before any loop runs, so both values describe this step alone.
    ticksWanted_ = 0;
    steppedActions_ = 0;
    drainMainThreadQueue();
    // Tested after the queued functions, so one that pauses or resumes takes effect on timers and
    // actions in this same frame.
    if (!paused_) {
        scheduler_.update(dt);
        actionManager_.update(dt);
    }
    // Placed after timers and actions, so a scene is not torn down in the middle of their updates,
    // and before drawing, so the new scene shows in this frame.
    swapScene();
    keyboardFocus_.update();
    if (renderer_ && runningScene_ &&
        (!drawOnlyChanges_ || drawRequested_ || Node::getDrawRevision() != drawnRevision_)) {
        renderer_->beginScene();
        runningScene_->visit(renderer_, AffineTransform::identity());
        drawnRevision_ = Node::getDrawRevision();  // what the visit itself changed included
        drawRequested_ = false;
    }
    // Comes last, so objects autoreleased during the frame stay alive through the visit.
    AutoreleasePool::getInstance().clear();
}

void Director::advance(float seconds, float frame) {
    if (frame <= 0) frame = 1.0f / 60;
    // Count frames up front so that float error neither adds nor drops one.
    double framesExact = static_cast<double>(seconds) / frame;
    // For 1.5 s at 1/60 s the division gives slightly under 90 because the float frame is a little
    // too long; the added 1e-4 brings it to 90 whole frames. The rest is then just below 0, so no
    // extra step runs. For 0.04 s it gives 2 frames and a last one of about 0.0067 s.
    auto whole = static_cast<long long>(framesExact + 1e-4);
    for (long long i = 0; i < whole && !ended_; ++i) step(frame);
    double rest = seconds - static_cast<double>(whole) * frame;
    if (rest > 1e-6 && !ended_) step(static_cast<float>(rest));
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::end() {
    ended_ = true;
    if (view_) view_->end();
    // Between frames and events the pool is emptied here; inside one, objects may still be in use,
    // so the last Busy does it on leaving.
    if (busy_ == 0) AutoreleasePool::getInstance().clear();
}



Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : designSize_; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : designSize_; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

void Director::setDesignResolutionSize(Size size) {
    // Kept even when a view is set, since getWinSize falls back on it once the view is gone.
    designSize_ = size;
    if (view_) view_->setDesignResolutionSize(size.width, size.height, view_->getResolutionPolicy());
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        logWarn("engine", "setAnimationInterval(%g) refused; keeping %g s a frame", seconds, animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}


void Director::enterBackground() {
    // Touches are cancelled first, so listeners let go of them before the delegate is told and the
    // game pauses.
    eventDispatcher_.cancelAllTouches();
    if (appDelegate_) appDelegate_->applicationDidEnterBackground();
    pause();
    eventDispatcher_.dispatchCustomEvent(kEventComeToBackground);
}

void Director::enterForeground() {
    // Resumed first, so the delegate and the event's listeners already see a running director.
    resume();
    if (appDelegate_) appDelegate_->applicationWillEnterForeground();
    eventDispatcher_.dispatchCustomEvent(kEventComeToForeground);
}

void Director::injectTouchBegan(int id, float x, float y) {
    Busy busy(busy_, ended_);
    noteInput();
    // Touches carrying the focus walk's own id do not count as a pointer, so they leave the
    // keyboard use going.
    if (id != KeyboardFocus::kTouchId) keyboardFocus_.pointerTouched();
    eventDispatcher_.dispatchTouch(EventTouch::EventCode::BEGAN, id, {x, y});
}

void Director::injectTouchMoved(int id, float x, float y) {
    Busy busy(busy_, ended_);
    noteInput();
    eventDispatcher_.dispatchTouch(EventTouch::EventCode::MOVED, id, {x, y});
}

void Director::injectTouchEnded(int id, float x, float y) {
    Busy busy(busy_, ended_);
    noteInput();
    eventDispatcher_.dispatchTouch(EventTouch::EventCode::ENDED, id, {x, y});
}

void Director::injectTouchCancelled(int id, float x, float y) {
    Busy busy(busy_, ended_);
    noteInput();
    eventDispatcher_.dispatchTouch(EventTouch::EventCode::CANCELLED, id, {x, y});
}

void Director::injectKeyPressed(KeyCode key) {
    Busy busy(busy_, ended_);
    noteInput();
    // A key taken by the focus walk stops here and no listener hears it, though it still counts as
    // input.
    if (keyboardFocus_.keyPressed(key)) return;
    eventDispatcher_.dispatchKey(key, true);
}

void Director::injectKeyReleased(KeyCode key) {
    Busy busy(busy_, ended_);
    noteInput();
    if (keyboardFocus_.keyReleased(key)) return;
    eventDispatcher_.dispatchKey(key, false);
}

void Director::injectScroll(float x, float y, float scrollX, float scrollY) {
    noteInput();
    eventDispatcher_.dispatchScroll({x, y}, scrollX, scrollY);
}

}  // namespace engine
