/*
 * Creates the process-wide holder of the two tables on first use and maps kinds to picture paths.
 * The language index lives outside the instance, so it can be set before the gates are loaded with
 * it.
 */
#include "player/ConfigManage.h"

#include <cstdio>

namespace {
std::unique_ptr<ConfigManage>& instanceSlot() {
    static std::unique_ptr<ConfigManage> slot;
    return slot;
}
int g_languageIndex = 0;
}  // namespace

ConfigManage* ConfigManage::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The slot is filled before loading, so a getInstance call made during the load finds this
        // instance instead of starting another.
        slot.reset(new ConfigManage());
        slot->loadConfig();
    }
    return slot.get();
}

// Pointers from earlier getInstance calls dangle afterwards; the next call builds and loads anew.
void ConfigManage::destroyInstance() { instanceSlot().reset(); }

// A later change does not reload the gates, but getUnlockResDes follows it at once.
void ConfigManage::setLanguageIndex(int index) { g_languageIndex = index == 1 ? 1 : 0; }

int ConfigManage::getLanguageIndex() { return g_languageIndex; }

void ConfigManage::loadConfig() {
    leverUnlock_.loadData(g_languageIndex);
    taskNovice_.loadData();
}

// Rebuilds the task list, so TaskNoviceInfo pointers taken before become invalid.
void ConfigManage::reloadData() { taskNovice_.loadData(); }

std::string ConfigManage::getUnlockResIcon(int kind) const {
    switch (kind) {
        case LEVER_UNLOCK_SIGN: return "GUI/unlock/level_sign.png";
        case LEVER_UNLOCK_COPY_DLIC: return "GUI/unlock/level_dlic.png";
        case LEVER_UNLOCK_TASK_NOVICE: return "GUI/unlock/level_task_nov.png";
        default: return {};
    }
}

std::string ConfigManage::getUnlockResDes(int kind) const {
    if (g_languageIndex != 1) {
        return "GUI/rotary/rotary_reward_label_00.png";
    }
    switch (kind) {
        case LEVER_UNLOCK_SIGN: return "GUI/unlock/unlock_sign.png";
        case LEVER_UNLOCK_COPY_DLIC: return "GUI/unlock/unlock_dilc.png";
        case LEVER_UNLOCK_TASK_NOVICE: return "GUI/unlock/unlock_task_nov.png";
        default: return {};
    }
}

std::string ConfigManage::getRewardResIcon(int n) const {
    char path[64];
    std::snprintf(path, sizeof path, "GUI/rotary/rotary_reward_%d.png", n);
    return path;
}
