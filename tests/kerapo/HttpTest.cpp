// The HTTP client against real servers on 127.0.0.1 started here: bodies both ways, status lines,
// the 302 rule of GET, failures as status 500 (bad addresses, refused connections, silent
// servers, broken replies), the callback forms delivering on the main thread, and the network
// time read from a time endpoint.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "kerapo/Thread.h"
#include "kerapo/http.h"
#include "kerapo/utils.h"
#include "LoopbackServer.h"

namespace {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Request = bhttp::request<bhttp::string_body>;
using kerapo::http::response;
using loopback::LoopbackServer;

// Elapsed times are in nanoseconds, while the time-out option is in whole seconds.
constexpr int64_t kSecond = 1'000'000'000;

// A whole reply with its status line, a length and the extra header lines.
std::string reply(int status, const std::string& reason, const std::string& body, const std::string& headers = "",
                  const std::string& version = "HTTP/1.1") {
    // The length is taken from the body itself, so bodies with zero bytes work. Each extra header
    // must bring its own line end, because the blank line that closes the head follows directly.
    return version + " " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// A failure of the client is status 500 with every text empty. A 500 sent by a server differs, as
// it keeps its reason, version and body. The elapsed time is left to the callers, which set their
// own bounds.
void expectFailure(const response& r) {
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.statusMessage, "");
    EXPECT_EQ(r.version, "");
    EXPECT_EQ(r.source, "");
    EXPECT_EQ(r.destination, "");
    EXPECT_EQ(r.body, "");
}

// Keeps the "kerapo" log lines of one test.
class LogCapture {
public:
    // The sink holds a pointer to this object and may be called from threads other than the
    // test's, hence the lock around the lines.
    LogCapture() {
        engine::setLogSink([this](engine::LogPriority, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (tag == "kerapo") lines_.push_back(message);
        });
    }
    // Takes the sink away before the members it uses are destroyed.
    ~LogCapture() { engine::setLogSink(nullptr); }
    // Looks for the part anywhere in the lines kept since the last clear, so a match says nothing
    // about which call logged it.
    bool has(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& line : lines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Called between cases, so that a line from an earlier address cannot satisfy the check for
    // the next one.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST(HttpTest, FreshResponseAndDefaultOptions) {
    // A response nobody has filled in already reads as a failure, so a path that returns early
    // needs no extra set-up to report one.
    const response fresh;
    expectFailure(fresh);
    EXPECT_EQ(fresh.elapsed, 0);
    const kerapo::http::options defaults;
    EXPECT_TRUE(defaults.followRedirects);
    EXPECT_FALSE(defaults.cacheResolved);
    EXPECT_EQ(defaults.timeout, 60);
}

TEST(HttpTest, GetAndPostBodiesRoundTrip) {
    // The length is given because the text holds a zero byte: a, 0, b, CR, LF and 0xff make 6
    // bytes, and without the count the string would end after the a.
    const std::string binary("a\0b\r\n\xff", 6);
    // Four connections: the GET, the two POSTs and the GET by name. The requests are checked by
    // their position further down, so a new call has to raise the count and keep the order.
    LoopbackServer server(4, [&](const Request& request) {
        if (request.method() == bhttp::verb::get) return reply(200, "OK", binary);
        return reply(200, "OK", "echo:" + request.body());
    });

    const response got = kerapo::http::get(server.url("/hello?x=1&y=2"));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.statusMessage, "OK");
    EXPECT_EQ(got.version, "HTTP/1.1");
    EXPECT_EQ(got.body, binary);
    // The destination is the address asked for, while the source is the numeric address and port
    // that answered.
    EXPECT_EQ(got.destination, server.url("/hello?x=1&y=2"));
    EXPECT_EQ(got.source, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_GT(got.elapsed, 0);

    const response posted = kerapo::http::post(server.url("/up"), "payload\n");
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.body, "echo:payload\n");
    // An empty body is sent without a Content-Length, as checked below. The server still finds the
    // end of the request, since a request with neither a length nor chunked coding has no body.
    const response empty = kerapo::http::post(server.url("/empty"), "");
    EXPECT_EQ(empty.body, "echo:");

