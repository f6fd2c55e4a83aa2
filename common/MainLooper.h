// MainLooper: the main-thread message queue. Worker threads, timers and screens queue messages;
// the current screen (MainLayer::getInstance) receives them one per frame, first in first out.
// It also runs the one-second tick of the main screens.
//
// Message codes (`what`): 0 a toast (shown by the looper itself), 2 an order bought with gems
// (param1 the order), 3 one energy regained, 4 free energy granted, 5 a novice task changed.
//
// Example, from any thread: MainLooper::handlerToast("Network unavailable");
#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Ref.h"

// ---- Types ----------------------------------------------------------------------------------

enum E_LOOPER_MESSAGE {
    LOOPER_MSG_TOAST = 0,
    LOOPER_MSG_ORDER = 2,
    LOOPER_MSG_ENERGY = 3,
    LOOPER_MSG_FREE_ENERGY = 4,
    LOOPER_MSG_TASK_NOVICE = 5,
};

// A text held by a Ref, the payload of a toast message queued on the main thread.
class LooperText : public engine::Ref {
public:
    static LooperText* create(const std::string& text);  // one reference, owned by the caller
    const std::string& getText() const { return text_; }

private:
    LooperText() = default;
    std::string text_;
};

// ---- The looper -----------------------------------------------------------------------------

class MainLooper : public engine::Ref {
public:
    // One queued message. The queue owns it from sendMessage on and deletes it after delivery.
    struct _Message {
        int what = 0;
        engine::Ref* obj = nullptr;  // code 0: a LooperText; one reference passes to the queue
        int param1 = 0;              // code 0: the toast's duration kind
        int param2 = 0;
        std::string text;  // code 0 from another thread: the toast text (no Ref made off the main thread)
    };

    // The looper, created on first use on the main thread; its one-second timer starts at once.
    static MainLooper* sharedLooper();
    // Drops the looper with its pending messages (tests; call before Director::resetForTests).
    static void destroyForTests();

    // Queues `message`. Safe from any thread.
    void sendMessage(_Message* message);
    // Queues a 2.5-second toast of `text`. Safe from any thread.
    static void handlerToast(const std::string& text);
    // Messages waiting. Safe from any thread.
    size_t pendingCount() const;
    // True while the per-frame delivery is registered with the scheduler.
    bool isDelivering() const;

    ~MainLooper() override;

private:
    MainLooper();
    void registerDelivery();
    void deliverOne(float dt);
    void tick(float dt);
    static void deliver(_Message* message);

    mutable std::mutex mutex_;
    std::list<std::unique_ptr<_Message>> messages_;
    bool deliveryRequested_ = false;  // under mutex_: a registration is posted or in place
    bool deliveryScheduled_ = false;  // main thread only
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// Creates the looper (the start-up handler calls it once).
void instanllAppMainLoop();
