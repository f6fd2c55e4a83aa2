/*
 * Writes a progress snapshot as indented JSON and reads such a text back, refusing whatever does
 * not fit. The tables in profileFields and dailyFields drive both directions: they give the keys,
 * their order in the file, their kinds and their ranges. read settles the format and version
 * first, then passes each section to its own reader; these share one Checker, which keeps the
 * first problem and its place. The result is built in a local snapshot and reaches the caller once
 * every check has passed.
 */
#include "player/ProgressFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace ProgressFile {
namespace {

using rapidjson::Value;
using Kind = ProgressFieldKind;

// Held as int64_t, the type in which numbers are read and compared, so that 4294967295 fits and no
// comparison mixes signed with unsigned.
constexpr int64_t kUInt32Max = std::numeric_limits<uint32_t>::max();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// ---- Writing ----------------------------------------------------------------------------------

template <typename Writer>
void writeValue(Writer& w, const ProgressValue& value) {
    if (const auto* n = std::get_if<int64_t>(&value))
        w.Int64(*n);
    else if (const auto* b = std::get_if<bool>(&value))
        w.Bool(*b);
    else {
        // std::get throws when the value holds something other than a string, so a further
        // alternative in ProgressValue needs its own branch above.
        const std::string& s = std::get<std::string>(value);
        // The length is passed along, so a zero byte inside the text does not end it early.
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
}

template <typename Writer>
void writeFields(Writer& w, const std::vector<ProgressField>& fields,
                 const std::map<std::string, ProgressValue>& values) {
    // Members come out in the order of the table, not of the map, and a value whose key is not in
    // the table is not written.
    w.StartObject();
    for (const ProgressField& field : fields) {
        auto it = values.find(field.key);
        // A key without a value is left out. readDaily accepts such a gap, but readProfile demands
        // every key of its table, so a profile has to be complete to be read back.
        if (it == values.end()) continue;
        w.Key(field.key);
        writeValue(w, it->second);
    }
    w.EndObject();
}

// A small object on one line inside the indented file.
template <typename Fill>
void writeInline(rapidjson::PrettyWriter<rapidjson::StringBuffer>& out, Fill fill) {
    // PrettyWriter would put each member on its own line. The object is therefore built by a
    // compact Writer, giving for example {"id":3,"progress":5,"stage":1}, and inserted as it
    // stands. RawValue does not check the text, so `fill` must write exactly one whole object.
    rapidjson::StringBuffer line;
    rapidjson::Writer<rapidjson::StringBuffer> w(line);
    fill(w);
    out.RawValue(line.GetString(), line.GetSize(), rapidjson::kObjectType);
}

// ---- Reading ----------------------------------------------------------------------------------

std::string describe(const Value& v) {
    // Words a value for an error message. Long texts are cut after 40 bytes and control characters
    // become "?", so that a message stays short and on one line.
    if (v.IsNull()) return "null";
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsString()) {
        std::string text(v.GetString(), v.GetStringLength());
        if (text.size() > 40) text = text.substr(0, 40) + "...";
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        return "the text \"" + text + "\"";
    }
    // Whole numbers are tried first because they print exactly; IsNumber is true for them as well
    // and "%g" would round them to six digits, turning 12345678 into 1.23457e+07.
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsUint64()) return std::to_string(v.GetUint64());
    if (v.IsNumber()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", v.GetDouble());
        return buffer;
    }
    return v.IsArray() ? "a list" : "an object";
}

// Walks the document and keeps the first problem found, with where it is.
class Checker {
public:
    // Empty until the first problem is found.
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        // Later problems do not replace the first. The result is false in either case, so that a
        // check can report and leave with one `return fail(...)`.
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    bool number(const Value& v, const std::string& where, int64_t min, int64_t max, int64_t& out) {
        // Both bounds are allowed values. RapidJSON reads 3.0 as a double, for which IsInt64 is
        // false, so a number written with a fraction is refused even when it is whole. `out` is
        // set on success alone.
        if (!v.IsInt64() || v.GetInt64() < min || v.GetInt64() > max)
            return fail(where, "expected a whole number from " + std::to_string(min) + " to " +
                                   std::to_string(max) + ", found " + describe(v));
        out = v.GetInt64();
        return true;
    }

    bool flag(const Value& v, const std::string& where, bool& out) {
        if (!v.IsBool()) return fail(where, "expected true or false, found " + describe(v));
        out = v.GetBool();
        return true;
    }

