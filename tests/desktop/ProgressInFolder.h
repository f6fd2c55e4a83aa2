// What a restart of the game finds in a player's data folder, read through the player's data as
// the game reads it; the test process lets go of the folder again afterwards. The levels are
// the quiet boards of tests/sim/session.
#pragma once

#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"

inline const std::string kSessionLevels = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session";

struct Progress {
    unsigned unlocks = 0;
    unsigned coins = 0;
    int best = 0;   // level 1's best score
    int stars = 0;  // level 1's stars
};

// The progress in `folder`; with `setCoins` at 0 or above, the gems are set (and saved) first.
inline Progress progressIn(const std::string& folder, int setCoins = -1) {
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    engine::UserDefault::setFilePath(folder + "/UserDefault.xml");
    CUserInfo::resetUserInfo();
    CLeversInfo::reset();
    CLeversInfo::setLevelCountProvider([] { return 3; });
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (setCoins >= 0) user->setCoins(static_cast<unsigned>(setCoins));
    const LeverInfo* first = CLeversInfo::sharedLeversList()->getItemByLever(1);
    Progress p{user->getUnlocks(), user->getCoins(), first->highest, first->star};
    CUserInfo::resetUserInfo();
    CLeversInfo::reset();
    engine::UserDefault::resetForTests();
    return p;
}
