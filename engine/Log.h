// Log: the one logging facility of the game and its engine.
//
// Every line has a priority and a tag ("kerapo", "board", "engine", ...). Lines go to standard
// error by default, as "P/tag: message"; a sink can take them instead (tests capture them).
// Lines below the level filter are dropped before they are formatted.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Silent = 8 };

// Receives each line that passes the filter. Called on the thread that logged.
using LogSink = std::function<void(LogPriority priority, const std::string& tag, const std::string& message)>;

// ---- Writing --------------------------------------------------------------------------------

// Writes one line, printf style. Safe from any thread.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void logPrintV(LogPriority priority, const char* tag, const char* format, va_list args);

void logDebug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logInfo(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logWarn(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- Configuration --------------------------------------------------------------------------

// Lines below `level` are dropped. The default is Info, or the TIVRA_LOG_LEVEL environment
// variable (verbose, debug, info, warn, error, silent) when it is set.
void setLogLevel(LogPriority level);
LogPriority getLogLevel();

// Replaces the destination of log lines; an empty sink restores standard error.
void setLogSink(LogSink sink);

// The letter written before the tag: V, D, I, W, E.
char logPriorityLetter(LogPriority priority);

}  // namespace engine