    // A name goes through the resolver.
    const response named = kerapo::http::get("http://localhost:" + std::to_string(server.port()) + "/named");
    EXPECT_EQ(named.status, 200);
    // The source shows the resolved address rather than the name. The server listens on IPv4 only,
    // so the client has to end up there even where localhost also has an IPv6 address.
    EXPECT_EQ(named.source, "127.0.0.1:" + std::to_string(server.port()));

    const auto requests = server.requests();
    // Stops the test here, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target(), "/hello?x=1&y=2");
    EXPECT_EQ(requests[0][bhttp::field::host], "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(requests[1].method(), bhttp::verb::post);
    EXPECT_EQ(requests[1][bhttp::field::content_type], "x-application/octet-stream");
    // Seven letters and the newline make 8 bytes.
    EXPECT_EQ(requests[1][bhttp::field::content_length], "8");
    EXPECT_EQ(requests[2][bhttp::field::content_type], "x-application/octet-stream");
    EXPECT_EQ(requests[2].count(bhttp::field::content_length), 0u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.count(bhttp::field::user_agent), 0u);
        EXPECT_EQ(request.count(bhttp::field::cookie), 0u);
    }
}

TEST(HttpTest, StatusLinesAreReturnedAsTheyCome) {
    struct Case {
        int status;
        std::string reason, body, headers, version;
    };
    // The 500 here comes from the server and must keep its reason and body. The 301, 303 and 307
    // replies carry a Location and must still be handed back as they are.
    const std::vector<Case> cases = {
        {404, "Not Found", "nothing here", "", "HTTP/1.1"},
        {500, "Internal Server Error", "server's own 500", "", "HTTP/1.1"},
        {201, "Made It", "", "", "HTTP/1.0"},
        {301, "Moved Permanently", "old", "Location: /elsewhere\r\n", "HTTP/1.1"},
        {303, "See Other", "other", "Location: /elsewhere\r\n", "HTTP/1.1"},
        {307, "Temporary Redirect", "temp", "Location: /elsewhere\r\n", "HTTP/1.1"},
    };
    LoopbackServer server(static_cast<int>(cases.size()), [&](const Request& request) {
        // The path carries the index of the case: "/3" loses its slash and picks the fourth entry.
        const Case& c = cases.at(std::stoul(std::string(request.target().substr(1))));
        return reply(c.status, c.reason, c.body, c.headers, c.version);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        const response r = kerapo::http::get(server.url("/" + std::to_string(i)));
        EXPECT_EQ(r.status, cases[i].status);
        EXPECT_EQ(r.statusMessage, cases[i].reason);
        EXPECT_EQ(r.version, cases[i].version);
        EXPECT_EQ(r.body, cases[i].body);
    }
    EXPECT_EQ(server.requests().size(), cases.size());  // no redirect was followed
}

TEST(HttpTest, GetFollows302WithLocationOnly) {
    // /a -> /b; /none has no Location; /loop points at itself; POST /a is not followed.
    LoopbackServer* self = nullptr;
    // The 17 connections are 2 for /a and /b, 2 more for the same pair with the switch off, 1 for
    // /none, 1 for the POST and 11 for /loop.
    LoopbackServer server(17, [&](const Request& request) {
        const std::string target(request.target());
        // The header name is in lower case here and capitalised for /loop, so the client has to
        // find it in either form.
        if (target == "/a") return reply(302, "Found", "moved", "location: " + self->url("/b") + "\r\n");
        if (target == "/b") return reply(200, "OK", "arrived");
        if (target == "/none") return reply(302, "Found", "stay");
        return reply(302, "Found", "again", "Location: " + self->url("/loop") + "\r\n");
    });
    // The answers need the port, which is known only once the server exists. The pointer must be
    // set before the first request, because the server's thread reads it while answering.
    self = &server;

    const response followed = kerapo::http::get(server.url("/a"));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "arrived");
    // After a redirect the destination is the last address asked, not the one passed in.
    EXPECT_EQ(followed.destination, server.url("/b"));
    kerapo::http::options noSwitch;
    noSwitch.followRedirects = false;  // the 302 rule holds whatever the switch says
    EXPECT_EQ(kerapo::http::get(server.url("/a"), noSwitch).body, "arrived");

    // Without a Location there is nowhere to go, so the 302 itself is the result and not a
    // failure.
    const response kept = kerapo::http::get(server.url("/none"));
    EXPECT_EQ(kept.status, 302);
    EXPECT_EQ(kept.body, "stay");

    const response posted = kerapo::http::post(server.url("/a"), "x");
    EXPECT_EQ(posted.status, 302);
    EXPECT_EQ(posted.body, "moved");

    kerapo::http::options bounded;
    bounded.timeout = 5;  // a test that goes wrong ends soon
    const response loop = kerapo::http::get(server.url("/loop"), bounded);  // the first GET and 10 hops
    // Running out of hops is no failure either: the caller gets the last 302 with its body.
    EXPECT_EQ(loop.status, 302);
    EXPECT_EQ(loop.body, "again");
    EXPECT_EQ(server.requests().size(), 17u);
}

TEST(HttpTest, BadAddressesGive500AndALogLine) {
    LogCapture log;
    // The list covers a missing scheme, a missing host, an empty port, a port above 65535, a
    // letter in the port, a space in the host, an unclosed bracket and a user name before the
    // host.
    const std::vector<std::string> malformed = {
        "", "127.0.0.1/x", "http://", "http://:8080/", "http://127.0.0.1:/", "http://127.0.0.1:99999/",
        "http://127.0.0.1:80x/", "http://bad host/", "http://[::1/", "http://user@127.0.0.1/",
    };
    for (const auto& url : malformed) {
        SCOPED_TRACE(url);
        log.clear();
        expectFailure(kerapo::http::get(url));
        EXPECT_TRUE(log.has("malformed address"));
    }
    // Needed so that the lines from the malformed addresses are gone. The two schemes below look
    // for different texts, so they need no clearing between them.
    log.clear();
    expectFailure(kerapo::http::get("https://127.0.0.1:1/secure"));
    EXPECT_TRUE(log.has("https scheme is not supported"));
    expectFailure(kerapo::http::post("ftp://127.0.0.1:1/file", "x"));
    EXPECT_TRUE(log.has("ftp scheme is not supported"));
}

TEST(HttpTest, RefusedConnectionAndBrokenReplyGive500) {
    LogCapture log;
    // A port that is bound but not listening refuses at once.
    asio::io_context context;
    // Opened and bound in separate steps because the shorter constructor would also start
    // listening. Keeping it bound holds the port, so no other program can start answering on it
    // during the test.
    tcp::acceptor closed(context);
    closed.open(tcp::v4());
    // Port 0 lets the system choose a free port, which the next line reads back.
    closed.bind({asio::ip::make_address("127.0.0.1"), 0});
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closed.local_endpoint().port()) + "/";
    kerapo::http::options patient;
    // Far longer than the 5 seconds allowed below, so a client that merely waited for its time-out
    // would fail the check.
    patient.timeout = 30;
    const response refused = kerapo::http::get(refusedUrl, patient);
    expectFailure(refused);
    EXPECT_LT(refused.elapsed, 5 * kSecond);
    EXPECT_TRUE(log.has("failed connecting"));
    expectFailure(kerapo::http::post(refusedUrl, "x", patient));

