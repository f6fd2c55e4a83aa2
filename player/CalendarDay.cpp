/*
 * Turns a clock reading or a stored date text into a local date with a running day number, and
 * compares days by their text. Both ways of making a day go through daysFromCivil, which is plain
 * arithmetic, so differences of day numbers are free of daylight-saving effects.
 */
#include "player/CalendarDay.h"

#include <cstdio>
#include <ctime>

#include "kerapo/utils.h"

namespace {

// Days from 1970-01-01 to the proleptic Gregorian date (y, m, d), m from 1 to 12.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last. 1970-01-01 becomes year 1969, day 306 (from 0 at 1 March), and comes out as
    // 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool isEightDigits(const std::string& text) {
    if (text.size() != 8) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

CalendarDay CalendarDay::at(int64_t millis) {
    int64_t seconds = millis / 1000;
    // Division truncates toward zero, so times before the epoch are moved down: -1 ms belongs to
    // second -1, not 0.
    if (millis % 1000 < 0) --seconds;
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    CalendarDay day;
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    day.date = text;
    day.dayNumber = daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                  static_cast<unsigned>(local.tm_mday));
    return day;
}

CalendarDay CalendarDay::today() { return at(kerapo::utils::wallClockMillis()); }

CalendarDay CalendarDay::fromDate(const std::string& date) {
    CalendarDay day;
    day.date = date;
    day.dayNumber = -1;
    // stoi throws on text without digits, so this check must come first.
    if (!isEightDigits(date)) return day;
    const int y = std::stoi(date.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(date.substr(4, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(date.substr(6, 2)));
    if (m < 1 || m > 12 || d < 1 || d > 31) return day;
    day.dayNumber = daysFromCivil(y, m, d);
    return day;
}

bool CalendarDay::isAfter(const std::string& earlier) const {
    // Eight-digit dates order as texts; anything else is no date at all.
    if (!isEightDigits(earlier)) return true;
    return date > earlier;
}
