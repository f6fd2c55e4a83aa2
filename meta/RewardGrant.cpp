/*
 * Turns a reward type and amount into changes to the player's profile. grant settles the amount
 * through effectiveAmount, which asks defaultAmount when the amount is negative, then applies the
 * type and saves. The packs and the two extra-moves types have fixed contents and ignore the
 * amount.
 */
#include "meta/RewardGrant.h"

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "player/CUserInfo.h"

namespace {

// These values go to addToolNum as tool indexes, so renumbering them would hand out other tools.
enum Booster { kRefresh = 0, kHammer = 1, kColour = 2, kBomb = 3, kFiveMoves = 4 };

void addBooster(CUserInfo* user, int index, int count, bool temporary) { user->addToolNum(count, index, temporary); }

}  // namespace

int RewardGrant::defaultAmount(int type) {
    switch (type) {
        case 0: case 2: case 4: case 5: case 7: case 14: return 1;
        case 1: case 3: return 10;
        case 12: return 50;
        default: return 0;
    }
}

int RewardGrant::effectiveAmount(int type, int amount) {
    if (type == 12) {
        return 50;
    }
    // Zero is kept as a real amount: (1, -1) gives 10, (1, 0) gives 0 and (1, 25) gives 25.
    return amount < 0 ? defaultAmount(type) : amount;
}

int RewardGrant::pictureIndex(int type) {
    switch (type) {
        case 3: case 12: return 1;
        case 109: case 110: case 111: return 108;
        default: return type;
    }
}

bool RewardGrant::grant(int type, int amount, bool temporary) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    const int n = effectiveAmount(type, amount);
    bool granted = true;
    switch (type) {
        case 0: addBooster(user, kBomb, n, temporary); break;
        case 1: case 3: case 12: user->addCoins(n, temporary); break;
        case 2: addBooster(user, kColour, n, temporary); break;
        case 4: addBooster(user, kHammer, n, temporary); break;
        case 5: user->addEnergy(n); break;
        case 7: addBooster(user, kRefresh, n, temporary); break;
        // Type 13 changes no profile value here; it counts as granted whether or not a level is
        // listening.
        case 13: engine::NotificationCenter::getInstance()->postNotification(kAddStep3); break;
        case 14: addBooster(user, kFiveMoves, 1, temporary); break;
        case 108:
            addBooster(user, kHammer, 1, temporary);
            addBooster(user, kBomb, 1, temporary);
            user->addCoins(70, temporary);
            break;
        case 109:
            addBooster(user, kColour, 1, temporary);
            user->setOneDayFullEnergy(true);
            user->addCoins(100, temporary);
            break;
        case 110:
            user->setOneDayFullEnergy(true);
            addBooster(user, kBomb, 2, temporary);
            addBooster(user, kRefresh, 2, temporary);
            user->addCoins(100, temporary);
            break;
        default: granted = false; break;
    }
    // Types 6, 8 to 11 and 111 return false without a warning, as known types that give nothing;
    // 15 to 107, for example, are logged.
    if (type < 0 || (type > 14 && (type < 108 || type > 111))) {
        engine::logWarn("meta", "reward type %d is not a reward the game knows; nothing granted", type);
    }
    user->saveUserInfo();
    return granted;
}