    bool text(const Value& v, const std::string& where, bool digitsOnly, std::string& out) {
        if (!v.IsString()) return fail(where, "expected a text, found " + describe(v));
        std::string s(v.GetString(), v.GetStringLength());
        // Sizes are bytes, not characters. An empty text passes, for digits too, since the loop
        // below then has nothing to test.
        if (s.size() > (digitsOnly ? 32 : kMaxText))
            return fail(where,
                        "a text of " + std::to_string(s.size()) + " bytes is longer than the game keeps");
        for (char c : s) {
            // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and
            // would count as control characters below 0x20 without this cast.
            const auto u = static_cast<unsigned char>(c);
            if (digitsOnly && !(c >= '0' && c <= '9'))
                return fail(where, "expected decimal digits, found " + describe(v));
            if (u < 0x20 || u == 0x7F) return fail(where, "the text holds a control character");
        }
        out = std::move(s);
        return true;
    }

    bool field(const Value& v, const std::string& where, const ProgressField& f, ProgressValue& out) {
        // Count and Integer are read alike, and what sets them apart here is the range in their
        // table row. A new kind needs its own case: without one, its fields are refused with no
        // message.
        switch (f.kind) {
            case Kind::Count:
            case Kind::Integer: {
                int64_t n = 0;
                if (!number(v, where, f.min, f.max, n)) return false;
                out = n;
                return true;
            }
            case Kind::Flag: {
                bool b = false;
                if (!flag(v, where, b)) return false;
                out = b;
                return true;
            }
            case Kind::Text:
            case Kind::Digits: {
                std::string s;
                if (!text(v, where, f.kind == Kind::Digits, s)) return false;
                out = std::move(s);
                return true;
            }
        }
        return false;
    }

    // `v` is an object whose members are all among `known`, none given twice.
    template <typename Known>
    bool object(const Value& v, const std::string& where, Known known) {
        // Has to pass before FindMember is called on the value, which RapidJSON allows on objects
        // only.
        if (!v.IsObject()) return fail(where, "expected an object, found " + describe(v));
        std::set<std::string> seen;
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            const std::string name(m->name.GetString(), m->name.GetStringLength());
            // RapidJSON keeps both members when a name occurs twice, and FindMember returns the
            // first, so a repeat would go unnoticed without this set.
            if (!seen.insert(name).second) return fail(where + "." + name, "given twice");
            if (!known(name)) return fail(where + "." + name, "not a member this game knows");
        }
        return true;
    }

    const Value* member(const Value& object, const std::string& where, const char* name) {
        auto m = object.FindMember(name);
        if (m == object.MemberEnd()) {
            // At the top level `where` is empty and the message names the member alone, "levels:
            // missing"; inside a section it reads "profile.coins: missing".
            fail(where.empty() ? name : where + "." + name, "missing");
            return nullptr;
        }
        return &m->value;
    }

    bool list(const Value& v, const std::string& where, size_t maxSize) {
        if (!v.IsArray()) return fail(where, "expected a list, found " + describe(v));
        // Checked before the callers walk the entries, so a list that is too long is refused
        // without reading any of them.
        if (v.Size() > maxSize)
            return fail(where, std::to_string(v.Size()) + " entries, more than the " +
                                   std::to_string(maxSize) + " the game keeps");
        return true;
    }
};

bool isField(const std::vector<ProgressField>& fields, const std::string& name) {
    return std::any_of(fields.begin(), fields.end(), [&](const ProgressField& f) { return name == f.key; });
}

bool readProfile(Checker& c, const Value& v, ProgressSnapshot& out) {
    const std::vector<ProgressField>& fields = profileFields();
    // Names outside the table are refused here and keys that are absent in the loop below, so an
    // accepted profile has exactly the keys of the table.
    if (!c.object(v, "profile", [&](const std::string& n) { return isField(fields, n); })) return false;
    for (const ProgressField& f : fields) {
        const Value* m = c.member(v, "profile", f.key);
        if (m == nullptr || !c.field(*m, std::string("profile.") + f.key, f, out.profile[f.key]))
            return false;
    }
    return true;
}

