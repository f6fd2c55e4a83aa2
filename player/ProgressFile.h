// ProgressFile: the player's whole progress as one readable, versioned JSON file, the form in
// which it moves to another machine (ProgressTransfer takes it out of the settings store and
// puts it back).
//
// Version 1, beside "format" ("tivra-progress"), "version" and "exportedAt" (a UTC time, for
// people to read), holds:
//   "profile"             every field of the profile under the key it is stored with
//                         ("coins", "unlocks", "energys", "tool_0", ...), in its own type;
//   "levels"              the level list in order, one {"lever","star","highest","rewardFlag",
//                         "overTeach"} per level, "lever" counting 1, 2, 3, ...;
//   "tasks"               the novice tasks: [{"id","progress","stage"}];
//   "daily"               the dates and counters of the sign-in, the wheel, the challenge, the
//                         free energy and the map, under their names without the "TY_2" tag,
//                         only those ever set;
//   "unlockRewardsTaken"  the levels whose gate reward was taken.
// Reading checks the whole text before anything may use it: the format, the version (a newer
// one is refused), every member present with its type and range, no member it does not know,
// and the list's shape. The first problem found is named:
//   "profile.coins: expected a whole number from 0 to 4294967295, found the text \"40\"".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "player/CLeversInfo.h"

// ---- Types ----------------------------------------------------------------------------------

// What kind of value a field holds, in the file and in the store.
enum class ProgressFieldKind {
    Count,    // a whole number, kept as an unsigned JSON number in the profile record
    Integer,  // a whole number, kept as a signed one
    Flag,     // true or false
    Text,     // any text without control characters, at most kMaxText bytes
    Digits,   // a text of decimal digits, possibly empty (dates, clock readings)
};

// One field of the profile or of the daily values, with the range the game keeps it in.
struct ProgressField {
    const char* key;
    ProgressFieldKind kind;
    int64_t min = 0;
    int64_t max = 0;
};

// A field's value: a whole number, a flag or a text, as its kind says.
using ProgressValue = std::variant<int64_t, bool, std::string>;

// A novice task's progress.
struct ProgressTask {
    int id = 0;
    int progress = 0;  // events counted ("<id>State")
    int stage = 0;     // 0 locked, 1 open, 2 finished, 3 rewarded ("<id>TaskStage")
};

// The whole progress, as the file carries it.
struct ProgressSnapshot {
    std::string exportedAt;                        // "2026-12-23T16:41:45Z"
    std::map<std::string, ProgressValue> profile;  // every field of profileFields()
    std::vector<LeverInfo> levels;                 // in order; lever i + 1 at position i
    std::vector<ProgressTask> tasks;
    std::map<std::string, ProgressValue> daily;  // fields of dailyFields() that were set
    std::vector<int> unlockRewardsTaken;         // level numbers, ascending
};

// ---- The file -------------------------------------------------------------------------------

namespace ProgressFile {

inline constexpr const char* kFormat = "tivra-progress";
inline constexpr int kVersion = 1;         // what this game writes and the newest it reads
inline constexpr int kMaxLevels = 100000;  // bounds far above the game, so no file can
inline constexpr int kMaxTasks = 10000;    // make it allocate without end
inline constexpr size_t kMaxText = 1024;
inline constexpr uint64_t kMaxFileBytes = 16u << 20;

// The profile's fields, in the order the file lists them.
const std::vector<ProgressField>& profileFields();
// The daily values' fields (their store keys are the name followed by "TY_2").
const std::vector<ProgressField>& dailyFields();

// The file's text for `snapshot`: indented, one level or task to a line.
std::string write(const ProgressSnapshot& snapshot);

// Reads and checks `text` whole. True with `out` filled; false with `error` naming the first
// problem and `out` left empty.
bool read(const std::string& text, ProgressSnapshot& out, std::string& error);

}  // namespace ProgressFile
