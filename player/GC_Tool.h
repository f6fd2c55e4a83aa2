// GC_Tool: the game's clock, date, random and conversion helpers.
//
// The clock is the wall clock of the device, read through kerapo::utils::wallClockMillis (which
// tests pin). It serves the player's calendar only: the energy catch-up, the daily features and
// the countdowns kept in the profile. Game logic runs on the director's virtual clock.
#pragma once

#include <cstdint>
#include <string>

class GC_Tool {
public:
    // The one instance of the process, created on first use.
    static GC_Tool* sharedTool();

    // ---- Clock and dates ----
    // Wall-clock milliseconds since the epoch.
    int64_t millisecondNow() const;
    // Today's local date, "%04d%02d%02d".
    std::string getDate() const;
    // The UTC date of `ms`, "%04d%02d%02d".
    static std::string millisecondToData(int64_t ms);
    // "%04d%02d%02d%02d%02d" of the UTC date of `ms`, the UTC hour plus 8 (not carried into the
    // date, so from 08 to 31) and the minute.
    static std::string millisecondToDataMinute(int64_t ms);

    // ---- Conversions ----
    static std::string longToString(int64_t n);
    // Leading decimal number of `text`; 0 when it does not begin with one.
    static int64_t stringToLong(const std::string& text);
    static std::string intToString(int n);
    static int stringToInt(const std::string& text);
    static float stringTofloat(const std::string& text);

    // ---- Random ----
    // A value from a to b (a when b < a), drawn from the "tool" random source.
    int randomInt(int a, int b);

    // ---- UTF-8 text ----
    // Characters of `text`, counted by the length each lead byte announces.
    static int getUtf8Length(const std::string& text);
    // Characters from `from` up to, not including, `to` (capped at the length).
    static std::string subUtfString(const std::string& text, int from, int to);

    // ---- Timer texts ----
    // Minutes and seconds, each padded with a leading zero: "29:05".
    static std::string energyTimeText(int seconds);
    // Hours, minutes and seconds, "%02d:%02d:%02d".
    static std::string hourTimeText(int seconds);

    GC_Tool(const GC_Tool&) = delete;
    GC_Tool& operator=(const GC_Tool&) = delete;

private:
    GC_Tool() = default;
};