    // The blank line ends the head, so the client has a complete but unreadable reply and need not
    // wait for more.
    LoopbackServer server(1, [](const Request&) { return std::string("garbage\r\n\r\n"); });
    expectFailure(kerapo::http::get(server.url("/"), patient));
}

TEST(HttpTest, SilentServerTimesOutWith500) {
    LogCapture log;
    // Connections complete in the backlog, but nobody ever reads or answers.
    asio::io_context context;
    // This constructor also listens, unlike the bound port of the refusal test, so the system
    // completes the connection and only the reply is missing.
    tcp::acceptor silent(context, {asio::ip::make_address("127.0.0.1"), 0});
    kerapo::http::options quick;
    quick.timeout = 1;
    const response r =
        kerapo::http::get("http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/", quick);
    expectFailure(r);
    // The lower bound shows that the client really waited its full second, and the upper one
    // leaves room for a slow machine.
    EXPECT_GE(r.elapsed, 1 * kSecond);
    EXPECT_LT(r.elapsed, 5 * kSecond);
    EXPECT_TRUE(log.has("no reply within 1 s"));
}

// Steps the director until `arrived` is true or 2000 frames have passed.
void stepUntil(const bool& arrived) {
    // The flag is taken by reference because the callback raises it during a step. The sleep gives
    // the worker time, about 4 seconds or more over 2000 frames. Giving up is silent, so the
    // callers check the result themselves.
    for (int frame = 0; frame < 2000 && !arrived; ++frame) {
        engine::Director::getInstance()->step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(HttpTest, CallbackFormsDeliverOnTheMainThread) {
    engine::Director::resetForTests();
    // Called on the test's own thread, which thereby becomes the one the callbacks must arrive on.
    kerapo::Thread::useDirector();
    LoopbackServer server(2, [](const Request& request) { return reply(200, "OK", "to:" + request.body()); });
    const auto mainThread = std::this_thread::get_id();

    std::optional<response> got;
    std::thread::id gotOn;
    bool gotArrived = false;
    // The callback writes to locals of this test, so the test has to wait for it before they go
    // out of scope. They need no lock, because delivery is expected on this same thread.
    kerapo::http::get(server.url("/g"), [&](response r) {
        got = r;
        gotOn = std::this_thread::get_id();
        gotArrived = true;
    });
    EXPECT_FALSE(gotArrived);  // never before the next frame
    stepUntil(gotArrived);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "to:");
    EXPECT_EQ(gotOn, mainThread);

    std::optional<response> posted;
    bool postArrived = false;
    kerapo::http::options opts;
    opts.timeout = 5;
    kerapo::http::post(
        server.url("/p"), "body",
        [&](response r) {
            posted = r;
            postArrived = kerapo::Thread::isAppMainThread();
        },
        opts);
    stepUntil(postArrived);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, "to:body");

    // Both are shared by the whole program, so they are put back for the tests that follow.
    kerapo::Thread::resetForTests();
    engine::Director::resetForTests();
}

