// Worker: a background thread of the services layer that can be told to stop.
//
// The channel-configuration retries, the ad configuration request and the ad check loop each
// run on one. The body waits with `sleepFor`, which returns early and false once the worker is
// asked to stop; HTTP calls the body makes end at once (status 500) when it is stopped. `stop`
// (and the destructor) asks, then joins, so nothing a worker touches is freed under it.
//
// Example:
//   worker.start([](Worker& self) { while (self.sleepFor(std::chrono::seconds(3))) check(); });
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kerapo {

namespace http {
class Cancel;
}

class Worker {
public:
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts `body` on a new thread, unless one runs already; false when it could not start.
    bool start(std::function<void(Worker&)> body);
    // Waits `duration` or until asked to stop; false when asked to stop.
    bool sleepFor(std::chrono::milliseconds duration);
    // True once asked to stop.
    bool stopping() const;
    // True while a body runs.
    bool running() const;
    // Waits for the body to end by itself (not from the body).
    void join();
    // Asks the body to stop, cancels its HTTP calls and waits for it to end. Safe to call more
    // than once; not from the body itself.
    void stop();

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool running_ = false;
    std::shared_ptr<http::Cancel> cancel_;
    std::thread thread_;
};

}  // namespace kerapo
