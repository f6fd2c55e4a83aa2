/*
 * Hands the current channel's activity address to the platform's core manager to open, provided
 * the address is non-empty and the platform is available.
 */
#include "kerapo/activity.h"

#include "kerapo/MMChnlManager.h"
#include "platform/Platform.h"

namespace kerapo {
namespace activity {

bool open() {
    const std::string address = MMChnlManager::getInstance()->getMMChnl()->getFields().activity;
    auto phone = platform::current();
    if (address.empty() || !phone->isAvailable()) {
        return false;
    }
    return phone->coreManager().openActivity(address);
}

}  // namespace activity
}  // namespace kerapo
