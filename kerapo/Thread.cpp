/*
 * Remembers one thread id and one callback, set together under a mutex, and decides from them
 * where a task runs. Both dispatch methods copy the callback under the lock and use it after the
 * lock is released. Empty tasks are dropped.
 */
#include "kerapo/Thread.h"

#include <mutex>
#include <optional>
#include <thread>

#include "engine/Director.h"

namespace kerapo {

namespace {
std::mutex g_mutex;
std::optional<std::thread::id> g_mainThread;
Thread::RequestCallback g_callback;
}  // namespace

void Thread::setOnRequestAppMainThreadCallback(RequestCallback callback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mainThread = std::this_thread::get_id();
    g_callback = std::move(callback);
}

void Thread::useDirector() {
    // The director is fetched here, on the main thread: workers only use its locked queue.
    engine::Director* director = engine::Director::getInstance();
    setOnRequestAppMainThreadCallback([director](Task task) { director->runOnMainThread(std::move(task)); });
}

void Thread::runOnAppMainThread(Task task) {
    if (!task) {
        return;
    }
    RequestCallback callback;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // With no main thread recorded, the copied callback is empty as well, since the two are
        // set and cleared together; the task then runs on the caller's thread.
        if (!g_mainThread || *g_mainThread != std::this_thread::get_id()) {
            callback = g_callback;
        }
    }
    // Called without the lock: the callback or the task may call back into this class, and g_mutex
    // is not recursive, so holding it would deadlock.
    if (callback) {
        callback(std::move(task));
    } else {
        task();  // on the main thread, or nobody to hand it to yet
    }
}

void Thread::postToAppMainThread(Task task) {
    if (!task) {
        return;
    }
    RequestCallback callback;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        callback = g_callback;
    }
    if (callback) {
        callback(std::move(task));
    } else {
        engine::Director::getInstance()->runOnMainThread(std::move(task));
    }
}

bool Thread::isAppMainThread() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_mainThread && *g_mainThread == std::this_thread::get_id();
}

void Thread::resetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_mainThread.reset();
    g_callback = nullptr;
}

}  // namespace kerapo