bool readLevels(Checker& c, const Value& v, ProgressSnapshot& out) {
    if (!c.list(v, "levels", kMaxLevels)) return false;
    static const char* const kKeys[] = {"lever", "star", "highest", "rewardFlag", "overTeach"};
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        const std::string where = "levels[" + std::to_string(i) + "]";
        const Value& item = v[i];
        auto known = [](const std::string& n) {
            return std::find(std::begin(kKeys), std::end(kKeys), n) != std::end(kKeys);
        };
        if (!c.object(item, where, known)) return false;
        const Value* lever = c.member(item, where, "lever");
        const Value* star = c.member(item, where, "star");
        const Value* highest = c.member(item, where, "highest");
        const Value* reward = c.member(item, where, "rewardFlag");
        const Value* teach = c.member(item, where, "overTeach");
        // All five are looked up before this test, and none is used before it, as a missing member
        // gives a null pointer.
        if (!lever || !star || !highest || !reward || !teach) return false;
        int64_t n = 0, s = 0, h = 0, r = 0;
        bool t = false;
        // Each entry must carry its position plus 1: levels[2] has to be lever 3. That rules out
        // gaps, repeats and a changed order in one test.
        if (!lever->IsInt64() || lever->GetInt64() != static_cast<int64_t>(i) + 1)
            return c.fail(where + ".lever", "expected " + std::to_string(i + 1) +
                                                " (the levels are listed in order from 1), found " +
                                                describe(*lever));
        n = static_cast<int64_t>(i) + 1;
        // The upper bounds all fit an int, so the casts below lose nothing. LeverInfo is filled by
        // position, so the arguments must follow the order of its members.
        if (!c.number(*star, where + ".star", 0, 3, s) ||
            !c.number(*highest, where + ".highest", 0, kInt32Max, h) ||
            !c.number(*reward, where + ".rewardFlag", REWARD_NONE, REWARD_TAKEN, r) ||
            !c.flag(*teach, where + ".overTeach", t))
            return false;
        out.levels.push_back(
            LeverInfo{static_cast<int>(n), static_cast<int>(s), static_cast<int>(h), static_cast<int>(r), t});
    }
    return true;
}

bool readTasks(Checker& c, const Value& v, ProgressSnapshot& out) {
    if (!c.list(v, "tasks", kMaxTasks)) return false;
    std::set<int64_t> ids;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        const std::string where = "tasks[" + std::to_string(i) + "]";
        const Value& item = v[i];
        // Unlike levels, tasks may come in any order and with gaps between their ids; the set of
        // ids below refuses repeats.
        auto known = [](const std::string& n) { return n == "id" || n == "progress" || n == "stage"; };
        if (!c.object(item, where, known)) return false;
        const Value* id = c.member(item, where, "id");
        const Value* progress = c.member(item, where, "progress");
        const Value* stage = c.member(item, where, "stage");
        if (!id || !progress || !stage) return false;
        int64_t n = 0, p = 0, s = 0;
        if (!c.number(*id, where + ".id", 0, kInt32Max, n) ||
            !c.number(*progress, where + ".progress", 0, kInt32Max, p) ||
            !c.number(*stage, where + ".stage", 0, 3, s))
            return false;
        if (!ids.insert(n).second)
            return c.fail(where + ".id", "task " + std::to_string(n) + " is listed twice");
        out.tasks.push_back(ProgressTask{static_cast<int>(n), static_cast<int>(p), static_cast<int>(s)});
    }
    return true;
}

bool readDaily(Checker& c, const Value& v, ProgressSnapshot& out) {
    const std::vector<ProgressField>& fields = dailyFields();
    if (!c.object(v, "daily", [&](const std::string& n) { return isField(fields, n); })) return false;
    for (const ProgressField& f : fields) {
        auto m = v.FindMember(f.key);
        // An absent key is no error and leaves no entry in the map, which writeFields in turn
        // leaves out, so a value that was never set is still unset after a round trip.
        if (m != v.MemberEnd() && !c.field(m->value, std::string("daily.") + f.key, f, out.daily[f.key]))
            return false;
    }
    return true;
}

bool readUnlockRewards(Checker& c, const Value& v, ProgressSnapshot& out) {
    if (!c.list(v, "unlockRewardsTaken", kMaxLevels)) return false;
    // The set finds repeats and also sorts: [12, 3, 7] is stored as 3, 7, 12.
    std::set<int> levels;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
        int64_t n = 0;
        const std::string where = "unlockRewardsTaken[" + std::to_string(i) + "]";
        if (!c.number(v[i], where, 1, kMaxLevels, n)) return false;
        if (!levels.insert(static_cast<int>(n)).second)
            return c.fail(where, "level " + std::to_string(n) + " is listed twice");
    }
    out.unlockRewardsTaken.assign(levels.begin(), levels.end());
    return true;
}

}  // namespace

// ---- Fields ---------------------------------------------------------------------------------

