/*
 * Carries out each blocking call on the calling thread. get and post fix a deadline, performSafely
 * turns exceptions into failures, and perform parses the address, resolves it and drives
 * connecting, sending and receiving as a chain of handlers in a local io_context. get repeats this
 * for each redirect against the same deadline. The callback forms wrap the blocking ones through
 * launch. Calls on one thread share that thread's Cancel, which has to be set on the thread that
 * makes the call and before the call begins.
 */
#include "kerapo/http.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "kerapo/Thread.h"

namespace kerapo {
namespace http {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr const char* kTag = "kerapo";

// One switch per thread, null on a new thread. The threads started by launch therefore do not
// inherit the switch of the thread that asked for the request.
thread_local std::shared_ptr<Cancel> t_cancel;

bool cancelledHere() { return t_cancel && t_cancel->cancelled(); }
// How many 302 replies in a row a GET follows before it returns the last one.
constexpr int kMaxRedirects = 10;
// The largest reply body taken; a longer one fails the call.
constexpr uint64_t kBodyLimit = 64ull * 1024 * 1024;

// ---- Addresses ------------------------------------------------------------------------------

struct Url {
    std::string scheme;
    std::string host;      // without brackets for IPv6 literals
    std::string port;      // decimal text
    std::string hostField; // the "Host" header: host (bracketed for IPv6), ":port" unless 80
    std::string target;    // path and query, at least "/"
};

// The address without its query, for log lines (queries may carry device values).
std::string forLog(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    if (shown.size() > 200) shown.resize(200);
    return shown;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Splits "scheme://host[:port][/path][?query][#fragment]". Nullopt (and `why`) when it does not
// parse; the scheme is not checked here.
std::optional<Url> parseUrl(const std::string& text, std::string& why) {
    // Only characters 0x21 to 0x7e pass. Host and target are later written as they stand into the
    // request line and the "Host" header, where a blank or a line break would end the field early.
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f) {
            why = "blank, control or non-ASCII character";
            return std::nullopt;
        }
    }
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        why = "no scheme";
        return std::nullopt;
    }
    Url url;
    url.scheme = lower(text.substr(0, schemeEnd));
    if (!std::isalpha(static_cast<unsigned char>(url.scheme[0])) ||
        url.scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") != std::string::npos) {
        why = "bad scheme";
        return std::nullopt;
    }
    const size_t authorityStart = schemeEnd + 3;
    // With no path, query or fragment the search gives npos, and the minimum turns that into the
    // end of the text, so the substr calls below stay in range.
    const size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    const std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) {
        why = "user information in the address";
        return std::nullopt;
    }
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "unclosed IPv6 bracket";
            return std::nullopt;
        }
        url.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                why = "text after the IPv6 address";
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                why = "empty port";
                return std::nullopt;
            }
        }
    } else {
        const size_t colon = authority.find(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                why = "empty port";
                return std::nullopt;
            }
        }
    }
    if (url.host.empty()) {
        why = "no host";
        return std::nullopt;
    }
    if (!portText.empty()) {
        // The length and digit tests must come first: they leave at most 99999 for stoi, which
        // would otherwise throw on letters or on a number too large for an int.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(portText) < 1 || std::stoi(portText) > 65535) {
            why = "bad port";
            return std::nullopt;
        }
        // Going through a number drops leading zeros, so "0080" becomes "80" and is left out of
        // the "Host" header like the default port.
        url.port = std::to_string(std::stoi(portText));
    } else {
        url.port = "80";
    }
    // An unbracketed host was cut at its first colon, so only a bracketed one can still contain a
    // colon here.
    const bool v6 = url.host.find(':') != std::string::npos;
    url.hostField = v6 ? "[" + url.host + "]" : url.host;
    if (url.port != "80") url.hostField += ":" + url.port;

    std::string rest = text.substr(authorityEnd);
    rest = rest.substr(0, rest.find('#'));
    if (rest.empty() || rest[0] != '/') rest = "/" + rest;
    url.target = rest;
    return url;
}

