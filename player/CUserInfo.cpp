/*
 * Holds the player's profile as one lazily created object and keeps it in step with a JSON record
 * in the store. Creation seeds new-profile values, then init lays the record over them, refreshes
 * the daily counters, makes up for the time since the last save and starts a network time check on
 * a worker. Changes are made in memory first; saveUserInfo rebuilds the whole record and flushes
 * it, and listeners are told through notifications that carry no value. Fields are meant to change
 * on the main thread, which is why the worker's answer is posted back there. The temporary rewards
 * are never part of the record.
 */
#include "player/CUserInfo.h"

#include <algorithm>
#include <memory>
#include <thread>

#include <json/json.h>

#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "kerapo/Thread.h"
#include "kerapo/UserDefault.h"
#include "kerapo/utils.h"
#include "player/CalendarDay.h"
#include "player/GC_Tool.h"
#include "player/ScrambledRecord.h"

namespace {

// The static is built on the first call, so it does not depend on the start-up order of other
// files. The slot owns the profile: resetting it destroys the object, and pointers handed out
// earlier by sharedUserInfo dangle from then on.
std::unique_ptr<CUserInfo>& instanceSlot() {
    static std::unique_ptr<CUserInfo> slot;
    return slot;
}

// ---- Reading members with their missing-key defaults ----
// A member of the wrong kind reads as missing (and is logged) instead of stopping the load.

bool present(const Json::Value& record, const char* key) { return record.isObject() && record.isMember(key); }

// A negative number or one too large for unsigned is not convertible, so it gives `missing` as a
// text would. A JSON null is convertible and reads as 0, not as `missing`.
unsigned readUInt(const Json::Value& record, const char* key, unsigned missing) {
    if (!present(record, key)) {
        return missing;
    }
    const Json::Value& v = record[key];
    if (!v.isConvertibleTo(Json::uintValue)) {
        engine::logWarn("player", "profile member %s does not read as a count; taking %u", key, missing);
        return missing;
    }
    return v.asUInt();
}

// Takes negative numbers as stored, unlike readUInt; only values outside the range of int, or of
// another kind, fall back to `missing`.
int readInt(const Json::Value& record, const char* key, int missing) {
    if (!present(record, key)) {
        return missing;
    }
    const Json::Value& v = record[key];
    if (!v.isConvertibleTo(Json::intValue)) {
        engine::logWarn("player", "profile member %s does not read as an integer; taking %d", key, missing);
        return missing;
    }
    return v.asInt();
}

// Numbers convert as well: 0 reads as false and 1 as true. A text such as "true" does not convert
// and gives the default.
bool readBool(const Json::Value& record, const char* key, bool missing) {
    if (!present(record, key)) {
        return missing;
    }
    const Json::Value& v = record[key];
    if (!v.isConvertibleTo(Json::booleanValue)) {
        engine::logWarn("player", "profile member %s does not read as a flag; taking the default", key);
        return missing;
    }
    return v.asBool();
}

// Numbers and flags convert to their text form, so a time stored as a number still loads. Arrays
// and objects do not convert; testing first matters because asString throws on them.
std::string readText(const Json::Value& record, const char* key) {
    if (!present(record, key)) {
        return {};
    }
    const Json::Value& v = record[key];
    if (!v.isConvertibleTo(Json::stringValue)) {
        engine::logWarn("player", "profile member %s does not read as text; taking an empty text", key);
        return {};
    }
    return v.asString();
}

// An integer field that is read through the unsigned conversion.
int readCount(const Json::Value& record, const char* key, int missing) {
    // A stored negative number fails the unsigned conversion, so it gives `missing`: -1 under
    // "videoPlayCount" loads as 20.
    return static_cast<int>(readUInt(record, key, static_cast<unsigned>(missing)));
}

// The tag goes behind the name: "LastLoginRewardDate" becomes "LastLoginRewardDateTY_2". These
// keys live in the plain store, apart from the scrambled record.
std::string plainKey(const char* name) { return std::string(name) + CUserInfo::getKEYUSERINFO(); }

}  // namespace

// ---- Life of the instance -------------------------------------------------------------------

