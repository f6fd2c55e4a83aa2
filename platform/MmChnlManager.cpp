/*
 * Passes named lookups to one process-wide handler that can be replaced from any thread.
 */
#include "platform/MmChnlManager.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
MmChnlManager::ValueHandler g_handler;
}  // namespace

std::optional<std::string> MmChnlManager::nativeGetValue(const char* name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    ValueHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Calling a copy after unlocking lets a handler call setValueHandler without deadlock.
        handler = g_handler;
    }
    return handler ? handler(name) : std::nullopt;
}

void MmChnlManager::setValueHandler(ValueHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

}  // namespace platform