// ---- Resolving within the time-out ----------------------------------------------------------

// A name lookup cannot be cancelled, so it runs on a thread of its own that the caller waits for
// until its deadline; a lookup that outlives the wait finishes alone and is dropped.
struct Lookup {
    std::mutex mutex;
    std::condition_variable ready;
    // Guarded by the mutex and set last; error and endpoints are read only once this is true.
    bool done = false;
    boost::system::error_code error;
    std::vector<tcp::endpoint> endpoints;
};

bool resolve(const Url& url, Clock::time_point deadline, std::vector<tcp::endpoint>& out, std::string& why) {
    boost::system::error_code ec;
    // A numeric address needs no lookup, so it skips the thread and the wait, and with them the
    // check of the deadline.
    const auto address = asio::ip::make_address(url.host, ec);
    if (!ec) {
        out.emplace_back(address, static_cast<unsigned short>(std::stoi(url.port)));
        return true;
    }
    // Shared by the caller and the lookup thread, so the record lives until the later of the two
    // lets go. Host and port are copied into the thread because the caller's url may be gone by
    // then.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = url.host, port = url.port] {
        asio::io_context context;
        tcp::resolver resolver(context);
        boost::system::error_code error;
        const auto results = resolver.resolve(host, port, error);
        // Taken only after the lookup has returned. Holding the lock during the lookup would keep
        // the waiting caller from waking to check its deadline and its switch.
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->error = error;
        for (const auto& entry : results) lookup->endpoints.push_back(entry.endpoint());
        lookup->done = true;
        lookup->ready.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // Waited for in slices, so that a cancelled call does not wait out a slow lookup.
    while (!lookup->done) {
        if (cancelledHere()) {
            why = "cancelled while resolving " + url.host;
            return false;
        }
        // Cancelling does not signal this condition variable, so the flag is polled at least every
        // 50 ms or so. With 120 ms left the waits are about 50, 50 and 20 ms.
        const Clock::time_point slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(50));
        lookup->ready.wait_until(lock, slice, [&] { return lookup->done; });
        // done is tested before the clock, so a lookup that finishes just at the deadline still
        // counts.
        if (!lookup->done && Clock::now() >= deadline) {
            why = "timed out resolving " + url.host;
            return false;
        }
    }
    if (lookup->error || lookup->endpoints.empty()) {
        why = "cannot resolve " + url.host + ": " + lookup->error.message();
        return false;
    }
    out = lookup->endpoints;
    return true;
}

// ---- One request ----------------------------------------------------------------------------

// The seconds of a call's time-out: the caller's, or 60 when it is not positive.
int timeoutSeconds(const options& opts, const char* methodName) {
    if (opts.timeout <= 0) {
        engine::logWarn(kTag, "http %s: time-out %d s is not positive, using 60 s", methodName, opts.timeout);
        return 60;
    }
    return opts.timeout;
}

// Interim replies (1xx) skipped before the real one; more than this fails the call.
constexpr int kMaxInterimReplies = 8;