CUserInfo* CUserInfo::sharedUserInfo() {
    auto& slot = instanceSlot();
    if (!slot) {
        // The constructor is private, so std::make_unique cannot be used here. The slot is filled
        // before the setters below post their notifications: a listener that asks for the profile
        // gets this instance instead of starting a second creation.
        slot.reset(new CUserInfo());
        slot->setEnergys(5);
        for (int i = 0; i < 4; ++i) {
            slot->setToolNum(1, i);
        }
        // Must come after the seeding, so that stored values win. The seeded values survive only
        // when there is no record at all.
        slot->init();
    }
    return slot.get();
}

void CUserInfo::resetUserInfo() { instanceSlot().reset(); }

void CUserInfo::post(const char* name) {
    engine::NotificationCenter::getInstance()->postNotification(name, nullptr);
}

void CUserInfo::init() {
    // This one clock reading also serves as "now" for the catch-up below, so both agree on the
    // moment of loading.
    loadMillis_ = GC_Tool::sharedTool()->millisecondNow();

    Json::Value record;
    const ScrambledRecord::ReadResult result =
        ScrambledRecord::read(getKEYUSERINFO(), record, Json::objectValue, "use key %s");
    // Without a record the members keep what they held before the call, which is why reload first
    // puts back the new-profile values.
    if (result == ScrambledRecord::ReadResult::Absent) {
        initCopyInfo();
        return;
    }
    // A broken record reads as an object without members: every field takes its missing-key
    // value (its bytes were kept aside by the reader).
    if (result == ScrambledRecord::ReadResult::Broken) {
        record = Json::Value(Json::objectValue);
    }

    // From here on every field is overwritten, and the missing-key values are not always the
    // new-profile ones: a missing "energys" gives 0 where a new profile has 5, and a missing
    // "allFullEnergy" gives false where a new profile has true.
    maxEnergys_ = readUInt(record, "maxEnergys", 5);
    energys_ = readUInt(record, "energys", 0);
    allFullEnergy_ = readBool(record, "allFullEnergy", false);
    coins_ = readUInt(record, "coins", 0);
    highscore_ = readUInt(record, "highscore", 0);
    wins_ = readUInt(record, "wins", 0);
    plays_ = readUInt(record, "plays", 0);
    stars_ = readUInt(record, "stars", 0);
    unlocks_ = readUInt(record, "unlocks", 1);
    username_ = readText(record, "username");
    nickname_ = readText(record, "nickname");
    rankname_ = readText(record, "rankname");
    energySeconds_ = readUInt(record, "energySeconds", kEnergyInterval);
    endMills_ = readText(record, "endMills");
    freegetSegment_ = readText(record, "freegetSegment");
    videoPlayCount_ = readCount(record, "videoPlayCount", kDailyVideoCount);
    videoPlayFreeCount_ = readCount(record, "videoPlayFreeCount", kDailyVideoCount);
    oneDayFullEnergy_ = readBool(record, "oneDayFullEnergy", false);
    secondFullEnergyLeft_ = readCount(record, "SecondFullEnergyLeft", 0);
    secondTaskGift_ = readCount(record, "SecondTaskGift", 0);

    // Has to follow the reading of the two video counters, or the stored counts would overwrite
    // the fresh ones.
    refreshDailyVideoCounts(CalendarDay::today());

    contiousLoginDay_ = readUInt(record, "contiousLoginDay", 0);
    musicEnable_ = readBool(record, "musicEnable", true);

    // Needs the energy, its maximum, its countdown, the save time and both other countdowns, so it
    // runs after all of them are read.
    _catchUpClocks(loadMillis_);

    for (int i = 0; i < kToolCount; ++i) {
        const std::string key = "tool_" + std::to_string(i);
        tools_[i] = readUInt(record, key.c_str(), 0);
    }
    copyDlicPlayCount_ = readCount(record, "CopyDlicPlayCount", 3);
    copyDlicPassed_ = readBool(record, "CopyDlicPassed", false);
    // Read as a signed value, so a negative share count is kept as stored.
    copyDlicShareCount_ = readInt(record, "CopyDlicShareCount", 1);
    // The record does not hold the challenge's current level; each load starts it at 1.
    copyDlicCurLever_ = 1;

    initCopyInfo();
}

