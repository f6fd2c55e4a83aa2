/*
 * Formats dates and timer texts, converts between numbers and text, draws integers from a range
 * and cuts UTF-8 strings. Both UTC date formats go through utcOf, and both UTF-8 methods step from
 * character to character with utf8CharLength. The class holds no data of its own: the time comes
 * from kerapo::utils and the random numbers from the engine's "tool" source.
 */
#include "player/GC_Tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/Random.h"
#include "kerapo/utils.h"

GC_Tool* GC_Tool::sharedTool() {
    static GC_Tool tool;
    return &tool;
}

int64_t GC_Tool::millisecondNow() const { return kerapo::utils::wallClockMillis(); }

std::string GC_Tool::getDate() const { return kerapo::utils::getDate(); }

namespace {
struct tm utcOf(int64_t ms) {
    // Floor division, so that a time before the epoch still falls on the right day.
    int64_t seconds = ms / 1000;
    // Integer division cuts toward zero: -1 ms gives 0 seconds with remainder -1, lowered here to
    // -1, which is 23:59:59 on 31 December 1969. -1000 ms has remainder 0 and stays at -1.
    if (ms % 1000 < 0) {
        --seconds;
    }
    const time_t t = static_cast<time_t>(seconds);
    struct tm utc {};
    gmtime_r(&t, &utc);
    return utc;
}
}  // namespace

std::string GC_Tool::millisecondToData(int64_t ms) {
    const struct tm utc = utcOf(ms);
    char text[32];
    // struct tm counts years from 1900 and months from 0, so 0 ms gives "19700101".
    std::snprintf(text, sizeof text, "%04d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

std::string GC_Tool::millisecondToDataMinute(int64_t ms) {
    const struct tm utc = utcOf(ms);
    char text[48];
    // 0 ms gives "197001010800"; 20:05 UTC is written with the hour 28.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour + 8, utc.tm_min);
    return text;
}

std::string GC_Tool::longToString(int64_t n) { return std::to_string(n); }

int64_t GC_Tool::stringToLong(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string GC_Tool::intToString(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

int GC_Tool::stringToInt(const std::string& text) {
    // As "%d" reads it (leading white space, a sign, digits), but a number beyond an int's
    // range stops at the range's end instead of being undefined.
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // No digits were read, as for "" or "abc"; "12abc" still gives 12.
    if (end == begin) {
        return 0;
    }
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float GC_Tool::stringTofloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

int GC_Tool::randomInt(int a, int b) {
    // Without this, b = a - 1 would make the span 0 and the remainder below a division by zero.
    if (b < a) {
        return a;
    }
    // Computed in 64 bits, since b - a can exceed an int. For 3 to 7 the span is 5, the remainder
    // runs from 0 to 4 and both ends can be drawn.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + engine::Random::source("tool").lrand48() % span);
}

namespace {
// Bytes of the character whose lead byte is `lead`.
int utf8CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

int GC_Tool::getUtf8Length(const std::string& text) {
    int count = 0;
    // A last character cut short still counts as one: the step carries i past the end and the loop
    // stops.
    for (size_t i = 0; i < text.size(); i += utf8CharLength(static_cast<unsigned char>(text[i]))) {
        ++count;
    }
    return count;
}

std::string GC_Tool::subUtfString(const std::string& text, int from, int to) {
    if (from < 0) {
        from = 0;
    }
    size_t startByte = std::string::npos;
    size_t endByte = text.size();
    int index = 0;
    for (size_t i = 0; i < text.size(); i += utf8CharLength(static_cast<unsigned char>(text[i])), ++index) {
        if (index == from) {
            startByte = i;
        }
        if (index == to) {
            endByte = i;
            break;
        }
    }
    // Empty when `from` lies at or past the end, or when a `to` from 0 up does not exceed `from`.
    if (startByte == std::string::npos || endByte <= startByte) {
        return {};
    }
    return text.substr(startByte, std::min(endByte, text.size()) - startByte);
}

std::string GC_Tool::energyTimeText(int seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    // Minutes are not wrapped at 60: 1745 seconds give "29:05", 3605 give "60:05".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string GC_Tool::hourTimeText(int seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    char text[48];
    // 3725 seconds give "01:02:05"; hours run on past 24.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}
