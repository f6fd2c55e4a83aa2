/*
 * Moves the player's progress between the settings store and a checked JSON text, with a
 * ProgressSnapshot as the middle form in both directions. Export reads the store into a snapshot,
 * writes it as text and reads that text back as a test before the file is made. Import reads and
 * checks the file, keeps the progress it is about to replace in a backup, turns the snapshot into
 * a map of store keys and puts that map in the store with a single flush. An empty optional in the
 * map means the key is to be deleted, which lets one type describe the new state and the state to
 * go back to. Import changes the store alone, so the player objects in memory follow only once
 * reloadPlayer runs.
 */
#include "player/ProgressTransfer.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include <json/json.h>

#include "engine/DataFolderLock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "kerapo/XORCrypto.h"
#include "kerapo/utils.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"
#include "player/ConfigManage.h"
#include "player/GC_Tool.h"
#include "player/PlayerSave.h"
#include "player/ProgressFile.h"
#include "player/ScrambleKeys.h"
#include "player/ScrambledRecord.h"

namespace ProgressTransfer {
namespace {

using Kind = ProgressFieldKind;
// What the store should hold under a key afterwards; nullopt: nothing.
using StoreEntries = std::map<std::string, std::optional<std::string>>;

constexpr const char* kTag = "player";
// The level number follows the prefix, as in "ALREAY_GET_UNLOCK_REWARD_12". The spelling is part
// of the stored keys: changing it would leave marks already in the store unrecognised.
constexpr const char* kUnlockRewardPrefix = "ALREAY_GET_UNLOCK_REWARD_";
constexpr const char* kFileName = "tivra-progress.json";

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
// The same string is the key of the profile record and the ending of the daily values' keys, so a
// change to it moves both.
std::string tag() {
    return CUserInfo::getKEYUSERINFO();
}
std::string profileKey() {
    return CUserInfo::getKEYUSERINFO();
}
std::string levelListKey() {
    return CUserInfo::getKEYLEVERLIST();
}
std::string tasksKey() {
    return CUserInfo::getKEYUSERINFO() + ConfigTaskNovice::kRecordName;
}

// "/a/b.json" gives "/a", "/b.json" gives "/", and a bare "b.json" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// Succeeds only when the number takes up the whole text: "12" passes, while "", "12x", "+12", "
// 12" and a value too large for T fail. After a failure `out` may already hold the leading digits,
// so use it only on true.
template <typename T>
bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// An empty text passes, because a Digits field may be empty. The limit is 32 characters.
bool allDigits(const std::string& text) {
    if (text.size() > 32) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "2026-12-23T16:41:45Z" of the wall clock.
std::string nowText(const char* format) {
    const time_t seconds = static_cast<time_t>(kerapo::utils::wallClockMillis() / 1000);
    std::tm utc{};
    // The conversion is to UTC, which the "Z" in the exported time promises; backup names use the
    // same clock.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// ---- The progress as the store holds it ------------------------------------------------------

// The profile of a player with no record yet (`fresh`), or the values the game takes for
// members a record lacks.
std::map<std::string, ProgressValue> profileDefaults(bool fresh) {
    std::map<std::string, ProgressValue> values;
    // Every field first gets a zero value in the variant alternative that its kind calls for.
    // Later code uses at() and std::get on these values, and both throw on an absent field or
    // another alternative.
    for (const ProgressField& f : ProgressFile::profileFields()) {
        if (f.kind == Kind::Count || f.kind == Kind::Integer)
            values[f.key] = int64_t(0);
        else if (f.kind == Kind::Flag)
            values[f.key] = false;
        else
            values[f.key] = std::string();
    }
    values["maxEnergys"] = int64_t(5);
    values["unlocks"] = int64_t(1);
    values["energySeconds"] = int64_t(CUserInfo::kEnergyInterval);
    values["musicEnable"] = true;
    values["videoPlayCount"] = int64_t(CUserInfo::kDailyVideoCount);
    values["videoPlayFreeCount"] = int64_t(CUserInfo::kDailyVideoCount);
    values["CopyDlicPlayCount"] = int64_t(3);
    values["CopyDlicShareCount"] = int64_t(1);
    // Only a player with no record at all gets the starting energy and one of each tool. A record
    // that merely lacks "energys" or "tool_0" reads as 0 there.
    if (fresh) {
        values["allFullEnergy"] = true;
        values["energys"] = int64_t(5);
        for (const char* tool : {"tool_0", "tool_1", "tool_2", "tool_3"}) values[tool] = int64_t(1);
    }
    return values;
}

// A member of the profile record read as the game reads it: one of the wrong kind is missing.
ProgressValue profileMember(const Json::Value& record, const ProgressField& f, const ProgressValue& missing) {
    if (!record.isMember(f.key)) return missing;
    const Json::Value& v = record[f.key];
    switch (f.kind) {
        case Kind::Count:
            // jsoncpp converts numbers from 0 to 4294967295 here, but neither a negative number
            // nor a text, so -1 or "40" takes the missing value.
            return v.isConvertibleTo(Json::uintValue) ? ProgressValue(int64_t(v.asUInt())) : missing;
        case Kind::Integer:
            // The lower bound picks the conversion: with a minimum of 0 or more a stored -1 takes
            // the missing value, while a field whose range goes below zero reads it as -1.
            if (f.min >= 0)  // kept signed, read through the unsigned conversion
                return v.isConvertibleTo(Json::uintValue)
                           ? ProgressValue(int64_t(static_cast<int>(v.asUInt())))
                           : missing;
            return v.isConvertibleTo(Json::intValue) ? ProgressValue(int64_t(v.asInt())) : missing;
        case Kind::Flag:
            return v.isConvertibleTo(Json::booleanValue) ? ProgressValue(v.asBool()) : missing;
        case Kind::Text:
        case Kind::Digits:
            // A stored number is taken as its text, 20 becoming "20". An array or object gives an
            // empty text.
            return v.isConvertibleTo(Json::stringValue) ? ProgressValue(v.asString())
                                                        : ProgressValue(std::string());
    }
    return missing;
}

int levelMember(const Json::Value& item, const char* key) {
    // The object test must come first, since jsoncpp's isMember fails on a value such as a number
    // or a text. An absent or unsuitable member counts as 0.
    if (!item.isObject() || !item.isMember(key) || !item[key].isConvertibleTo(Json::intValue)) return 0;
    return item[key].asInt();
}

// A record that does not read: refused when `strict` (its bytes are kept aside by the reader),
// else taken as the game takes it at its next start.
bool readRecord(const std::string& key, Json::Value& out, Json::ValueType kind, const char* what, bool strict,
                std::string& problem, ScrambledRecord::ReadResult& result) {
    result = ScrambledRecord::read(key, out, kind, "export reads %s", key.c_str());
    if (result == ScrambledRecord::ReadResult::Broken && strict) {
        problem = std::string("the saved ") + what + " (" + key + ") does not read; its bytes are kept as " +
                  key + ".broken in the data folder";
        return false;
    }
    // True does not mean that a record was found: Absent passes in both modes, and Broken passes
    // when not strict. Callers tell these apart by `result`.
    return true;
}

// `level` is meaningful only when this returns true. The upper bound is the one for levels in a
// progress file, so a key numbered 100001 is not treated as a reward mark.
bool isUnlockRewardKey(const std::string& key, int& level) {
    const std::string prefix = kUnlockRewardPrefix;
    return key.compare(0, prefix.size(), prefix) == 0 && key.size() > prefix.size() &&
           parseWhole(key.substr(prefix.size()), level) && level >= 1 && level <= ProgressFile::kMaxLevels;
}

// Looks only at whether keys exist, not at whether their values read, so a broken record still
// counts as progress and gets a backup before an import.
bool holdsProgress() {
    if (store()->hasKey(profileKey()) || store()->hasKey(levelListKey()) || store()->hasKey(tasksKey()))
        return true;
    for (const ProgressField& f : ProgressFile::dailyFields())
        if (store()->hasKey(f.key + tag())) return true;
    int level = 0;
    // Reward marks have no fixed list of keys, so the whole store is searched for them.
    for (const std::string& key : store()->getKeys())
        if (isUnlockRewardKey(key, level)) return true;
    return false;
}

// Everything the store holds of the progress.
bool snapshotFromStore(bool strict, ProgressSnapshot& out, std::string& problem) {
    // False can come back only when `strict` is set, and `out` may then be partly filled. Daily
    // values that do not read are dropped with a warning in either mode.
    out = ProgressSnapshot{};
    ScrambledRecord::ReadResult result;

    Json::Value profile;
    if (!readRecord(profileKey(), profile, Json::objectValue, "profile", strict, problem, result))
        return false;
    // Only an absent record means a new player. A broken one that strict reading did not refuse
    // goes the other way, with the defaults for members a record lacks.
    if (result == ScrambledRecord::ReadResult::Absent) {
        out.profile = profileDefaults(true);
    } else {
        const std::map<std::string, ProgressValue> missing = profileDefaults(false);
        for (const ProgressField& f : ProgressFile::profileFields())
            out.profile[f.key] = profileMember(profile, f, missing.at(f.key));
    }

    Json::Value list;
    if (!readRecord(levelListKey(), list, Json::arrayValue, "level list", strict, problem, result))
        return false;
    if (result == ScrambledRecord::ReadResult::Parsed) {
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const int lever = static_cast<int>(i) + 1;  // the position decides
            LeverInfo info{lever, levelMember(list[i], "star"), levelMember(list[i], "highest"),
                           levelMember(list[i], "rewardFlag"), false};
            // Indexing by name fails on a jsoncpp value that is not an object, so such an item
            // uses the shared null value. Null converts to false, which is also the result for an
            // absent "overTeach".
            const Json::Value& teach =
                list[i].isObject() ? list[i]["overTeach"] : Json::Value::nullSingleton();
            info.overTeach = teach.isConvertibleTo(Json::booleanValue) && teach.asBool();
            // A reward level is never left at REWARD_NONE in the snapshot, whatever the record
            // says.
            if (info.rewardFlag == REWARD_NONE && CLeversInfo::isRewardLever(lever))
                info.rewardFlag = REWARD_WAITING;
            out.levels.push_back(info);
        }
    }

    Json::Value tasks;
    if (!readRecord(tasksKey(), tasks, Json::objectValue, "novice tasks", strict, problem, result))
        return false;
    if (result == ScrambledRecord::ReadResult::Parsed) {
        // Each task is spread over two members, which meet here under their id. The map also puts
        // the tasks in ascending order, and a task with only one of its members keeps 0 for the
        // other.
        std::map<int, ProgressTask> byId;
        for (const std::string& name : tasks.getMemberNames()) {
            // Splits the name at its first non-digit: "12TaskStage" gives id 12 and "TaskStage". A
            // name that does not start with a digit, or has nothing but digits, is skipped.
            const size_t digits = name.find_first_not_of("0123456789");
            int id = 0;
            if (digits == 0 || digits == std::string::npos || !parseWhole(name.substr(0, digits), id))
                continue;
            const std::string what = name.substr(digits);
            if ((what != "State" && what != "TaskStage") || !tasks[name].isConvertibleTo(Json::stringValue))
                continue;
            const int value = GC_Tool::stringToInt(tasks[name].asString());
            ProgressTask& task = byId[id];
            task.id = id;
            if (what == "State")
                task.progress = value;
            else
                task.stage = value >= 0 && value <= 3 ? value : 0;
        }
        for (const auto& [id, task] : byId) out.tasks.push_back(task);
    }

    for (const ProgressField& f : ProgressFile::dailyFields()) {
        const std::string key = f.key + tag();
        // A value never set stays out of the snapshot instead of getting a default, and an import
        // later clears its key.
        if (!store()->hasKey(key)) continue;
        const std::string text = store()->getStringForKey(key, "");
        int number = 0;
        // The kind and the text must both fit, so an Integer field holding "12x" or a number
        // beyond int falls through to the warning. A flag stored as "1" is accepted and goes back
        // into the store as "true" on import.
        if (f.kind == Kind::Integer && parseWhole(text, number))
            out.daily[f.key] = int64_t(number);
        else if (f.kind == Kind::Flag && (text == "true" || text == "1"))
            out.daily[f.key] = true;
        else if (f.kind == Kind::Flag && (text == "false" || text == "0"))
            out.daily[f.key] = false;
        else if (f.kind == Kind::Digits && allDigits(text))
            out.daily[f.key] = text;
        else
            engine::logWarn(
                kTag, "%s does not read as the game keeps it; it is left out, as the game would read it",
                key.c_str());
    }

    for (const std::string& key : store()->getKeys()) {
        int level = 0;
        // The key alone is not enough: a mark whose stored value is false does not count as taken.
        if (isUnlockRewardKey(key, level) && store()->getBoolForKey(key, false))
            out.unlockRewardsTaken.push_back(level);
    }
    // The snapshot lists levels in ascending number, whereas keys compared as text would put 10
    // before 2.
    std::sort(out.unlockRewardsTaken.begin(), out.unlockRewardsTaken.end());
    return true;
}

std::string summary(const ProgressSnapshot& s) {
    int stars = 0;
    for (const LeverInfo& level : s.levels) stars += level.star;
    // Needs a profile with every field in it, as both snapshotFromStore and a successful
    // ProgressFile::read provide; at() throws otherwise.
    auto number = [&](const char* key) { return std::to_string(std::get<int64_t>(s.profile.at(key))); };
    return "level " + number("unlocks") + " reached, " + std::to_string(stars) + " stars, " +
           number("coins") + " gems, " + number("energys") + " energy";
}

// ---- The progress as the store will hold it ---------------------------------------------------

std::string scrambled(const Json::Value& record) {
    // The profile, the level list and the tasks are stored in this encoded form, while daily
    // values and reward marks go into the store as plain text.
    return XORCrypto::instance()->encodeText(ScrambledRecord::toCompactText(record), XOR_KEY(),
                                             XOR_KEY_LENGTH);
}

// Builds the map without changing the store. Every key that belongs to the progress gets an entry,
// including those to be deleted, so an import replaces the old progress and does not mix with it.
StoreEntries storeEntriesFor(const ProgressSnapshot& s) {
    StoreEntries entries;

    Json::Value profile(Json::objectValue);
    for (const ProgressField& f : ProgressFile::profileFields()) {
        const ProgressValue& v = s.profile.at(f.key);
        // A Count can reach 4294967295, which does not fit a signed 32-bit integer, hence the
        // unsigned type. The narrowing relies on the ranges already checked when the file was
        // read.
        if (f.kind == Kind::Count)
            profile[f.key] = Json::UInt(std::get<int64_t>(v));
        else if (f.kind == Kind::Integer)
            profile[f.key] = Json::Int(std::get<int64_t>(v));
        else if (f.kind == Kind::Flag)
            profile[f.key] = std::get<bool>(v);
        else
            profile[f.key] = std::get<std::string>(v);
    }
    entries[profileKey()] = scrambled(profile);

    entries[levelListKey()] = scrambled(CLeversInfo::toRecord(s.levels));

    if (s.tasks.empty()) {
        entries[tasksKey()] = std::nullopt;
    } else {
        Json::Value tasks(Json::objectValue);
        for (const ProgressTask& task : s.tasks) {
            // Numbers are stored as texts: task 7 with progress 3 at stage 1 becomes "7State": "3"
            // and "7TaskStage": "1".
            tasks[std::to_string(task.id) + "State"] = std::to_string(task.progress);
            tasks[std::to_string(task.id) + "TaskStage"] = std::to_string(task.stage);
        }
        entries[tasksKey()] = scrambled(tasks);
    }

    for (const ProgressField& f : ProgressFile::dailyFields()) {
        // Indexing the map creates an empty entry before the lookup. A field the file lacks
        // therefore leaves an entry that deletes its key, so no old date or counter survives the
        // import.
        std::optional<std::string>& entry = entries[f.key + tag()];
        auto it = s.daily.find(f.key);
        if (it == s.daily.end()) continue;
        if (f.kind == Kind::Integer)
            entry = std::to_string(std::get<int64_t>(it->second));
        else if (f.kind == Kind::Flag)
            entry = std::get<bool>(it->second) ? "true" : "false";
        else
            entry = std::get<std::string>(it->second);
    }

    int level = 0;
    // Old marks are set for deletion first and the file's marks are added after, and the order
    // matters. With 5 and 10 in the store and 10 and 15 in the file, 5 is deleted while 10 and 15
    // end as "true"; the other way round, 10 would be lost.
    for (const std::string& key : store()->getKeys())
        if (isUnlockRewardKey(key, level)) entries[key] = std::nullopt;
    for (int taken : s.unlockRewardsTaken) entries[kUnlockRewardPrefix + std::to_string(taken)] = "true";
    return entries;
}

// Does not flush; the caller does. It serves both for applying an import and for undoing one.
void put(const StoreEntries& entries) {
    for (const auto& [key, value] : entries) {
        if (value)
            store()->setStringForKey(key, *value);
        else
            store()->deleteValueForKey(key);
    }
}

// Removes what an import killed while it kept a backup left behind (a backup's temporary
// file), once this game holds the data folder.
void removeBackupLeftovers(const std::string& folder) {
    // Without the lock, a temporary file found here could belong to another process that is still
    // writing it.
    if (!engine::DataFolderLock::isHeld(folder)) return;
    std::set<std::string> targets;
    for (const std::string& name : engine::FileUtils::getInstance()->listFiles(folder)) {
        const size_t tmp = name.find(".json.tmp.");
        // Cuts the name just after ".json", which is five characters:
        // "progress-backup-20261223-164145.json.tmp.8" gives
        // "progress-backup-20261223-164145.json". Several leftovers can share one target, so a set
        // holds them.
        if (name.rfind("progress-backup-", 0) == 0 && tmp != std::string::npos)
            targets.insert(name.substr(0, tmp + 5));
    }
    for (const std::string& target : targets) engine::removeAtomicWriteLeftovers(folder + "/" + target);
}

// Where the progress an import replaces is kept: beside the settings file, never over an
// earlier copy.
std::string backupPath() {
    const std::string base =
        folderOf(engine::UserDefault::getFilePath()) + "/progress-backup-" + nowText("%Y%m%d-%H%M%S");
    // The time in the name goes down to seconds. A second backup within the same second gets "-2"
    // before ".json", the next "-3", until a free name is found.
    std::string path = base + ".json";
    for (int n = 2; engine::FileUtils::getInstance()->isFileExist(path); ++n)
        path = base + "-" + std::to_string(n) + ".json";
    return path;
}

}  // namespace

// ---- Operations -----------------------------------------------------------------------------

std::string defaultFilePath() {
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME is passed over in favour of the game's writable folder.
    if (home != nullptr && *home == '/') {
        std::string folder = home;
        if (folder.back() != '/') folder += '/';
        return folder + kFileName;
    }
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

Result exportTo(const std::string& path) {
    Result r;
    // `reason` carries the bare cause, while `message` adds the path and is what gets logged.
    auto refuse = [&](const std::string& why) {
        r.reason = why;
        r.message = "progress not exported to " + path + ": " + why;
        engine::logWarn(kTag, "%s", r.message.c_str());
        return r;
    };
    // A settings file that did not read leaves the store without the player's progress: what
    // it holds then is no one's.
    const engine::UserDefault::LoadState state = store()->getLoadState();
    // An unreadable settings file always stops the export. A broken one stops it only if the store
    // holds no progress, since progress may have been put in the store after the failed load.
    if (state == engine::UserDefault::LoadState::Unreadable) return refuse(store()->getSaveProblem());
    if (state == engine::UserDefault::LoadState::Broken && !holdsProgress())
        return refuse(
            "the settings file did not read (it is kept beside itself as UserDefault.xml.broken); there is "
            "no "
            "progress to export");
    ProgressSnapshot snapshot;
    std::string problem;
    // Read strictly, so a broken record ends the export instead of being written out as default
    // values that look like the player's own.
    if (!snapshotFromStore(true, snapshot, problem)) return refuse(problem);
    snapshot.exportedAt = nowText("%Y-%m-%dT%H:%M:%SZ");
    const std::string text = ProgressFile::write(snapshot);
    // Whatever is exported imports again: a store holding what no game writes is said so now.
    ProgressSnapshot check;
    if (!ProgressFile::read(text, check, problem))
        return refuse("the saved progress does not pass the checks of an import (" + problem + ")");
    if (path.empty() || !engine::writeFileAtomically(path, text.data(), text.size()))
        return refuse("the file could not be written");
    r.ok = true;
    r.message = "progress exported to " + path + ": " + summary(snapshot);
    engine::logInfo(kTag, "%s", r.message.c_str());
    return r;
}

// Every check, and the backup, comes before the first change to the store, and a failed flush is
// undone. This order is what makes the "nothing was changed" of each refusal true for the store,
// so a new step that can fail belongs before put(next).
Result importFrom(const std::string& path) {
    Result r;
    auto refuse = [&](const std::string& why) {
        r.reason = why;
        r.message = "progress not imported from " + path + ": " + why + "; nothing was changed";
        engine::logWarn(kTag, "%s", r.message.c_str());
        return r;
    };
    // Tested ahead of canSave so that the player is told to close the running game and which
    // folder it uses.
    if (store()->getLoadState() == engine::UserDefault::LoadState::InUse)
        return refuse("the game is running on this data folder (" +
                      folderOf(engine::UserDefault::getFilePath()) + "); close it first");
    if (!store()->canSave()) return refuse(store()->getSaveProblem());

    engine::Data data;
    std::string error;
    // The size limit is 16 MiB, 16777216 bytes.
    switch (engine::readRegularFile(path, data, ProgressFile::kMaxFileBytes, &error)) {
        case engine::FileReadResult::Ok:
            break;
        case engine::FileReadResult::Missing:
            return refuse("there is no such file");
        case engine::FileReadResult::NotRegular:
            return refuse("it is not a regular file");
        case engine::FileReadResult::TooLarge:
            return refuse("it is larger than any progress file (" + error + ")");
        case engine::FileReadResult::Failed:
            return refuse("it could not be read (" + error + ")");
    }
    ProgressSnapshot incoming;
    if (!ProgressFile::read(std::string(data.begin(), data.end()), incoming, error)) return refuse(error);

    // What is replaced goes beside the settings file first, whole, so it can be imported back.
    if (holdsProgress()) {
        ProgressSnapshot current;
        // The result can be ignored because only strict reading returns false. Reading is lenient
        // here so that a damaged record does not prevent the import that would replace it.
        snapshotFromStore(false, current, error);
        current.exportedAt = nowText("%Y-%m-%dT%H:%M:%SZ");
        const std::string text = ProgressFile::write(current);
        removeBackupLeftovers(folderOf(engine::UserDefault::getFilePath()));
        const std::string backup = backupPath();
        // Without a stored backup the import stops here, while the old progress is still in place.
        if (!engine::writeFileAtomically(backup, text.data(), text.size()))
            return refuse("the progress it would replace could not be kept in " + backup);
        r.backupPath = backup;
    }

    // The new progress in one flush; the store's own values come back if the flush fails.
    const StoreEntries next = storeEntriesFor(incoming);
    // Holds the old value of exactly the keys in `next`, or nothing for a key that did not exist.
    // Putting it back therefore also deletes the keys the import added.
    StoreEntries before;
    for (const auto& entry : next)
        before[entry.first] = store()->hasKey(entry.first)
                                  ? std::optional(store()->getStringForKey(entry.first, ""))
                                  : std::nullopt;
    put(next);
    if (!store()->flush()) {
        // The values in memory must go back too, or a later flush would save an import that was
        // reported as refused.
        put(before);
        return refuse("the settings file could not be written");
    }
    r.ok = true;
    r.message = "progress imported from " + path + ": " + summary(incoming);
    if (!r.backupPath.empty()) r.message += "; the progress it replaced is kept in " + r.backupPath;
    engine::logInfo(kTag, "%s", r.message.c_str());
    return r;
}

// To be called after an import when the player objects are in use, since they do not see the store
// change by themselves. Saving comes last, after all three have reloaded, so that it works from
// the new progress and not the old.
void reloadPlayer() {
    CUserInfo::sharedUserInfo()->reload();
    CLeversInfo::sharedLeversList()->reload();
    ConfigManage::getInstance()->reloadData();
    PlayerSave::saveProgress();
}

}  // namespace ProgressTransfer
