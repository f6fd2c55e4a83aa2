// utils: small helpers of the services layer: the wall clock, the local date, text splitting and
// the network time.
//
// Every reading of the wall clock in the game goes through `wallClockMillis`, so that tests can
// pin the clock to a chosen moment (`setWallClockForTests`) and check the daily and catch-up
// rules at exact times and dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kerapo {
namespace utils {

// ---- The wall clock -------------------------------------------------------------------------

// Milliseconds since 1970-01-01 UTC: the pinned test time when one is set, else the system clock.
int64_t wallClockMillis();
// Pins the clock to `millis` (nullopt returns to the system clock). Tests only.
void setWallClockForTests(std::optional<int64_t> millis);
// Moves a pinned clock forward by `millis` (no effect on the system clock). Tests only.
void advanceWallClockForTests(int64_t millis);

// Today's local date as eight digits, "%04d%02d%02d" (year, month, day).
std::string getDate();

// ---- Text -----------------------------------------------------------------------------------

// Cuts `text` at every `separator`, keeping empty pieces between adjacent separators and an
// empty last piece after a trailing one; an empty text gives no pieces.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

// `text` with every byte but letters, digits and "-._~" written as %XX, for a query value.
std::string urlEncode(const std::string& text);
// The bytes of a percent-encoded text ("+" is a blank); a broken escape is kept as it is.
std::string urlDecode(const std::string& text);

// ---- Network time ---------------------------------------------------------------------------

// Asks the services' time endpoint (GET http://<host>/getTime, 60 s time-out) for the current
// time in milliseconds since the epoch. True when a positive time was received; `outMillis` then
// holds it. On failure `outMillis` holds what the reply read as (0 for a non-number or no reply).
// With no host set there is no network: it reports failure at once.
bool getNetTime(int64_t& outMillis);
// The same with a time-out of `timeoutSeconds` for the whole request.
bool getNetTime(int64_t& outMillis, int timeoutSeconds);
// The time endpoint's host, "host" or "host:port": the one set by setNetTimeHost, else the
// TIVRA_TIME_HOST environment variable, else empty (no network time).
std::string getNetTimeHost();
// Sets the time endpoint's host (empty: back to TIVRA_TIME_HOST or none).
void setNetTimeHost(const std::string& host);
// Makes getNetTime answer `millis` as if the endpoint had (nullopt: back to the real request).
// Tests only.
void setNetTimeForTests(std::optional<int64_t> millis);

}  // namespace utils
}  // namespace kerapo