const std::vector<ProgressField>& profileFields() {
    // Each row is a key, its kind and, for numbers, the lowest and highest value allowed.
    // readProfile requires every row, so adding one makes files written without that key fail as
    // "missing", and removing one makes files that still have it fail as unknown.
    static const std::vector<ProgressField> fields = {
        {"maxEnergys", Kind::Count, 0, kUInt32Max},
        {"allFullEnergy", Kind::Flag},
        {"energys", Kind::Count, 0, kUInt32Max},
        {"coins", Kind::Count, 0, kUInt32Max},
        {"highscore", Kind::Count, 0, kUInt32Max},
        {"wins", Kind::Count, 0, kUInt32Max},
        {"plays", Kind::Count, 0, kUInt32Max},
        {"stars", Kind::Count, 0, kUInt32Max},
        {"unlocks", Kind::Count, 1, kMaxLevels},
        {"energySeconds", Kind::Count, 0, 1800},
        {"endMills", Kind::Digits},
        {"freegetSegment", Kind::Text},
        {"musicEnable", Kind::Flag},
        {"videoPlayCount", Kind::Integer, 0, kInt32Max},
        {"videoPlayFreeCount", Kind::Integer, 0, kInt32Max},
        {"oneDayFullEnergy", Kind::Flag},
        {"SecondFullEnergyLeft", Kind::Integer, 0, 86400},
        {"SecondTaskGift", Kind::Integer, 0, 129600},
        {"CopyDlicPlayCount", Kind::Integer, 0, kInt32Max},
        {"CopyDlicPassed", Kind::Flag},
        {"CopyDlicShareCount", Kind::Integer, kInt32Min, kInt32Max},
        {"tool_0", Kind::Count, 0, kUInt32Max},
        {"tool_1", Kind::Count, 0, kUInt32Max},
        {"tool_2", Kind::Count, 0, kUInt32Max},
        {"tool_3", Kind::Count, 0, kUInt32Max},
        {"tool_4", Kind::Count, 0, kUInt32Max},
        {"username", Kind::Text},
        {"nickname", Kind::Text},
        {"rankname", Kind::Text},
        {"contiousLoginDay", Kind::Count, 0, kUInt32Max},
    };
    return fields;
}

const std::vector<ProgressField>& dailyFields() {
    // These rows are optional when read: adding one keeps files without the key readable, while
    // removing one makes files that have it fail.
    static const std::vector<ProgressField> fields = {
        {"LastLoginRewardDate", Kind::Digits},
        {"TotalRewardCount", Kind::Integer, 0, 7},
        {"FirstLoginRewardDateDay", Kind::Integer, kInt32Min, kInt32Max},
        {"RotaryLastPlayTime", Kind::Digits},
        {"rotaryPlayCount", Kind::Integer, 0, kInt32Max},
        {"LastCopyDlicResetSecTime", Kind::Digits},
        {"FreegetSegmentDate", Kind::Digits},
        {"LAST_PLAY_TIME_DATE_KEY", Kind::Digits},
        {"FirstPlayGame", Kind::Flag},
    };
    return fields;
}

// ---- The text -------------------------------------------------------------------------------

