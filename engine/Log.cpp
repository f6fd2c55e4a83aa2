/*
 * Formats printf-style messages and hands each one to an installed sink, or to stderr when there
 * is none. The variadic entry points all funnel into logPrintV, which filters by level, formats,
 * then delivers under a mutex. Level, sink and mutex live in one shared state built on first use.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    LogPriority level = initialLevel();

    // Runs once, when the shared state is built, so later changes to the environment variable have
    // no effect. Matching is exact and case-sensitive: "warn" works, while "WARN" falls back to
    // Info.
    static LogPriority initialLevel() {
        const char* env = std::getenv("TIVRA_LOG_LEVEL");
        if (!env) return LogPriority::Info;
        static const struct { const char* name; LogPriority level; } kNames[] = {
            {"verbose", LogPriority::Verbose}, {"debug", LogPriority::Debug}, {"info", LogPriority::Info},
            {"warn", LogPriority::Warn},       {"error", LogPriority::Error}, {"silent", LogPriority::Silent},
        };
        for (const auto& n : kNames)
            if (std::strcmp(env, n.name) == 0) return n.level;
        return LogPriority::Info;
    }
};

LogState& state() {
    // A function-local static is built on first call, so logging works even from other files'
    // static initialisers.
    static LogState s;
    return s;
}

}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
        case LogPriority::Silent: return 'S';
    }
    return '?';
}

void logPrintV(LogPriority priority, const char* tag, const char* format, va_list args) {
    LogState& s = state();
    // Filtering comes before formatting, so a dropped message costs no formatting.
    if (priority < s.level) return;
    char stackBuffer[1024];
    va_list copy;
    // The first pass consumes the copy, leaving args intact for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    std::string message;
    if (n < 0) {
        // On a formatting error the raw format string is logged instead.
        message = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuffer) {
        message.assign(stackBuffer, static_cast<size_t>(n));
    } else {
        // A 1024-character message needs 1025 bytes for the terminator, which the second resize
        // trims off.
        message.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(message.data(), message.size(), format, args);
        message.resize(static_cast<size_t>(n));
    }
    // The lock is held during the sink call, so a sink must not log or call setLogSink itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(priority, tag ? tag : "", message);
    } else {
        std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag ? tag : "", message.c_str());
    }
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logPrintV(priority, tag, format, args);
    va_end(args);
}

#define TIVRA_LOG_AT(fn, prio)                          \
    void fn(const char* tag, const char* format, ...) { \
        va_list args;                                   \
        va_start(args, format);                         \
        logPrintV(prio, tag, format, args);             \
        va_end(args);                                   \
    }
TIVRA_LOG_AT(logDebug, LogPriority::Debug)
TIVRA_LOG_AT(logInfo, LogPriority::Info)
TIVRA_LOG_AT(logWarn, LogPriority::Warn)
TIVRA_LOG_AT(logError, LogPriority::Error)
#undef TIVRA_LOG_AT

void setLogLevel(LogPriority level) { state().level = level; }
LogPriority getLogLevel() { return state().level; }

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

}  // namespace engine
