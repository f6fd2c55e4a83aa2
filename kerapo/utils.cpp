/*
 * Gathers the clock, text and network time helpers of the services. wallClockMillis and getNetTime
 * first look at a value fixed by tests, held in an atomic that any thread may read, and only then
 * ask the system clock or the time service. getDate builds on wallClockMillis, so it follows a
 * pinned clock too.
 */
#include "kerapo/utils.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "engine/Log.h"
#include "kerapo/ServiceAddresses.h"
#include "kerapo/http.h"

namespace kerapo {
namespace utils {

namespace {
// INT64_MIN marks "no pinned time": the system clock is used.
constexpr int64_t kUnpinned = INT64_MIN;
std::atomic<int64_t> g_pinnedMillis{kUnpinned};
// Three cases: kUnpinned sends a real request, a positive value is a successful answer, and any
// other value plays a failed one.
std::atomic<int64_t> g_netMillisForTests{kUnpinned};
}  // namespace

int64_t wallClockMillis() {
    const int64_t pinned = g_pinnedMillis.load();
    if (pinned != kUnpinned) {
        return pinned;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void setWallClockForTests(std::optional<int64_t> millis) {
    g_pinnedMillis.store(millis ? *millis : kUnpinned);
}

void advanceWallClockForTests(int64_t millis) {
    int64_t current = g_pinnedMillis.load();
    if (current == kUnpinned) {
        engine::logWarn("kerapo", "advanceWallClockForTests: the clock is not pinned; call setWallClockForTests first");
        return;
    }
    g_pinnedMillis.store(current + millis);
}

std::string getDate() {
    const time_t seconds = static_cast<time_t>(wallClockMillis() / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0. Zero padding fixes the width, so 5 March ends in
    // "0305" and four-digit years sort as text. The date is in the device's local time zone.
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    // An empty separator has to be caught here: it would match at every position without moving
    // start, and the loop below would not end.
    if (separator.empty() || text.find(separator) == std::string::npos) {
        pieces.push_back(text);
        return pieces;
    }
    // The added separator closes the last piece, so the loop needs no special case after it. "a,b"
    // gives "a" and "b"; "a," gives "a" and an empty piece.
    const std::string whole = text + separator;
    size_t start = 0;
    size_t at = 0;
    while ((at = whole.find(separator, start)) != std::string::npos) {
        pieces.push_back(whole.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

std::string urlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Works on unsigned bytes, as isalnum and the table index need. Each byte of a UTF-8 character
    // gets its own escape: 0xC3 0xA9 becomes "%C3%A9", and a blank becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Reads "+" as a blank, so a literal plus has to arrive as "%2B", the form urlEncode
            // gives it.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the whole escape: "%41" gives "A". A
            // "%" without two hex digits after it is copied as it stands.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void setNetTimeForTests(std::optional<int64_t> millis) { g_netMillisForTests.store(millis ? *millis : kUnpinned); }

std::string getNetTimeHost() { return ServiceAddresses::get(ServiceAddresses::Time); }

void setNetTimeHost(const std::string& host) { ServiceAddresses::set(ServiceAddresses::Time, host); }

bool getNetTime(int64_t& outMillis) { return getNetTime(outMillis, 60); }

bool getNetTime(int64_t& outMillis, int timeoutSeconds) {
    const int64_t answer = g_netMillisForTests.load();
    if (answer != kUnpinned) {
        outMillis = answer;
        return answer > 0;
    }
    // Cleared before the request, so a missing host or a failed reply leaves 0.
    outMillis = 0;
    const std::string host = getNetTimeHost();
    if (host.empty()) {
        engine::logDebug("kerapo", "getNetTime: no time host set, no network time");
        return false;
    }
    http::options options;
    options.timeout = timeoutSeconds;
    const http::response reply = http::get("http://" + host + "/getTime", options);
    if (reply.status != 200) {
        engine::logInfo("kerapo", "getNetTime: status %d, no network time", reply.status);
        return false;
    }
    long long millis = 0;
    // Text that does not start with a number counts as 0 and so fails the check below. A negative
    // number is still stored in outMillis, so callers have to go by the returned value.
    if (std::sscanf(reply.body.c_str(), "%lld", &millis) != 1) {
        millis = 0;
    }
    outMillis = millis;
    if (millis <= 0) {
        engine::logInfo("kerapo", "getNetTime: the reply is not a positive time");
        return false;
    }
    return true;
}

}  // namespace utils
}  // namespace kerapo
