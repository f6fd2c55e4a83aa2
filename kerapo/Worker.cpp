/*
 * Runs one body at a time on its own thread, with the flags, the cancel object and the thread
 * handle guarded by one mutex. stop() raises the flag, cancels HTTP calls and wakes sleepFor(),
 * then joins with the mutex released, because the ending thread needs it to clear running_.
 */
#include "kerapo/Worker.h"

#include <exception>

#include "engine/Log.h"
#include "kerapo/http.h"

namespace kerapo {

Worker::Worker() : cancel_(std::make_shared<http::Cancel>()) {}

Worker::~Worker() { stop(); }

bool Worker::start(std::function<void(Worker&)> body) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (running_) {
        return false;
    }
    if (thread_.joinable()) {
        std::thread finished = std::move(thread_);  // its body has returned: only the join is left
        lock.unlock();
        finished.join();
        lock.lock();
        // The mutex was free during the join, so another caller may have started a body meanwhile;
        // that one is kept.
        if (running_ || thread_.joinable()) return false;
    }
    stopping_ = false;
    // A fresh object for each run, because stop() may have cancelled the previous one.
    cancel_ = std::make_shared<http::Cancel>();
    // Set before the thread exists. The new thread can clear it only after taking mutex_, which is
    // held here until thread_ has been assigned.
    running_ = true;
    try {
        thread_ = std::thread([this, body = std::move(body), cancel = cancel_] {
            http::setThreadCancel(cancel);
            body(*this);
            http::setThreadCancel(nullptr);
            std::lock_guard<std::mutex> done(mutex_);
            running_ = false;
        });
    } catch (const std::exception& e) {
        running_ = false;
        engine::logError("kerapo", "cannot start a worker thread: %s", e.what());
        return false;
    }
    return true;
}

bool Worker::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's value, hence the negation: a 3 s sleep gives true after 3
    // s, but false after 1 s if stop() comes then. The predicate also absorbs spurious wake-ups.
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

bool Worker::stopping() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

bool Worker::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void Worker::join() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending = std::move(thread_);
    }
    if (ending.joinable() && ending.get_id() != std::this_thread::get_id()) ending.join();
}

void Worker::stop() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (cancel_) cancel_->cancel();
        // Moving the handle out under the lock leaves thread_ empty, so a repeated stop() finds
        // nothing to join.
        ending = std::move(thread_);
    }
    wake_.notify_all();
    if (ending.joinable()) {
        if (ending.get_id() == std::this_thread::get_id()) {
            ending.detach();  // asked from its own body: it ends when the body returns
        } else {
            ending.join();
        }
    }
}

}  // namespace kerapo