// Sends one request and reads its reply into `out` (left at 500 and empty on failure), all of
// it before `deadline` (`seconds` is the whole call's time-out, for the log). The reply's
// "Location" header goes to `location` when there is one. False, with a log line, on every
// failure.
bool perform(bhttp::verb method, const std::string& address, const std::string& body, Clock::time_point deadline,
             int seconds, response& out, std::string* location) {
    const char* methodName = method == bhttp::verb::get ? "GET" : "POST";
    std::string why;
    const std::optional<Url> url = parseUrl(address, why);
    if (!url) {
        engine::logWarn(kTag, "http %s: malformed address %s (%s)", methodName, forLog(address).c_str(), why.c_str());
        return false;
    }
    if (url->scheme != "http") {
        engine::logWarn(kTag, "http %s: %s: the %s scheme is not supported, only http", methodName,
                        forLog(address).c_str(), url->scheme.c_str());
        return false;
    }
    if (cancelledHere()) {
        engine::logDebug(kTag, "http %s %s: cancelled", methodName, forLog(address).c_str());
        return false;
    }
    // A later redirect hop can start with the time already used up, and resolving a numeric
    // address would not notice it.
    if (Clock::now() >= deadline) {
        engine::logWarn(kTag, "http %s %s: no reply within %d s", methodName, forLog(address).c_str(), seconds);
        return false;
    }

    std::vector<tcp::endpoint> endpoints;
    if (!resolve(*url, deadline, endpoints, why)) {
        engine::logWarn(kTag, "http %s %s: %s", methodName, forLog(address).c_str(), why.c_str());
        return false;
    }

    bhttp::request<bhttp::string_body> request{method, url->target, 11};
    request.set(bhttp::field::host, url->hostField);
    request.set(bhttp::field::accept, "*/*");
    request.set(bhttp::field::connection, "close");
    if (method == bhttp::verb::post) {
        request.set(bhttp::field::content_type, "x-application/octet-stream");
        if (!body.empty()) {
            // The length is set by hand because nothing else here fills it in; without it the
            // server could not tell where the body ends.
            request.set(bhttp::field::content_length, std::to_string(body.size()));
            request.body() = body;
        }
    }

    // The handlers below hold the local variables by reference. They run only inside
    // context.run(), on this thread, while those variables still exist; none of them may be handed
    // to another thread.
    asio::io_context context;
    beast::tcp_stream stream(context);
    // One buffer serves all replies on the connection: a read may take in bytes past the current
    // header, and the next read has to find them here.
    beast::flat_buffer buffer;
    std::optional<bhttp::response_parser<bhttp::string_body>> parser;
    boost::system::error_code failure;
    std::string refusal;  // why a reply that did arrive is not taken
    const char* failedAt = "connecting";
    tcp::endpoint peer;
    int interim = 0;

    // Each reply starts with its header alone: interim replies are skipped, and a length beyond
    // the body limit is refused before anything is read or reserved for the body.
    std::function<void()> readReply = [&] {
        // A parser handles a single message, so each reply, interim or final, needs a new one, and
        // the body limit has to be set again on it.
        parser.emplace();
        parser->body_limit(kBodyLimit);
        bhttp::async_read_header(stream, buffer, *parser, [&](boost::system::error_code headerEc, size_t) {
            if (headerEc) {
                failure = headerEc;
                return;
            }
            const unsigned status = parser->get().result_int();
            // 101 is left out because it is a final answer that switches protocols; no further
            // HTTP reply follows it.
            if (status >= 100 && status < 200 && status != 101) {
                if (++interim > kMaxInterimReplies) {
                    refusal = "more than " + std::to_string(kMaxInterimReplies) + " interim replies";
                    return;
                }
                readReply();
                return;
            }
            // Covers a body whose length is announced. A chunked body announces none and is held
            // to the same limit by the parser while it is read.
            if (const auto length = parser->content_length(); length && *length > kBodyLimit) {
                refusal = "a body of " + std::to_string(*length) + " bytes, beyond the limit of " +
                          std::to_string(kBodyLimit);
                return;
            }
            // A reply without a body, such as a 204, is complete once its header is read, so the
            // chain ends here with no failure set.
            if (parser->is_done()) return;
            bhttp::async_read(stream, buffer, *parser, [&](boost::system::error_code readEc, size_t) {
                failure = readEc;
            });
        });
    };

    // A cancelled owner stops the transfer where it stands.
    int stopperId = 0;
    // A cancel that came after the earlier check is not lost: addStopper then runs the stopper at
    // once, and run() on a stopped context returns without doing any work. Ids start at 1, so 0
    // means that no stopper was added.
    if (t_cancel) {
        stopperId = t_cancel->addStopper([&context] { context.stop(); });
    }
    // One deadline for connecting, sending and receiving together.
    stream.expires_at(deadline);
    // Tries the resolved endpoints in turn until one accepts. Each step starts the next from its
    // own handler, and failedAt moves along with them so that the log names the stage that broke.
    stream.async_connect(endpoints, [&](boost::system::error_code ec, const tcp::endpoint& connected) {
        if (ec) {
            failure = ec;
            return;
        }
        peer = connected;
        failedAt = "sending";
        bhttp::async_write(stream, request, [&](boost::system::error_code writeEc, size_t) {
            if (writeEc) {
                failure = writeEc;
                return;
            }
            failedAt = "receiving";
            readReply();
        });
    });
    // Blocks until the chain has no work left or a stopper stops the context.
    context.run();
    if (stopperId != 0) {
        // The stopper refers to the local context, so it has to be removed before this function
        // returns.
        t_cancel->removeStopper(stopperId);
        // Stopping the context leaves the pending handlers uncalled and failure unset, so the
        // error is filled in here. A reply that was completed just as the cancel came is dropped
        // too.
        if (t_cancel->cancelled() && !failure) {
            failure = asio::error::operation_aborted;
        }
    }
    // The outcome is already settled, so errors from closing, such as the peer having closed
    // first, change nothing.
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);

    if (failure) {
        const bool timedOut = failure == beast::error::timeout;
        engine::logWarn(kTag, "http %s %s: failed %s: %s", methodName, forLog(address).c_str(), failedAt,
                        timedOut ? ("no reply within " + std::to_string(seconds) + " s").c_str()
                                 : failure.message().c_str());
        return false;
    }
    // Catches a chain that ended with neither an error nor a whole message, and keeps the lines
    // below from using a parser that was never created.
    if (refusal.empty() && (!parser || !parser->is_done())) {
        refusal = "the reply did not end";
    }
    if (refusal.empty()) {
        const unsigned status = parser->get().result_int();
        // The parser takes other three-digit codes as well, so a 600 is turned down here.
        if (status < 100 || status > 599) {
            refusal = "a malformed status " + std::to_string(status);
        }
    }
    if (!refusal.empty()) {
        engine::logWarn(kTag, "http %s %s: refused %s", methodName, forLog(address).c_str(), refusal.c_str());
        return false;
    }

    // The reply record is filled only after every check has passed, so a false return before this
    // point leaves it at its defaults.
    const auto& reply = parser->get();
    out.status = static_cast<int>(reply.result_int());
    out.statusMessage = std::string(reply.reason());
    // Beast keeps the version as major * 10 + minor: 11 splits into 1 and 1, giving "HTTP/1.1".
    out.version = "HTTP/" + std::to_string(reply.version() / 10) + "." + std::to_string(reply.version() % 10);
    out.source = (peer.address().is_v6() ? "[" + peer.address().to_string() + "]" : peer.address().to_string()) +
                 ":" + std::to_string(peer.port());
    out.destination = address;
    out.body = reply.body();
    if (location) {
        const auto found = reply.find(bhttp::field::location);
        *location = found == reply.end() ? std::string() : std::string(found->value());
    }
    return true;
}

