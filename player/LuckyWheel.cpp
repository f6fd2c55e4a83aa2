/*
 * Counts the wheel's daily spins and books each spin together with its prize. spin checks the
 * spins left, draws a cell, and then records the spin either directly, for the video cell, or
 * through a callback handed to the reward grant.
 */
#include "player/LuckyWheel.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "player/CUserInfo.h"

namespace {
engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
}  // namespace

int LuckyWheel::spinsLeft(const CalendarDay& day) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Refreshed before reading, or a new day would still see yesterday's count.
    user->refreshDailyVideoCounts(day);
    return user->getVideoPlayCount() > 0 ? user->getVideoPlayCount() : 0;
}

int LuckyWheel::spinsMadeOn(const CalendarDay& day) {
    if (store()->getStringForKey(kLastSpinKey, "") != day.date) return 0;
    return store()->getIntegerForKey(kPlayCountKey, 0);
}

LuckyWheel::Spin LuckyWheel::spin(const LotteryConfig& table, const CalendarDay& day) {
    Spin out;
    if (spinsLeft(day) <= 0) {
        return out;
    }
    const int cell = table.draw();
    if (cell < 0) {
        return out;  // the table was refused and logged
    }
    out.started = true;
    out.cell = cell;
    out.type = LotteryConfig::rewardTypeOf(cell);
    out.amount = table.amountOf(cell);
    // Read before `record` stores today's date; afterwards an earlier day's count would pass for
    // today's.
    const int made = spinsMadeOn(day);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    auto record = [&] {
        store()->setStringForKey(kLastSpinKey, day.date);
        store()->setIntegerForKey(kPlayCountKey, made + 1);
        user->setVideoPlayCount(user->getVideoPlayCount() - 1);
    };
    if (out.type < 0) {
        // The video cell: the spin is taken, the gems wait for the video.
        record();
        user->saveUserInfo();
    } else {
        out.grant = grantRewardRecorded(out.type, out.amount, false, record);
        // The grant's own amount replaces the one from the table.
        out.amount = out.grant.amount;
    }
    return out;
}