void CUserInfo::reload() {
    // A plain local object: its init is not run, so it reads no record and starts no check.
    // Copying the class is deleted, hence the field-by-field transfer; a new field needs a line
    // here too, or it keeps its old value when the record is absent.
    CUserInfo fresh;  // the new-profile values
    maxEnergys_ = fresh.maxEnergys_;
    allFullEnergy_ = fresh.allFullEnergy_;
    energys_ = fresh.energys_;
    coins_ = fresh.coins_;
    highscore_ = fresh.highscore_;
    wins_ = fresh.wins_;
    plays_ = fresh.plays_;
    stars_ = fresh.stars_;
    unlocks_ = fresh.unlocks_;
    energySeconds_ = fresh.energySeconds_;
    endMills_ = fresh.endMills_;
    freegetSegment_ = fresh.freegetSegment_;
    musicEnable_ = fresh.musicEnable_;
    videoPlayCount_ = fresh.videoPlayCount_;
    videoPlayFreeCount_ = fresh.videoPlayFreeCount_;
    oneDayFullEnergy_ = fresh.oneDayFullEnergy_;
    secondFullEnergyLeft_ = fresh.secondFullEnergyLeft_;
    secondTaskGift_ = fresh.secondTaskGift_;
    copyDlicPlayCount_ = fresh.copyDlicPlayCount_;
    copyDlicPassed_ = fresh.copyDlicPassed_;
    copyDlicShareCount_ = fresh.copyDlicShareCount_;
    tools_ = fresh.tools_;
    username_ = fresh.username_;
    nickname_ = fresh.nickname_;
    rankname_ = fresh.rankname_;
    contiousLoginDay_ = fresh.contiousLoginDay_;
    tempCoins_ = fresh.tempCoins_;
    tempTools_ = fresh.tempTools_;
    isUnlockNewLever_ = fresh.isUnlockNewLever_;
    copyDlicCurLever_ = fresh.copyDlicCurLever_;
    init();
    // Posted last, so that listeners read the loaded values and not the interim ones.
    post(MSG_CHANGE_COIN);
    post(MSG_CHANGE_ENERGY);
    post(MSG_CHANGE_TOOL);
}

bool CUserInfo::saveUserInfo() {
    // Staging changes the store in memory; only the flush reaches the disk. After a failed flush
    // the profile keeps its values, so a later call can try again.
    stageUserInfo();
    if (!kerapo::UserDefault::getInstance()->flush()) {
        engine::logError("player", "record %s could not be written to the disk", getKEYUSERINFO().c_str());
        return false;
    }
    return true;
}

void CUserInfo::stageUserInfo() {
    // Every staging stamps the present time, because the next load counts the time away from this
    // moment.
    endMills_ = GC_Tool::longToString(GC_Tool::sharedTool()->millisecondNow());

    // Built from nothing each time, so members under names not listed here are dropped. The names
    // must match those init reads, down to the capital letters of some of them.
    Json::Value record(Json::objectValue);
    record["maxEnergys"] = Json::UInt(maxEnergys_);
    record["allFullEnergy"] = allFullEnergy_;
    record["energys"] = Json::UInt(energys_);
    record["coins"] = Json::UInt(coins_);
    record["highscore"] = Json::UInt(highscore_);
    record["wins"] = Json::UInt(wins_);
    record["plays"] = Json::UInt(plays_);
    record["stars"] = Json::UInt(stars_);
    record["unlocks"] = Json::UInt(unlocks_);
    record["energySeconds"] = Json::UInt(energySeconds_);
    record["endMills"] = endMills_;
    record["freegetSegment"] = freegetSegment_;
    record["musicEnable"] = musicEnable_;
    record["videoPlayCount"] = Json::Int(videoPlayCount_);
    record["videoPlayFreeCount"] = Json::Int(videoPlayFreeCount_);
    record["oneDayFullEnergy"] = oneDayFullEnergy_;
    record["SecondFullEnergyLeft"] = Json::Int(secondFullEnergyLeft_);
    record["SecondTaskGift"] = Json::Int(secondTaskGift_);
    record["CopyDlicPlayCount"] = Json::Int(copyDlicPlayCount_);
    record["CopyDlicPassed"] = copyDlicPassed_;
    record["CopyDlicShareCount"] = Json::Int(copyDlicShareCount_);
    for (int i = 0; i < kToolCount; ++i) {
        record["tool_" + std::to_string(i)] = Json::UInt(tools_[i]);
    }
    record["username"] = username_;
    record["nickname"] = nickname_;
    record["rankname"] = rankname_;
    record["contiousLoginDay"] = Json::UInt(contiousLoginDay_);

    ScrambledRecord::stage(getKEYUSERINFO(), record);
}

