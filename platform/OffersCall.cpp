/*
 * Keeps one process-wide end-of-game handler and runs it on the calling thread.
 */
#include "platform/OffersCall.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::function<void()> g_endGame;
}  // namespace

void OffersCall::nativeEndGame() {
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that it runs unlocked and may replace itself.
        handler = g_endGame;
    }
    if (handler) handler();
}

void OffersCall::setEndGameHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_endGame = std::move(handler);
}

}  // namespace platform