TEST(ThreadTest, RunOnAppMainThread) {
    engine::Director::resetForTests();
    kerapo::Thread::resetForTests();
    int ran = 0;
    kerapo::Thread::runOnAppMainThread([&] { ++ran; });  // no main thread named yet: at once
    EXPECT_EQ(ran, 1);

    kerapo::Thread::useDirector();
    kerapo::Thread::runOnAppMainThread([&] { ++ran; });  // on the main thread: at once
    EXPECT_EQ(ran, 2);
    // Joining makes sure the call has been queued before the count is read. Adding 10 rather than
    // 1 tells this call apart from the two direct ones: 2 stays 2 until the step makes it 12.
    std::thread([&] { kerapo::Thread::runOnAppMainThread([&] { ran += 10; }); }).join();
    EXPECT_EQ(ran, 2);  // queued for the next frame
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(ran, 12);

    kerapo::Thread::resetForTests();
    engine::Director::resetForTests();
}

TEST(NetTimeTest, ReadsTheTimeEndpoint) {
    // Keeps the outcome independent of the environment the tests are started in.
    unsetenv("TIVRA_TIME_HOST");
    struct Case {
        std::string answer;
        bool ok;
        int64_t millis;
    };
    // Only a 200 with a number above zero counts as a time. A refused "-5" is still written to the
    // output, so callers must go by the returned flag and not by the value.
    const std::vector<Case> cases = {
        {reply(200, "OK", "1709251199000"), true, 1709251199000LL},
        {reply(200, "OK", "0"), false, 0},
        {reply(200, "OK", "soon"), false, 0},
        {reply(200, "OK", "-5"), false, -5},
        {reply(404, "Not Found", "1709251199000"), false, 0},
    };
    // Advanced on the server's thread without a lock, which works because that thread serves one
    // connection at a time and the calls below follow one another.
    size_t next = 0;
    LoopbackServer server(static_cast<int>(cases.size()), [&](const Request& request) {
        EXPECT_EQ(request.target(), "/getTime");
        return cases.at(next++).answer;
    });
    kerapo::utils::setNetTimeHost("127.0.0.1:" + std::to_string(server.port()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Starts at a value no case expects, so a failed call that left the output untouched would
        // be noticed.
        int64_t millis = 42;
        EXPECT_EQ(kerapo::utils::getNetTime(millis), c.ok);
        EXPECT_EQ(millis, c.millis);
    }
    EXPECT_EQ(server.requests().size(), cases.size());

    // The test hook still answers in place of the endpoint.
    kerapo::utils::setNetTimeForTests(123);
    int64_t pinned = 0;
    EXPECT_TRUE(kerapo::utils::getNetTime(pinned));
    EXPECT_EQ(pinned, 123);
    // The hook has to go first, or the check without a host would still be answered with 123.
    kerapo::utils::setNetTimeForTests(std::nullopt);

    // No host: no network, failure at once.
    kerapo::utils::setNetTimeHost("");
    EXPECT_EQ(kerapo::utils::getNetTimeHost(), "");
    int64_t none = 42;
    EXPECT_FALSE(kerapo::utils::getNetTime(none));
    EXPECT_EQ(none, 0);
}

}  // namespace

