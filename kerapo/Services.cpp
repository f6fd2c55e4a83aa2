/*
 * Brings the managers up in a fixed order on the calling thread and resets two of them on the way
 * down.
 */
#include "kerapo/Services.h"

#include "kerapo/ADManager.h"
#include "kerapo/CoreManager.h"
#include "kerapo/DataTJManager.h"
#include "kerapo/MMChnlManager.h"
#include "kerapo/Thread.h"

namespace kerapo {

void Services::start() {
    // Comes first because it records the main thread; before that, runOnAppMainThread runs a task
    // on whichever thread asks.
    Thread::useDirector();
    ADManager::setAddGameCoinCallback([](int, int, int, const std::string&) {});
    CoreManager::init();
    ADManager::init();
    tj::DataTJManager::init();
    ADManager::setAdStatusChangedCallback([](ADManagerImpl::ItemPtr) {});
}

void Services::stop() {
    ADManagerImpl::resetForTests();
    MMChnlManager::resetForTests();
}

}  // namespace kerapo
