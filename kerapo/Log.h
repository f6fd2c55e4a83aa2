// Log: the services layer's log lines. `log` writes under the tag "kerapo", `log2` under the
// caller's tag (the layer's parts use "ADLog", "MMChannelLog", ...), both at debug priority,
// through the engine's one logging facility. KERAPO_ASSERT logs a failed argument check at error
// priority under "kerapo assert" as "file:%s function:%s line:%d, %s"; the operation goes on.
//
// Device identifiers (IMEI, IMSI, lsn, MAC address, mobile number) never go into a line: log a
// query through `redactQuery` instead.
#pragma once

#include <string>

namespace kerapo {

// ---- Writing --------------------------------------------------------------------------------

// One debug line under "kerapo", printf style.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One debug line under `tag`.
void log2(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One error line under "kerapo assert" (what KERAPO_ASSERT writes).
void logAssert(const char* file, const char* function, int line, const char* message);

// ---- Keeping secrets out ---------------------------------------------------------------------

// A "k=v&k=v" query with the values of the device identifiers (imei, imsi, lsn, mac, mobile)
// replaced by "***", for log lines.
std::string redactQuery(const std::string& query);

}  // namespace kerapo

// Logs a failed check of `condition` with `message` and goes on.
#define KERAPO_ASSERT(condition, message)                                          \
    do {                                                                           \
        if (!(condition)) ::kerapo::logAssert(__FILE__, __func__, __LINE__, message); \
    } while (0)
