#include "platform/ADManagerNative.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex g_mutex;
ADManagerNative::Natives g_natives;

// A copy of the installed entries, taken under the lock and called outside it, so an entry may
// call back into the networks (or install other entries) without a dead lock.
ADManagerNative::Natives natives() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_natives;
}
}  // namespace

void ADManagerNative::setNatives(Natives installed) {
    Natives previous;
    std::lock_guard<std::mutex> lock(g_mutex);
    previous = std::exchange(g_natives, std::move(installed));
}

void ADManagerNative::nativeSetSourceItemStatus(int id, int status) {
    if (auto entry = natives().setSourceItemStatus) entry(id, status);
}

void ADManagerNative::nativeSetSourceItemManualCheckStatus(int id) {
    if (auto entry = natives().setSourceItemManualCheckStatus) entry(id);
}

void ADManagerNative::nativeOpenResult(int id, int result) {
    if (auto entry = natives().openResult) entry(id, result);
}

void ADManagerNative::nativeAddGameCoin(int id, int value1, int value2, const std::string& text) {
    if (auto entry = natives().addGameCoin) entry(id, value1, value2, text);
}

void ADManagerNative::nativeGameAwaken() {
    if (auto entry = natives().gameAwaken) entry();
}

int ADManagerNative::getClickLimitNum() {
    auto entry = natives().getClickLimitNum;
    return entry ? entry() : 0;
}

}  // namespace platform
