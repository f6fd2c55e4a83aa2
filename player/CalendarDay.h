// CalendarDay: one reading of the wall clock turned into the player's local calendar day, the
// unit of every daily feature (the sign-in, the wheel's spins, the free-gem videos).
//
// A daily feature reads the clock once per event and decides everything from that one day, so
// an event that straddles midnight belongs wholly to the day on which it started. Days compare
// by their local date: a day at or before the last one used counts as used, so a clock moved
// back never hands out a day twice.
//
// Example: the sign-in's claim.
//   const CalendarDay today = CalendarDay::today();
//   if (!today.isAfter(lastClaim)) refuse();
#pragma once

#include <cstdint>
#include <string>

// ---- Types ----------------------------------------------------------------------------------

struct CalendarDay {
    std::string date;       // the local date, "%04d%02d%02d"
    int64_t dayNumber = 0;  // days from 1970-01-01 to that local date

    // ---- Making days ----
    // The local day of `millis` (milliseconds since the epoch; TZ applies).
    static CalendarDay at(int64_t millis);
    // The local day now: one reading of kerapo::utils::wallClockMillis.
    static CalendarDay today();
    // The day of an eight-digit date text; dayNumber -1 when `date` is not one.
    static CalendarDay fromDate(const std::string& date);

    // ---- Comparing ----
    // Whether this day comes after the stored date `earlier` (an empty or unreadable date
    // counts as long ago).
    bool isAfter(const std::string& earlier) const;
};
