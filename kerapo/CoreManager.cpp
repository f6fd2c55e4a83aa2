#include "kerapo/CoreManager.h"

#include "kerapo/FileUtils.h"
#include "kerapo/MMChnlManager.h"
#include "kerapo/SysConfig.h"

namespace kerapo {

void CoreManager::init() {
    FileUtils::getInstance();
    // The values are read before the channel request is built, so that it carries them.
    SysConfig::getInstance()->init();
    MMChnlManager::getInstance()->init();
}

}  // namespace kerapo