// `perform` behind a wall: whatever goes wrong inside, the caller gets a 500.
bool performSafely(bhttp::verb method, const std::string& address, const std::string& body,
                   Clock::time_point deadline, int seconds, response& out, std::string* location) {
    try {
        return perform(method, address, body, deadline, seconds, out, location);
    } catch (const std::exception& e) {
        engine::logError(kTag, "http %s: %s", forLog(address).c_str(), e.what());
    } catch (...) {
        engine::logError(kTag, "http %s: unknown failure", forLog(address).c_str());
    }
    // An exception may have come while the record was being filled, so it is reset to a fresh 500
    // instead of being returned half written.
    out = response{};
    return false;
}

int64_t nanosSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// Runs `call` on a detached thread and queues `done` with its reply for the main thread.
void launch(std::function<response()> call, callback done) {
    // Kept in shared storage before the thread is created: if creation throws, the lambda and its
    // captures are gone, but the callback can still be reached to deliver a 500.
    auto receiver = std::make_shared<callback>(std::move(done));
    try {
        std::thread([call = std::move(call), receiver] {
            response reply = call();
            Thread::runOnAppMainThread([receiver, reply = std::move(reply)] {
                if (*receiver) (*receiver)(reply);
            });
        }).detach();
    } catch (const std::exception& e) {
        engine::logError(kTag, "http: cannot start a request thread: %s", e.what());
        Thread::runOnAppMainThread([receiver] {
            if (*receiver) (*receiver)(response{});
        });
    }
}

}  // namespace

