// http: the services layer's HTTP client, the one way the game talks to the web services
// (network time, channel configuration, ad configuration, free energy).
//
// Blocking GET and POST calls always return a reply record and never throw: every failure (an
// address that does not parse, a name that does not resolve, a refused or broken connection,
// the time-out, a malformed reply or status line, a body longer than 64 MiB, an "https"
// address) gives status 500 with empty texts and a log line under "kerapo". Interim replies
// ("100 Continue") are skipped and the real reply is returned. Each call makes its own connection and closes it before returning;
// nothing is kept between calls, and calls may run on several threads at once. The callback
// forms return at once, make the blocking call on a detached thread and deliver the reply on
// the main thread through `Thread::runOnAppMainThread`.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kerapo {
namespace http {

// ---- Types ----------------------------------------------------------------------------------

// Per-call switches, passed by value.
struct options {
    // Kept for callers; no redirect is followed by the transfer itself (GET's 302 rule applies
    // whatever it says).
    bool followRedirects = true;
    // Kept for callers; every call resolves afresh, so there is nothing to reuse.
    bool cacheResolved = false;
    // Seconds within which the whole call (resolving, connecting, sending, receiving, and for
    // GET every redirect hop) must be over.
    int timeout = 60;
};

// The reply record, copied freely. A fresh one holds status 500 and empty texts.
struct response {
    int status = 500;            // status code of the reply; 500 when no reply was obtained
    std::string statusMessage;   // reason text of the status line
    std::string version;         // "HTTP/1.1" or "HTTP/1.0"
    std::string source;          // address and port of the peer that answered, "127.0.0.1:8080"
    std::string destination;     // the address asked for
    std::string body;            // the reply body, bytes as received
    int64_t elapsed = 0;         // nanoseconds from the start of the call to the end, monotonic
};

// Receives the reply of a callback form, on the main thread.
using callback = std::function<void(response)>;

// ---- Blocking calls -------------------------------------------------------------------------

// GET with the default options.
response get(const std::string& url);
// GET. A 302 reply with a "Location" header is replaced by the GET of that address (the same
// options; at most 10 hops, then the last 302 is returned). The time-out bounds the whole call,
// every hop included, and `elapsed` covers it all.
response get(const std::string& url, options opts);
// POST of `body` with the default options.
response post(const std::string& url, const std::string& body);
// POST of `body` as "x-application/octet-stream"; "Content-Length" only for a non-empty body.
// A 302 reply is returned like any other.
response post(const std::string& url, const std::string& body, options opts);

// ---- Callback forms -------------------------------------------------------------------------

// Return at once; the reply reaches `done` on the main thread.
void get(const std::string& url, callback done);
void get(const std::string& url, callback done, options opts);
void post(const std::string& url, const std::string& body, callback done);
void post(const std::string& url, const std::string& body, callback done, options opts);

// ---- Cancelling -----------------------------------------------------------------------------

// A switch held by threads whose calls must end when their owner stops (the services' workers).
// Once cancelled, a call in progress on such a thread ends at once with status 500, and later
// calls fail at once. Safe from any thread.
class Cancel {
public:
    void cancel();
    bool cancelled() const { return cancelled_.load(); }
    // Runs `stopper` when cancelled (at once when already cancelled); the id removes it.
    int addStopper(std::function<void()> stopper);
    void removeStopper(int id);

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    int nextId_ = 1;
    std::map<int, std::function<void()>> stoppers_;
};

// The switch of the calling thread's calls (null: none, the default).
void setThreadCancel(std::shared_ptr<Cancel> cancel);

}  // namespace http
}  // namespace kerapo