namespace {

// Replies that the client once mistook: each must end the way a player's game expects.
TEST(HttpTest, InterimAndMalformedStatusLines) {
    struct Case {
        const char* what;
        std::string answer;
        int status;
        const char* body;
    };
    // Interim replies are skipped until the final one, so 100, 102 and then 404 gives 404 with its
    // own body. Codes such as 000, 099 and 700 make the whole reply a failure, and its "ok" body
    // is dropped.
    const std::vector<Case> cases = {
        {"100 Continue before the reply", "HTTP/1.1 100 Continue\r\n\r\n" + reply(200, "OK", "real"), 200, "real"},
        {"two interim replies", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n" + reply(404, "NF", "x"),
         404, "x"},
        {"status 000", "HTTP/1.1 000 Zero\r\nContent-Length: 2\r\n\r\nok", 500, ""},
        {"status 099", "HTTP/1.1 099 Low\r\nContent-Length: 2\r\n\r\nok", 500, ""},
        {"status 700", "HTTP/1.1 700 High\r\nContent-Length: 2\r\n\r\nok", 500, ""},
    };
    LoopbackServer server(static_cast<int>(cases.size()), [&](const Request& request) {
        return cases.at(std::stoul(std::string(request.target().substr(1)))).answer;
    });
    kerapo::http::options quick;
    quick.timeout = 5;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const response r = kerapo::http::get(server.url("/" + std::to_string(i)), quick);
        EXPECT_EQ(r.status, cases[i].status);
        EXPECT_EQ(r.body, cases[i].body);
        // For the refused codes the reason and the version must be gone as well, not only the
        // body.
        if (cases[i].status == 500) expectFailure(r);
    }
}

TEST(HttpTest, ALengthBeyondTheBodyLimitIsRefusedAtOnce) {
    // The reply promises 8 GB and sends nothing more; the connection stays open.
    LoopbackServer server(
        1, [](const Request&) { return std::string("HTTP/1.1 200 OK\r\nContent-Length: 8589934592\r\n\r\nabc"); },
        true);
    kerapo::http::options patient;
    // The server keeps the connection open, so a client that waited for the promised bytes would
    // sit here for 20 seconds and miss the 5-second bound below.
    patient.timeout = 20;
    const response r = kerapo::http::get(server.url("/huge"), patient);
    expectFailure(r);
    EXPECT_LT(r.elapsed, 5 * kSecond);  // refused on reading the length, not after the time-out
}

TEST(HttpTest, TheTimeOutBoundsAWholeRedirectChain) {
    // Every hop takes 300 ms and points at the next: within a 1-second time-out only a few
    // hops fit, and the call fails when the time is up.
    LoopbackServer* self = nullptr;
    // Twelve answers are more than the 11 requests of a full chain, so it is never the server that
    // ends it.
    LoopbackServer server(12, [&](const Request&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return reply(302, "Found", "again", "Location: " + self->url("/next") + "\r\n");
    });
    self = &server;
    kerapo::http::options quick;
    // Each hop alone fits easily into one second. A limit counted anew for each hop would
    // therefore let all 11 requests through, in about 3.3 seconds, and end with a 302 instead of a
    // failure.
    quick.timeout = 1;
    const response r = kerapo::http::get(server.url("/start"), quick);
    expectFailure(r);
    // Hops of 300 ms start at about 0, 300, 600 and 900 ms, so four requests are expected and a
    // fifth is allowed as margin.
    EXPECT_LE(server.requests().size(), 5u);
    EXPECT_LT(r.elapsed, 3 * kSecond);
}

}  // namespace