std::string write(const ProgressSnapshot& snapshot) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    // The member names written from here on must match the list `kTop` in read, which refuses
    // others and demands each of them.
    w.StartObject();
    w.Key("format");
    w.String(kFormat);
    w.Key("version");
    w.Int(kVersion);
    w.Key("exportedAt");
    w.String(snapshot.exportedAt.c_str(), static_cast<rapidjson::SizeType>(snapshot.exportedAt.size()));
    w.Key("profile");
    writeFields(w, profileFields(), snapshot.profile);
    w.Key("levels");
    w.StartArray();
    for (const LeverInfo& level : snapshot.levels) {
        // One line for each level keeps a long list readable. The five names must match `kKeys` in
        // readLevels.
        writeInline(w, [&](auto& line) {
            line.StartObject();
            line.Key("lever");
            line.Int(level.lever);
            line.Key("star");
            line.Int(level.star);
            line.Key("highest");
            line.Int(level.highest);
            line.Key("rewardFlag");
            line.Int(level.rewardFlag);
            line.Key("overTeach");
            line.Bool(level.overTeach);
            line.EndObject();
        });
    }
    w.EndArray();
    w.Key("tasks");
    w.StartArray();
    for (const ProgressTask& task : snapshot.tasks) {
        writeInline(w, [&](auto& line) {
            line.StartObject();
            line.Key("id");
            line.Int(task.id);
            line.Key("progress");
            line.Int(task.progress);
            line.Key("stage");
            line.Int(task.stage);
            line.EndObject();
        });
    }
    w.EndArray();
    w.Key("daily");
    writeFields(w, dailyFields(), snapshot.daily);
    w.Key("unlockRewardsTaken");
    w.StartArray();
    for (int level : snapshot.unlockRewardsTaken) w.Int(level);
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool read(const std::string& text, ProgressSnapshot& out, std::string& error) {
    // Emptied first, so that after a failure the caller holds an empty snapshot and not the data
    // of an earlier read.
    out = ProgressSnapshot{};
    error.clear();
    rapidjson::Document doc;
    // Iterative: no nesting however deep can overflow the stack; text must be UTF-8.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(),
                                                                                      text.size());
    if (doc.HasParseError()) {
        error = std::string("not a whole JSON file (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                " at byte " + std::to_string(doc.GetErrorOffset()) + ")";
        return false;
    }
    Checker c;
    ProgressSnapshot snapshot;
    // For problems the Checker has found. The checks that word their own message set `error`
    // directly and return without this.
    auto fail = [&] {
        error = c.error;
        return false;
    };
    // Valid JSON can also be a bare list or number, on which FindMember must not be called.
    if (!doc.IsObject()) {
        error = "not a progress file of this game (expected a JSON object, found " + describe(doc) + ")";
        return false;
    }
    const Value& root = doc;
    // Tested before the other members, so that some unrelated JSON file is reported as not being a
    // progress file and not by the first name that happens to be unknown.
    auto format = root.FindMember("format");
    if (format == root.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != kFormat) {
        error = std::string("not a progress file of this game (\"format\" is not \"") + kFormat + "\")";
        return false;
    }
    const Value* version = c.member(doc, "", "version");
    if (version == nullptr) return fail();
    if (!version->IsInt64() || version->GetInt64() < 1) {
        error = "version: expected a whole number from 1, found " + describe(*version);
        return false;
    }
    // Comes before the check for unknown members: a file of a higher version may hold names this
    // one does not know, and the advice to update says more than a complaint about one of them.
    if (version->GetInt64() > kVersion) {
        error = "made by a newer version of the game (file version " + std::to_string(version->GetInt64()) +
                "; this game reads version " + std::to_string(kVersion) +
                " and older): update the game to import it";
        return false;
    }
    static const char* const kTop[] = {"format", "version", "exportedAt", "profile",
                                       "levels", "tasks",   "daily",      "unlockRewardsTaken"};
    auto known = [](const std::string& n) {
        return std::find(std::begin(kTop), std::end(kTop), n) != std::end(kTop);
    };
    if (!c.object(doc, "file", known)) return fail();
    const Value* exportedAt = c.member(doc, "", "exportedAt");
    const Value* profile = c.member(doc, "", "profile");
    const Value* levels = c.member(doc, "", "levels");
    const Value* tasks = c.member(doc, "", "tasks");
    const Value* daily = c.member(doc, "", "daily");
    const Value* rewards = c.member(doc, "", "unlockRewardsTaken");
    // With several members missing, the message names the first in the order looked up above,
    // since the Checker keeps its first problem.
    if (!exportedAt || !profile || !levels || !tasks || !daily || !rewards) return fail();
    // The sections are read in this order and the first failure ends the chain. What was read
    // until then stays in the local snapshot and is dropped.
    if (!c.text(*exportedAt, "exportedAt", false, snapshot.exportedAt) ||
        !readProfile(c, *profile, snapshot) || !readLevels(c, *levels, snapshot) ||
        !readTasks(c, *tasks, snapshot) || !readDaily(c, *daily, snapshot) ||
        !readUnlockRewards(c, *rewards, snapshot))
        return fail();
    // The newest playable level lies in the list (a list not made yet is made at the next start).
    const int64_t unlocks = std::get<int64_t>(snapshot.profile["unlocks"]);
    // With 10 levels listed, unlocks may be 1 to 10 and 11 is refused. An empty list accepts
    // whatever the profile's own range allowed.
    if (!snapshot.levels.empty() && unlocks > static_cast<int64_t>(snapshot.levels.size())) {
        error = "profile.unlocks: level " + std::to_string(unlocks) +
                " is open, but the level list has only " + std::to_string(snapshot.levels.size()) + " levels";
        return false;
    }
    out = std::move(snapshot);
    return true;
}

}  // namespace ProgressFile
