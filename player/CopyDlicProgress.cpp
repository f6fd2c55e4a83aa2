/*
 * Moves the day's challenge run in the shared profile: a start takes its price, a win advances the
 * level or finishes the day, and a loss returns to level 1. Nothing is kept here between calls.
 */
#include "player/CopyDlicProgress.h"

#include "engine/Log.h"
#include "player/CUserInfo.h"

bool CopyDlicProgress::startWithPlay() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (user->getCopyDlicPassed() || user->getCopyDlicPlayCount() <= 0) {
        return false;
    }
    user->setCopyDlicPlayCount(user->getCopyDlicPlayCount() - 1);
    user->saveUserInfo();
    return true;
}

bool CopyDlicProgress::startWithGems() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // The price is cast because it is compared with an unsigned coin count; 29 coins are refused,
    // 30 pass.
    if (user->getCopyDlicPassed() || user->getCoins() < static_cast<unsigned>(kGemPrice)) {
        return false;
    }
    user->addCoins(-kGemPrice, false);  // saves
    return true;
}

CopyDlicProgress::Won CopyDlicProgress::levelWon(int level, int levelCount) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    Won out;
    out.next = level + 1;
    if (level < levelCount) {
        user->setCopyDlicCurLever(out.next);
        user->saveUserInfo();
        return out;
    }
    // Set before the finished test, so a repeated win moves the level too: winning level 10 of 10
    // leaves 11.
    user->setCopyDlicCurLever(out.next);
    if (user->getCopyDlicPassed()) {
        engine::logWarn("challenge", "level %d won again after today's challenge was finished; no second reward", level);
        user->saveUserInfo();
        return out;
    }
    out.finished = true;
    out.grant = grantRewardRecorded(kFinishReward, -1, false, [user] { user->setCopyDlicPassed(true); });
    return out;
}

void CopyDlicProgress::levelLost() {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCopyDlicCurLever(1);
    user->saveUserInfo();
}