// ---- Gems -----------------------------------------------------------------------------------

void CUserInfo::setCoins(unsigned n) {
    // An unchanged count costs no disk write and sends no notification.
    if (n == coins_) {
        return;
    }
    coins_ = n;
    saveUserInfo();
    post(MSG_CHANGE_COIN);
}

void CUserInfo::addCoins(int delta, bool temporary) {
    // Summed in 64 bits, since an unsigned sum would wrap: 30 gems and a delta of -50 give -20,
    // which becomes 0.
    const int64_t target = std::max<int64_t>(0, static_cast<int64_t>(coins_) + delta);
    setCoins(static_cast<unsigned>(target));
    if (temporary) {
        if (delta > 0) {
            tempCoins_ = static_cast<unsigned>(delta);
        } else {
            // Negated in 64 bits because the smallest int has no positive counterpart in int.
            tempCoins_ += static_cast<unsigned>(-static_cast<int64_t>(delta));
        }
    }
}

// ---- Energy ---------------------------------------------------------------------------------

void CUserInfo::setEnergys(unsigned n) {
    // Not limited to the maximum: a full-energy day stores 10 while the default maximum is 5. The
    // next load's catch-up brings it down.
    energys_ = n;
    post(MSG_CHANGE_ENERGY);
}

void CUserInfo::addEnergy(int delta) {
    // During a full-energy day gains are ignored as well as losses. The unlimited-energy flag
    // below blocks losses only.
    if (getOneDayFullEnergy()) {
        return;
    }
    if (delta < 0 && allFullEnergy_) {
        return;
    }
    energys_ = static_cast<unsigned>(std::max<int64_t>(0, static_cast<int64_t>(energys_) + delta));
    post(MSG_CHANGE_ENERGY);
}

bool CUserInfo::getOneDayFullEnergy() {
    // The countdown alone decides the answer; the flag is written here, not consulted.
    if (secondFullEnergyLeft_ < 1) {
        return false;
    }
    oneDayFullEnergy_ = true;
    return true;
}

void CUserInfo::setOneDayFullEnergy(bool on) {
    if (on) {
        setEnergys(kFullEnergyDayEnergy);
        secondFullEnergyLeft_ = kFullEnergyDaySeconds;
        // Set before the save, so that the record holds the flag together with its countdown.
        oneDayFullEnergy_ = on;
        saveUserInfo();
    }
    oneDayFullEnergy_ = on;
}