// Stoppers run with the lock held: a call removing its stopper waits until stopping is over, so
// nothing a stopper touches goes away under it.
void Cancel::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the same lock that addStopper takes, so a stopper is either registered before the
    // loop or sees the flag and runs at once. A stopper must not add or remove stoppers on this
    // object, since the mutex is not recursive.
    cancelled_.store(true);
    for (auto& [id, stopper] : stoppers_) stopper();
}

int Cancel::addStopper(std::function<void()> stopper) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int id = nextId_++;
    if (cancelled_.load()) stopper();
    // Stored even when it has just run, so the caller removes it in the same way in both cases.
    // Another cancel() runs it again, so a stopper has to bear repeated calls.
    stoppers_[id] = std::move(stopper);
    return id;
}

void Cancel::removeStopper(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    stoppers_.erase(id);
}

void setThreadCancel(std::shared_ptr<Cancel> cancel) { t_cancel = std::move(cancel); }

response get(const std::string& url) { return get(url, options{}); }

response get(const std::string& url, options opts) {
    // One time-out for the whole call, redirects included.
    const Clock::time_point start = Clock::now();
    const int seconds = timeoutSeconds(opts, "GET");
    const Clock::time_point deadline = start + std::chrono::seconds(seconds);
    std::string current = url;
    // hop counts the redirects followed so far. Hops 0 to 9 may go on, so at most 11 requests are
    // sent, and the reply to the eleventh is returned whatever it is.
    for (int hop = 0;; ++hop) {
        // Fresh for each hop, so a hop that fails returns its own 500 and not the 302 before it.
        response reply;
        std::string location;
        const bool answered = performSafely(bhttp::verb::get, current, "", deadline, seconds, reply, &location);
        if (answered && reply.status == 302 && !location.empty()) {
            if (hop < kMaxRedirects) {
                engine::logDebug(kTag, "http GET %s: 302 to %s", forLog(current).c_str(), forLog(location).c_str());
                current = location;
                continue;
            }
            engine::logWarn(kTag, "http GET %s: more than %d redirects, returning the last 302", forLog(url).c_str(),
                            kMaxRedirects);
        }
        reply.elapsed = nanosSince(start);
        return reply;
    }
}

response post(const std::string& url, const std::string& body) { return post(url, body, options{}); }

response post(const std::string& url, const std::string& body, options opts) {
    const Clock::time_point start = Clock::now();
    const int seconds = timeoutSeconds(opts, "POST");
    response reply;
    // The result can be ignored: on failure the reply still holds its default status 500.
    performSafely(bhttp::verb::post, url, body, start + std::chrono::seconds(seconds), seconds, reply, nullptr);
    reply.elapsed = nanosSince(start);
    return reply;
}

void get(const std::string& url, callback done) { get(url, std::move(done), options{}); }

void get(const std::string& url, callback done, options opts) {
    // url is captured by value because the detached thread may outlive the caller's string.
    launch([url, opts] { return get(url, opts); }, std::move(done));
}

void post(const std::string& url, const std::string& body, callback done) {
    post(url, body, std::move(done), options{});
}

void post(const std::string& url, const std::string& body, callback done, options opts) {
    launch([url, body, opts] { return post(url, body, opts); }, std::move(done));
}

}  // namespace http
}  // namespace kerapo
