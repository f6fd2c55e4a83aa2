/*
 * Passes printf-style lines on to the engine's logger, choosing the tag and priority, and masks
 * device identifiers in query text before a caller logs it. Nothing is kept between calls.
 */
#include "kerapo/Log.h"

#include <cstdarg>
#include <set>

#include "engine/Log.h"
#include "kerapo/utils.h"

namespace kerapo {

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    engine::logPrintV(engine::LogPriority::Debug, "kerapo", format, args);
    va_end(args);
}

void log2(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    engine::logPrintV(engine::LogPriority::Debug, tag, format, args);
    va_end(args);
}

void logAssert(const char* file, const char* function, int line, const char* message) {
    // A null message becomes an empty text, since %s needs a valid string.
    engine::logPrint(engine::LogPriority::Error, "kerapo assert", "file:%s function:%s line:%d, %s", file, function,
                     line, message ? message : "");
}

std::string redactQuery(const std::string& query) {
    static const std::set<std::string> secret = {"imei", "imsi", "lsn", "mac", "macaddress", "mobile"};
    std::string shown;
    for (const std::string& pair : utils::splitString(query, "&")) {
        if (!shown.empty()) shown += "&";
        const size_t equals = pair.find('=');
        // The name before the first '=' decides: "imei=12&pid=7" becomes "imei=***&pid=7", and a
        // pair without '=' is kept as it is.
        if (equals != std::string::npos && secret.count(pair.substr(0, equals))) {
            shown += pair.substr(0, equals) + "=***";
        } else {
            shown += pair;
        }
    }
    return shown;
}

}  // namespace kerapo