void CUserInfo::_catchUpClocks(int64_t nowMillis) {
    const int64_t end = GC_Tool::stringToLong(endMills_);
    // No usable save time, as in a new profile: everything stays as it is, and not even the limit
    // to the maximum is applied.
    if (endMills_.empty() || end == 0) {
        return;
    }
    // A save stamped after now (the clock was set back) or a time no clock gives: no time has
    // passed. Nothing is made up, and nothing is taken: the energy, its countdown and the two
    // other countdowns stay as saved (the energy is still brought down to the maximum).
    int64_t elapsed = 0;
    if (end < 0 || __builtin_sub_overflow(nowMillis, end, &elapsed) || elapsed < 0) {
        engine::logWarn("player", "the profile was saved at %s, after now (%lld): the clocks are not caught up",
                        endMills_.c_str(), static_cast<long long>(nowMillis));
        // After an overflow the builtin leaves a wrapped value in `elapsed`, so it must be cleared
        // before use.
        elapsed = 0;
    }
    const int64_t h = elapsed / 1000;
    const int64_t interval = kEnergyInterval;
    // What remains of the countdown after the part of `h` beyond whole intervals. With 600 seconds
    // left and 4000 gone, 4000 % 1800 is 400, so 200 remain and the energy grows by 4000 / 1800 =
    // 2. With 300 left the result is -100: the running countdown has ended too, which adds one
    // more, 3 in all, and the countdown becomes 0.
    const int64_t r = static_cast<int64_t>(energySeconds_) - h % interval;
    int64_t countdown = 0;
    int64_t energy = energys_;
    if (r > 0) {
        countdown = r;
        energy += h / interval;
    } else {
        countdown = 0;
        energy += h / interval + 1;
    }
    // Limited while still in 64 bits, so a very long absence cannot wrap the count when it is
    // narrowed to unsigned.
    energy = std::min<int64_t>(energy, maxEnergys_);
    energy = std::max<int64_t>(energy, 0);
    energys_ = static_cast<unsigned>(energy);
    // A stored countdown longer than one interval is cut to 1800.
    energySeconds_ = static_cast<unsigned>(std::min<int64_t>(interval, countdown));
    if (h > 0) {
        if (secondTaskGift_ > 0) {
            // The difference is taken in 64 bits because `h` may exceed int; the result lies
            // between 0 and the old value, so the cast back loses nothing.
            secondTaskGift_ = static_cast<int>(std::max<int64_t>(0, secondTaskGift_ - h));
        }
        if (secondFullEnergyLeft_ > 0) {
            secondFullEnergyLeft_ = static_cast<int>(std::max<int64_t>(0, secondFullEnergyLeft_ - h));
        }
    }
}

// ---- Boosters -------------------------------------------------------------------------------

unsigned CUserInfo::getToolNum(int index) const {
    // Checked before the array access: an index outside 0..4 reads as 0 boosters instead of
    // touching memory beyond the array.
    if (index < 0 || index >= kToolCount) {
        return 0;
    }
    return tools_[index];
}

int CUserInfo::getTempToolNum(int index) const {
    if (index < 0 || index >= kToolCount) {
        return 0;
    }
    return tempTools_[index];
}

void CUserInfo::setToolNum(int count, int index) {
    if (index < 0 || index >= kToolCount) {
        return;
    }
    // A negative count is stored as 0; the cast alone would turn -1 into a huge number.
    tools_[index] = static_cast<unsigned>(std::max(0, count));
    post(MSG_CHANGE_TOOL);
}

void CUserInfo::addToolNum(int count, int index, bool temporary) {
    if (index < 0 || index >= kToolCount) {
        return;
    }
    tools_[index] = static_cast<unsigned>(std::max<int64_t>(0, static_cast<int64_t>(tools_[index]) + count));
    post(MSG_CHANGE_TOOL);
    // Permanent grants leave the temporary count alone. Using owned boosters can take it below 0,
    // which removeTempReward ignores. Example: 2 granted for the level and 1 used with `temporary`
    // false leave 1 to take back.
    if (temporary) {
        tempTools_[index] += count;
    }
    if (count < 0) {
        // A booster used during a level is no longer taken back.
        tempTools_[index] += count;
    }
}

void CUserInfo::resetTempReward() {
    tempCoins_ = 0;
    tempTools_.fill(0);
}

void CUserInfo::removeTempReward() {
    if (tempCoins_ != 0) {
        // Goes through addCoins, so it saves and posts. If fewer gems are left than were granted,
        // the count stops at 0.
        addCoins(-static_cast<int>(tempCoins_), false);
        tempCoins_ = 0;
    }
    for (int i = 0; i < kToolCount; ++i) {
        if (tempTools_[i] > 0) {
            // Written to memory only; the caller has to save for the reduced booster counts to
            // last.
            tools_[i] = static_cast<unsigned>(std::max<int64_t>(0, static_cast<int64_t>(tools_[i]) - tempTools_[i]));
            post(MSG_CHANGE_TOOL);
            tempTools_[i] = 0;
        }
    }
}

// ---- Timed gift and sign-in -----------------------------------------------------------------

void CUserInfo::setTaskNoviceGift(bool on) {
    // Switching the gift on while it still runs starts the full 129600 seconds again.
    secondTaskGift_ = on ? kTaskGiftSeconds : 0;
    saveUserInfo();
}

