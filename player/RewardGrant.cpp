#include "player/RewardGrant.h"

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "player/CUserInfo.h"

namespace {

constexpr int kBomb = 3, kColourChanger = 2, kHammer = 1, kRefresh = 0, kAddFive = 4;

void addTool(RewardGrant& out, int index, int count, bool temporary) {
    CUserInfo::sharedUserInfo()->addToolNum(count, index, temporary);
    out.tools[static_cast<size_t>(index)] += count;
}

void addGems(RewardGrant& out, int count, bool temporary) {
    CUserInfo::sharedUserInfo()->addCoins(count, temporary);
    out.coins += count;
}

// What setOneDayFullEnergy(true) does, without its save: the grant saves once, at its end.
void startFullEnergyDay(RewardGrant& out) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setEnergys(CUserInfo::kFullEnergyDayEnergy);
    user->setSecondFullEnergyLeft(CUserInfo::kFullEnergyDaySeconds);
    user->getOneDayFullEnergy();  // raises the day's flag now that its seconds run
    out.fullEnergyDay = true;
}

}  // namespace

int rewardDefaultAmount(int type) {
    switch (type) {
        case 0: case 2: case 4: case 5: case 7: case 14: return 1;
        case 1: case 3: return 10;
        case 12: return 50;
        default: return 0;
    }
}

int rewardPictureIndex(int type) {
    if (type == 3 || type == 12) return 1;
    if (type >= 108) return 108;
    return type;
}

int rewardToolIndex(int type) {
    switch (type) {
        case 0: return kBomb;
        case 2: return kColourChanger;
        case 4: return kHammer;
        case 7: return kRefresh;
        case 14: return kAddFive;
        default: return -1;
    }
}

RewardGrant grantReward(int type, int amount, bool temporary) {
    RewardGrant out;
    out.type = type;
    out.amount = amount < 0 ? rewardDefaultAmount(type) : amount;
    if (type == 12) out.amount = 50;
    if (type == 111) return out;  // a message picture only
    CUserInfo* user = CUserInfo::sharedUserInfo();
    switch (type) {
        case 0: case 2: case 4: case 7: case 14:
            addTool(out, rewardToolIndex(type), out.amount, temporary);
            break;
        case 1: case 3: case 12:
            addGems(out, out.amount, temporary);
            break;
        case 5:
            user->addEnergy(out.amount);
            out.energy = out.amount;
            break;
        case 13:
            engine::NotificationCenter::getInstance()->postNotification(kRewardAddStep3);
            out.extraMoves = true;
            break;
        // In the packs the gems come last: adding gems saves the profile, and by then every
        // other part of the pack is in it, so the whole pack reaches the disk in one write.
        case 108:
            addTool(out, kHammer, 1, temporary);
            addTool(out, kBomb, 1, temporary);
            addGems(out, 70, temporary);
            break;
        case 109:
            addTool(out, kColourChanger, 1, temporary);
            startFullEnergyDay(out);
            addGems(out, 100, temporary);
            break;
        case 110:
            startFullEnergyDay(out);
            addTool(out, kBomb, 2, temporary);
            addTool(out, kRefresh, 2, temporary);
            addGems(out, 100, temporary);
            break;
        case 6: case 8: case 9: case 10: case 11:
            break;
        default:
            engine::logWarn("RewardGrant", "reward type %d is not one the game knows; nothing is granted", type);
            out.known = false;
            return out;
    }
    user->saveUserInfo();
    return out;
}

RewardGrant grantRewardRecorded(int type, int amount, bool temporary, const std::function<void()>& record) {
    // The claim goes into the store first, so the grant's save carries it to the disk.
    if (record) record();
    RewardGrant out = grantReward(type, amount, temporary);
    if (type == 111 || !out.known) {
        // Nothing was granted, so nothing was saved: the claim still has to reach the disk.
        engine::UserDefault::getInstance()->flush();
    }
    return out;
}
