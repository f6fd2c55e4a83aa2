/*
 * Carries messages from any thread to the current screen by way of the scheduler. sendMessage
 * appends to a list under a mutex and, when no delivery is requested yet, has the main thread
 * register a per-frame update. deliverOne then hands over one message a frame and unregisters
 * itself on the first frame that finds the list empty. A separate one-second timer, set up in the
 * constructor, drives the current screen's mainLoop.
 */
#include "common/MainLooper.h"

#include "common/MainLayer.h"
#include "common/Toast.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "player/ConfigTaskNovice.h"

namespace {
// Read and written without a lock, so the looper must exist before another thread asks for it.
MainLooper* g_looper = nullptr;
constexpr const char* kTickKey = "MainLooper.tick";
}  // namespace

LooperText* LooperText::create(const std::string& text) {
    auto* object = new LooperText();
    object->text_ = text;
    return object;
}

MainLooper* MainLooper::sharedLooper() {
    if (g_looper == nullptr) {
        g_looper = new MainLooper();
    }
    return g_looper;
}

void MainLooper::destroyForTests() {
    if (g_looper != nullptr) {
        MainLooper* looper = g_looper;
        // Cleared before the release, so nothing reached from the destructor can get hold of the
        // dying looper.
        g_looper = nullptr;
        looper->release();
    }
}

void instanllAppMainLoop() { MainLooper::sharedLooper(); }

MainLooper::MainLooper() {
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { tick(dt); }, this, 1.0f,
                                                              engine::kRepeatForever, 0.0f, false, kTickKey);
    // A novice task that finishes or hands out its reward tells the screen on show (message 5).
    ConfigTaskNovice::setChangeListener([this] {
        auto* message = new _Message();
        message->what = LOOPER_MSG_TASK_NOVICE;
        sendMessage(message);
    });
}

MainLooper::~MainLooper() {
    // The listener and the timers hold `this`, so they go first; then each waiting message gives
    // up the payload reference the queue took over.
    ConfigTaskNovice::setChangeListener(nullptr);
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& message : messages_) {
        if (message->obj != nullptr) {
            message->obj->release();
        }
    }
    messages_.clear();
}

void MainLooper::sendMessage(_Message* message) {
    if (message == nullptr) {
        return;
    }
    // Decided under the lock but acted on after it, so only the sender that flips the flag posts a
    // registration. Three messages sent at once cause one registration, three frames of delivery
    // and a fourth that ends it.
    bool needsRegistration = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!deliveryRequested_) {
            deliveryRequested_ = true;
            needsRegistration = true;
        }
        messages_.emplace_back(message);
    }
    if (needsRegistration) {
        // The scheduler belongs to the main thread: the registration is made there, at the
        // start of the next frame, whichever thread sent the message.
        std::weak_ptr<char> alive = alive_;
        // The posted call can outlive the looper. alive_ goes with the looper, so an expired token
        // means `this` must not be touched.
        engine::Director::getInstance()->runOnMainThread([this, alive] {
            if (!alive.expired()) {
                registerDelivery();
            }
        });
    }
}

void MainLooper::handlerToast(const std::string& text) {
    auto* message = new _Message();
    message->what = LOOPER_MSG_TOAST;
    message->param1 = 1;
    message->text = text;
    sharedLooper()->sendMessage(message);
}

size_t MainLooper::pendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

bool MainLooper::isDelivering() const { return deliveryScheduled_; }

void MainLooper::registerDelivery() {
    if (deliveryScheduled_) {
        return;
    }
    deliveryScheduled_ = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { deliverOne(dt); });
}

void MainLooper::deliverOne(float) {
    std::unique_ptr<_Message> message;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (messages_.empty()) {
            // Both flags fall under the same lock that found the list empty. A sender arriving
            // next sees no request and posts a new one; if the flags were cleared after unlocking,
            // its message could be left with no delivery to fetch it.
            deliveryRequested_ = false;
            deliveryScheduled_ = false;
            engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
            return;
        }
        message = std::move(messages_.front());
        messages_.pop_front();
    }
    // The lock is free while the message is handled, so a handler may queue new messages.
    deliver(message.get());
}

// Each path releases the payload once, while deliverOne still owns the message itself. A handler
// that keeps `obj` beyond its call must retain it.
void MainLooper::deliver(_Message* message) {
    MainLayer* screen = MainLayer::getInstance();
    // With no screen the message is dropped, toasts included, and not kept for a later screen.
    if (screen == nullptr) {
        if (message->obj != nullptr) {
            message->obj->release();
        }
        return;
    }
    if (message->what == LOOPER_MSG_TOAST) {
        std::string text = message->text;
        // A LooperText payload takes precedence over the message's own text, which is what
        // handlerToast fills in.
        if (auto* payload = dynamic_cast<LooperText*>(message->obj)) {
            text = payload->getText();
        }
        if (common::Toast* toast =
                common::Toast::makeText(engine::Director::getInstance()->getRunningScene(), text, message->param1)) {
            toast->show();
        }
        if (message->obj != nullptr) {
            message->obj->release();
        }
        return;
    }
    screen->handleMessage(message->what, message->param1, message->param2, message->obj);
    if (message->obj != nullptr) {
        message->obj->release();
    }
}

// Seconds that pass with no current screen are not made up later.
void MainLooper::tick(float dt) {
    if (MainLayer* screen = MainLayer::getInstance()) {
        screen->mainLoop(dt);
    }
}