bool CUserInfo::getLogined() const {
    // A claim dated after today (the clock was moved back) counts as today's.
    const std::string last = engine::UserDefault::getInstance()->getStringForKey(plainKey("LastLoginRewardDate"), "");
    return !CalendarDay::today().isAfter(last);
}

bool CUserInfo::refreshDailyVideoCounts(const CalendarDay& today) {
    // The two daily video counters start again on a day after the wheel's last spin; a clock
    // moved back before that spin gives nothing new.
    const std::string lastSpin = engine::UserDefault::getInstance()->getStringForKey(plainKey("RotaryLastPlayTime"), "");
    if (!today.isAfter(lastSpin)) {
        return false;
    }
    videoPlayCount_ = kDailyVideoCount;
    videoPlayFreeCount_ = kDailyVideoCount;
    return true;
}

// ---- Generic string-map records -------------------------------------------------------------

bool CUserInfo::saveData(const std::map<std::string, std::string>& values, const std::string& name) {
    // The record is replaced, not merged: an entry absent from `values` is gone after the write.
    Json::Value record(Json::objectValue);
    for (const auto& [key, value] : values) {
        record[key] = value;
    }
    return ScrambledRecord::write(getKEYUSERINFO() + name, record);
}

bool CUserInfo::readData(std::map<std::string, std::string>& values, const std::string& name) {
    Json::Value record;
    // The log names the record ("use key TaskNovice"), not its full key.
    const ScrambledRecord::ReadResult result =
        ScrambledRecord::read(getKEYUSERINFO() + name, record, Json::objectValue, "use key %s", name.c_str());
    if (result == ScrambledRecord::ReadResult::Absent) {
        return false;
    }
    // A broken record (kept aside by the reader) has no members: every value keeps the map's.
    for (auto& [key, value] : values) {
        // Only keys already in the map are looked up, so the caller fills it with the wanted names
        // and defaults first. An array or object under a key leaves the default in place.
        if (record.isMember(key) && record[key].isConvertibleTo(Json::stringValue)) {
            value = record[key].asString();
        }
    }
    return true;
}

// ---- Challenge daily check ------------------------------------------------------------------

void CUserInfo::initCopyInfo() {
    std::weak_ptr<char> alive = alive_;
    copyInfoCheck_.stop();  // a load again: the earlier check's answer no longer matters
    // The worker reads and writes no profile field; it only waits for the time, up to 10 seconds.
    copyInfoCheck_.start([this, alive](kerapo::Worker&) {
        int64_t netMillis = 0;
        if (!kerapo::utils::getNetTime(netMillis, kCopyInfoTimeoutSeconds)) {
            return;
        }
        // The profile may be dropped between this post and its run, so the weak pointer is tested
        // inside the posted task, before `this` is used.
        kerapo::Thread::postToAppMainThread([this, alive, netMillis] {
            if (!alive.expired()) _applyCopyDailyReset(netMillis);
        });
    });
}

void CUserInfo::waitCopyInfoCheckForTests() { copyInfoCheck_.join(); }

void CUserInfo::_applyCopyDailyReset(int64_t netMillis) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string key = plainKey("LastCopyDlicResetSecTime");
    // "0" stands for a check that never took place, and the first-check case below relies on it.
    const std::string stored = store->getStringForKey(key, "0");
    const std::string todayMark = GC_Tool::millisecondToData(netMillis) + "0400";
    const std::string current = GC_Tool::millisecondToDataMinute(netMillis);
    // The first test stops a second reset on the same date, the second one a network time that is
    // not past the stored mark. Texts compare character by character, so this follows time only
    // while both helpers write fixed-width texts with the largest unit first.
    if (todayMark == stored || !(current > stored)) {
        return;
    }
    // Stored before the first-check exit below, so a finished challenge that is kept now is reset
    // on a later date.
    store->setStringForKey(key, todayMark);
    store->flush();
    if (stored == "0" && copyDlicPassed_) {
        return;
    }
    // Changed in memory only: plays, finished flag and shares reach the record with the next save.
    copyDlicPlayCount_ = 3;
    copyDlicPassed_ = false;
    copyDlicCurLever_ = 1;
    copyDlicShareCount_ = 1;
}
