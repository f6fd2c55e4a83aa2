/*
 * Runs the sign-in cycle on values in the settings store, for a day passed in by the caller. claim
 * tests the date, lets refresh restart a full or stale cycle, and then picks the reward from the
 * resulting count. The store holds all the state, so a view and a later claim work from the same
 * values.
 */
#include "player/DailySignIn.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

std::string lastClaimDate() { return store()->getStringForKey(DailySignIn::kLastDateKey, ""); }

}  // namespace

SignInReward DailySignIn::rewardOfDay(int day) {
    switch (day) {
        case 1: return {1, 20};    // gems
        case 2: return {4, 1};     // a hammer
        case 3: return {1, 50};    // gems
        case 4: return {7, 1};     // a board refresh
        case 5: return {0, 1};     // a bomb
        case 6: return {2, 1};     // a colour changer
        case 7: return {108, 1};   // a hammer, a bomb and 70 gems
        default:
            engine::logWarn("signin", "no sign-in reward for day %d", day);
            return {6, 0};
    }
}

bool DailySignIn::isClaimed(const CalendarDay& day) { return !day.isAfter(lastClaimDate()); }

SignInView DailySignIn::refresh(const CalendarDay& day) {
    SignInView view;
    int count = store()->getIntegerForKey(kCountKey, 0);
    if (count < 0) count = 0;
    view.claimedToday = isClaimed(day);
    if (!view.claimedToday) {
        // With the first claim on day 100, day 106 is still in the cycle (6 > 6 fails) and day 107
        // restarts it.
        const int64_t first = store()->getIntegerForKey(kFirstDayKey, 0);
        // A full cycle, or one whose first claim lies more than six days back, starts again.
        if (count >= kCycleDays || day.dayNumber - first > kCycleDays - 1) {
            count = 0;
            store()->setIntegerForKey(kCountKey, 0);
        }
    } else if (count > kCycleDays) {
        count = kCycleDays;
    }
    view.count = count;
    // With a count of 3, the cell is 3 once today is claimed and 4 before that.
    view.todayCell = view.claimedToday ? count : count + 1;
    if (view.todayCell < 1) view.todayCell = 1;
    return view;
}

DailySignIn::Claim DailySignIn::claim(const CalendarDay& day) {
    Claim out;
    if (isClaimed(day)) {
        return out;
    }
    // refresh must run before the reward is chosen: it turns a full count of 7 into 0, so this
    // claim is day 1 and not day 8, which has no reward.
    const int count = refresh(day).count;
    out.day = count + 1;
    out.reward = rewardOfDay(out.day);
    out.grant = grantRewardRecorded(out.reward.type, out.reward.amount, false, [&] {
        store()->setStringForKey(kLastDateKey, day.date);
        store()->setIntegerForKey(kCountKey, out.day);
        // Only a cycle's first claim sets the first day; moving it with each claim would keep the
        // cycle from going stale on time.
        if (count == 0) {
            store()->setIntegerForKey(kFirstDayKey, static_cast<int>(day.dayNumber));
        }
    });
    out.granted = true;
    return out;
}
