// Thread: dispatch of work to the application's main thread.
//
// Worker threads of the services layer (HTTP callbacks, configuration requests) hand their
// results to the game through `runOnAppMainThread`. The start-up handler names the main thread
// by calling `setOnRequestAppMainThreadCallback` on it, with a function that queues work for the
// next frame (`useDirector` does that with the engine's director).
#pragma once

#include <functional>

namespace kerapo {

class Thread {
public:
    using Task = std::function<void()>;
    // Takes a task and arranges for it to run on the main thread.
    using RequestCallback = std::function<void(Task)>;

    // Records the calling thread as the main thread and keeps `callback`.
    static void setOnRequestAppMainThreadCallback(RequestCallback callback);
    // The same with the director's queue as the callback: tasks run at the start of the next frame.
    static void useDirector();

    // On the main thread: runs `task` before returning. On another thread: hands it to the
    // callback and returns at once. With no callback set yet: runs it on the calling thread.
    static void runOnAppMainThread(Task task);

    // Always queues `task` for the main thread, even when called on it or before a main thread
    // is named (then on the director's queue): for workers whose results must never run on them.
    static void postToAppMainThread(Task task);

    // True on the recorded main thread.
    static bool isAppMainThread();

    // Forgets the main thread and the callback (tests).
    static void resetForTests();
};

}  // namespace kerapo
