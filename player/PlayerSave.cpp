/*
 * Stages the profile and the level list in the settings store and writes both with one flush; a
 * won level is first entered in both records in memory, then saved the same way.
 */
#include "player/PlayerSave.h"

#include <algorithm>

#include "engine/Log.h"
#include "kerapo/UserDefault.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"

namespace PlayerSave {

bool saveProgress() {
    CUserInfo::sharedUserInfo()->stageUserInfo();
    CLeversInfo::sharedLeversList()->stageLeverList();
    if (!kerapo::UserDefault::getInstance()->flush()) {
        engine::logError("player", "the profile and the level list could not be written to the disk");
        return false;
    }
    return true;
}

bool saveLevelWin(int lever, int stars, int score) {
    CLeversInfo* list = CLeversInfo::sharedLeversList();
    LeverInfo* item = list->getItemByLever(lever);
    if (item == nullptr) {
        engine::logWarn("player", "level %d won, but the level list has %d levels; nothing saved", lever, list->size());
        return false;
    }
    item->star = stars;
    item->highest = std::max(item->highest, score);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // With 50 levels, winning level 50 gives 50, not 51. Replaying an earlier level gives a number
    // no higher than the present one, so nothing is unlocked again.
    const unsigned next = static_cast<unsigned>(std::min(lever + 1, list->size()));
    if (next > user->getUnlocks()) {
        user->setUnlocks(next);
        user->setIsUnlockNewLever(true);
    }
    return saveProgress();
}

}  // namespace PlayerSave
