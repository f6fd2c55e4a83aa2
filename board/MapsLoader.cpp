#include "board/MapsLoader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

const char* const kTag = "board";

// ---- Keys -----------------------------------------------------------------------------------

enum class FieldKey {
    None,
    DataRoot,
    // level
    Level, DestScore, Moves, Bonus, Effect, Boss, Maps, DestCandys, DestBlanks, ExtraFalls,
    // entries
    Ix, Iy, Color, FillType, ShapeType, RopeVert, RopeHori, Num, ObjType,
    // boss
    Skills, Name, Skins, Blood, Rating, Strength, Id, Var2, Var3, Var4,
    // package header
    Checksum, VersionCode,
};

// `n` bytes (at most 8) of `p` as one word; a constant `n` makes it a plain load.
inline uint64_t word(const char* p, size_t n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// Whether the key `text` of `length` bytes is `literal` (at most 16 bytes). Compared as one or
// two words: keys are compared tens of thousands of times per start-up.
template <size_t N>
inline bool is(const char* text, unsigned length, const char (&literal)[N]) {
    constexpr size_t L = N - 1;
    static_assert(L <= 16, "keys are short");
    if (length != L) return false;
    if constexpr (L <= 8) {
        return word(text, L) == word(literal, L);
    } else {
        return word(text, 8) == word(literal, 8) && word(text + 8, L - 8) == word(literal + 8, L - 8);
    }
}

// Keys of "_DataRoot" (level, boss and header files alike).
FieldKey dataKey(const char* t, unsigned n) {
    switch (t[0]) {
    case 'b':
        if (is(t, n, "boss")) return FieldKey::Boss;
        if (is(t, n, "bonus")) return FieldKey::Bonus;
        if (is(t, n, "blood")) return FieldKey::Blood;
        break;
    case 'c': if (is(t, n, "checksum")) return FieldKey::Checksum; break;
    case 'd':
        if (is(t, n, "destScore")) return FieldKey::DestScore;
        if (is(t, n, "dest_candys")) return FieldKey::DestCandys;
        if (is(t, n, "dest_blanks")) return FieldKey::DestBlanks;
        break;
    case 'e':
        if (is(t, n, "effect")) return FieldKey::Effect;
        if (is(t, n, "extra_falls")) return FieldKey::ExtraFalls;
        break;
    case 'i': if (is(t, n, "id")) return FieldKey::Id; break;
    case 'l': if (is(t, n, "level")) return FieldKey::Level; break;
    case 'm':
        if (is(t, n, "maps")) return FieldKey::Maps;
        if (is(t, n, "moves")) return FieldKey::Moves;
        break;
    case 'n': if (is(t, n, "name")) return FieldKey::Name; break;
    case 'r': if (is(t, n, "rating")) return FieldKey::Rating; break;
    case 's':
        if (is(t, n, "skills")) return FieldKey::Skills;
        if (is(t, n, "skins")) return FieldKey::Skins;
        if (is(t, n, "strength")) return FieldKey::Strength;
        break;
    case 'v':
        if (is(t, n, "var2")) return FieldKey::Var2;
        if (is(t, n, "var3")) return FieldKey::Var3;
        if (is(t, n, "var4")) return FieldKey::Var4;
        if (is(t, n, "versionCode")) return FieldKey::VersionCode;
        break;
    default: break;
    }
    return FieldKey::None;
}

// Keys of the entries of "maps", "dest_candys", "dest_blanks" and "extra_falls".
FieldKey entryKey(const char* t, unsigned n) {
    switch (t[0]) {
    case 'i':
        if (is(t, n, "ix")) return FieldKey::Ix;
        if (is(t, n, "iy")) return FieldKey::Iy;
        break;
    case 'c': if (is(t, n, "color")) return FieldKey::Color; break;
    case 'f': if (is(t, n, "fill_type")) return FieldKey::FillType; break;
    case 's': if (is(t, n, "shape_type")) return FieldKey::ShapeType; break;
    case 'r':
        if (is(t, n, "rope_vert")) return FieldKey::RopeVert;
        if (is(t, n, "rope_hori")) return FieldKey::RopeHori;
        break;
    case 'n': if (is(t, n, "num")) return FieldKey::Num; break;
    case 'o': if (is(t, n, "objType")) return FieldKey::ObjType; break;
    default: break;
    }
    return FieldKey::None;
}

// ---- Reading one document -------------------------------------------------------------------

// What a document is read into: one of the three.
struct Target {
    _T_CANDY_MAPS* level = nullptr;
    _T_BOSS_DATA* boss = nullptr;
    int* checksum = nullptr;
    int* versionCode = nullptr;
};

// Copies `text` into a zero-terminated field of `capacity` bytes, cut to fit without splitting
// a UTF-8 character.
void copyCut(char* field, size_t capacity, const char* text, size_t length) {
    size_t n = length < capacity - 1 ? length : capacity - 1;
    if (n < length)
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text, n);
    std::memset(field + n, 0, capacity - n);
}

// A streaming reader of the level, boss and header files: fills the target as the parser
// walks the document, without building a tree. Only "_DataRoot" of the root object is read;
// everything else is skipped. A document nested deeper than 64 levels is refused.
class DocumentHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentHandler> {
public:
    explicit DocumentHandler(const Target& target) : target_(target) {}

    // Name of the first key whose value did not fit (for the warning); null when none.
    const char* firstBadKey() const { return firstBad_; }
    int badCount() const { return badCount_; }
    bool tooDeep() const { return tooDeep_; }

    // Scalars.
    bool Null() { return scalar(Value::notInt()); }
    bool Bool(bool) { return scalar(Value::notInt()); }
    bool Int(int i) { return scalar(Value::of(i)); }
    bool Uint(unsigned u) {
        return scalar(u <= static_cast<unsigned>(std::numeric_limits<int32_t>::max()) ? Value::of(static_cast<int>(u))
                                                                                     : Value::notInt());
    }
    bool Int64(int64_t) { return scalar(Value::notInt()); }
    bool Uint64(uint64_t) { return scalar(Value::notInt()); }
    bool Double(double) { return scalar(Value::notInt()); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (context() == Ctx::Data && target_.boss) {
            switch (key_) {
            case FieldKey::Skills: copyCut(target_.boss->skills, sizeof target_.boss->skills, text, length); return done();
            case FieldKey::Name: copyCut(target_.boss->name, sizeof target_.boss->name, text, length); return done();
            case FieldKey::Skins: copyCut(target_.boss->skins, sizeof target_.boss->skins, text, length); return done();
            default: break;
            }
        }
        return scalar(Value::notInt());
    }

    // Containers.
    bool StartObject() {
        bool ok;
        switch (context()) {
        case Ctx::Top: ok = push(Ctx::Root); break;
        case Ctx::Root: ok = push(key_ == FieldKey::DataRoot ? Ctx::Data : Ctx::Skip); break;
        case Ctx::Array:
            ok = push(Ctx::Entry);
            entry_ = Entry{};
            break;
        default: ok = push(Ctx::Skip); break;
        }
        key_ = FieldKey::None;
        return ok;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        switch (context()) {
        case Ctx::Root: key_ = is(text, length, "_DataRoot") ? FieldKey::DataRoot : FieldKey::None; break;
        case Ctx::Data: key_ = length ? dataKey(text, length) : FieldKey::None; break;
        case Ctx::Entry: key_ = length ? entryKey(text, length) : FieldKey::None; break;
        default: key_ = FieldKey::None; break;
        }
        keyText_ = text;  // parsed in place: stays valid for the whole parse
        keyLength_ = length;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        if (context() == Ctx::Entry) commitEntry();
        pop();
        return true;
    }
    bool StartArray() {
        bool ok;
        if (context() == Ctx::Data && target_.level &&
            (key_ == FieldKey::Maps || key_ == FieldKey::DestCandys || key_ == FieldKey::DestBlanks || key_ == FieldKey::ExtraFalls)) {
            ok = push(Ctx::Array);
            array_ = key_;
            arrayIndex_ = 0;
        } else {
            ok = push(Ctx::Skip);
        }
        key_ = FieldKey::None;
        return ok;
    }
    bool EndArray(rapidjson::SizeType) {
        pop();
        return true;
    }

private:
    enum class Ctx { Top, Root, Data, Array, Entry, Skip };

    struct Value {
        bool isInt;
        int value;
        static Value of(int v) { return {true, v}; }
        static Value notInt() { return {false, 0}; }
    };

    // One array entry as it is read; keys that are absent stay 0.
    struct Entry {
        int32_t ix = 0, iy = 0, color = 0, num = 0, objType = 0;
        int16_t fill_type = 0, shape_type = 0, rope_vert = 0, rope_hori = 0;
    };

    // Nothing deeper than kMaxDepth is ever read, so it is all skipped.
    Ctx context() const { return depth_ == 0 ? Ctx::Top : depth_ > kMaxDepth ? Ctx::Skip : stack_[depth_ - 1]; }
    // False past kMaxNesting, which stops the parser: no level file nests that deep, and the
    // parser recurses once per level.
    bool push(Ctx c) {
        if (depth_ < kMaxDepth) stack_[depth_] = c;
        ++depth_;
        if (depth_ > kMaxNesting) tooDeep_ = true;
        return !tooDeep_;
    }
    void pop() {
        if (depth_ > 0) --depth_;
        // Back in an array: the entry just closed took one slot.
        if (context() == Ctx::Array) ++arrayIndex_;
    }
    bool done() {
        key_ = FieldKey::None;
        return true;
    }

    // A value that does not fit its field counts as 0, like an absent key; remembered for the
    // warning.
    template <typename T>
    void store(T& field, Value v) {
        if (v.isInt && v.value >= std::numeric_limits<T>::min() && v.value <= std::numeric_limits<T>::max()) {
            field = static_cast<T>(v.value);
            return;
        }
        field = 0;
        if (!firstBad_) {
            firstBadCopy_.assign(keyText_ ? keyText_ : "", keyLength_);
            firstBad_ = firstBadCopy_.c_str();
        }
        ++badCount_;
    }

    bool scalar(Value v) {
        switch (context()) {
        case Ctx::Data: dataValue(v); break;
        case Ctx::Entry: entryValue(v); break;
        case Ctx::Array: ++arrayIndex_; break;  // a stray value takes its slot and fills nothing
        default: break;
        }
        return done();
    }

    void dataValue(Value v) {
        if (_T_CANDY_MAPS* r = target_.level) {
            switch (key_) {
            case FieldKey::Level: store(r->level, v); break;
            case FieldKey::DestScore: store(r->destScore, v); break;
            case FieldKey::Moves: store(r->moves, v); break;
            case FieldKey::Bonus: store(r->bonus, v); break;
            case FieldKey::Effect: store(r->effect, v); break;
            case FieldKey::Boss: store(r->boss, v); break;
            default: break;
            }
        } else if (_T_BOSS_DATA* b = target_.boss) {
            switch (key_) {
            case FieldKey::Boss: store(b->boss, v); break;
            case FieldKey::Blood: store(b->blood, v); break;
            case FieldKey::Rating: store(b->rating, v); break;
            case FieldKey::Strength: store(b->strength, v); break;
            case FieldKey::Id: store(b->id, v); break;
            case FieldKey::Var2: store(b->var2, v); break;
            case FieldKey::Var3: store(b->var3, v); break;
            case FieldKey::Var4: store(b->var4, v); break;
            case FieldKey::Skills:
            case FieldKey::Name:
            case FieldKey::Skins: break;  // strings only; anything else leaves the field empty
            default: break;
            }
        } else {
            if (key_ == FieldKey::Checksum && target_.checksum) store(*target_.checksum, v);
            if (key_ == FieldKey::VersionCode && target_.versionCode) store(*target_.versionCode, v);
        }
    }

    void entryValue(Value v) {
        switch (key_) {
        // A position that is not an integer lies outside the board: the entry is ignored.
        case FieldKey::Ix: store(entry_.ix, v); if (!v.isInt) entry_.ix = -1; break;
        case FieldKey::Iy: store(entry_.iy, v); if (!v.isInt) entry_.iy = -1; break;
        case FieldKey::Color: store(entry_.color, v); break;
        case FieldKey::FillType: store(entry_.fill_type, v); break;
        case FieldKey::ShapeType: store(entry_.shape_type, v); break;
        case FieldKey::RopeVert: store(entry_.rope_vert, v); break;
        case FieldKey::RopeHori: store(entry_.rope_hori, v); break;
        case FieldKey::Num: store(entry_.num, v); break;
        case FieldKey::ObjType: store(entry_.objType, v); break;
        default: break;
        }
    }

    // An entry's object has closed: put it where it belongs. The slot index moves on in pop().
    void commitEntry() {
        _T_CANDY_MAPS* r = target_.level;
        const int slot = arrayIndex_;
        switch (array_) {
        case FieldKey::Maps:
            if (entry_.ix >= 0 && entry_.ix < kBoardCols && entry_.iy >= 0 && entry_.iy < kBoardRows) {
                _T_MAP_ITEM& cell = r->maps[entry_.iy][entry_.ix];
                cell.color = entry_.color;
                cell.fill_type = entry_.fill_type;
                cell.shape_type = entry_.shape_type;
                cell.ix = entry_.ix;
                cell.iy = entry_.iy;
                cell.rope_vert = entry_.rope_vert;
                cell.rope_hori = entry_.rope_hori;
            }
            break;
        case FieldKey::DestCandys:
            if (slot < kDestCandySlots) r->dest_candys[slot] = {entry_.color, entry_.num};
            break;
        case FieldKey::DestBlanks:
            if (slot < kDestBlankSlots) r->dest_blanks[slot] = {entry_.color, entry_.num};
            break;
        case FieldKey::ExtraFalls:
            if (slot < kExtraFallSlots) r->extra_falls[slot] = {entry_.color, entry_.objType, entry_.num};
            break;
        default: break;
        }
    }

    static constexpr int kMaxDepth = 8;      // contexts kept; deeper is all skipped
    static constexpr int kMaxNesting = 64;  // deeper stops the parse

    Target target_;
    Ctx stack_[kMaxDepth] = {};
    int depth_ = 0;
    FieldKey key_ = FieldKey::None;  // key of the value that comes next in a Data or Entry context
    const char* keyText_ = nullptr;  // the key last read, for the warning
    unsigned keyLength_ = 0;
    FieldKey array_ = FieldKey::None;
    int arrayIndex_ = 0;
    Entry entry_;
    const char* firstBad_ = nullptr;
    std::string firstBadCopy_;
    int badCount_ = 0;
    bool tooDeep_ = false;
};

// Reads `path` and fills `target`. False, with the file's log line, when the file cannot be
// read or does not parse.
bool readDocument(const std::string& path, const Target& target) {
    // The resource archives are hooked into engine::FileUtils; an archive-aware read of the
    // services layer, when there is one, plugs in here.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::Data data;
    if (files->isFileExist(path)) data = files->getDataFromFile(path);
    if (data.empty()) {
        engine::logWarn(kTag, "open fail error ! failpath=%s", path.c_str());
        return false;
    }

    // Parsed in place: keys and strings are read straight from the buffer, never copied. A NUL
    // byte ends the text. The recursive parser is the fast one; the handler bounds its depth.
    data.push_back(0);
    DocumentHandler handler(target);
    rapidjson::InsituStringStream stream(reinterpret_cast<char*>(data.data()));
    rapidjson::Reader reader;
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseInsituFlag>(stream, handler);
    if (result.IsError()) {
        engine::logWarn(kTag, "GetParseError %s\n", rapidjson::GetParseError_En(result.Code()));
        if (handler.tooDeep())
            engine::logWarn(kTag, "%s: nested deeper than any level file, not read", path.c_str());
        else
            engine::logWarn(kTag, "%s: parse error at offset %zu", path.c_str(), result.Offset());
        return false;
    }
    if (handler.firstBadKey())
        engine::logWarn(kTag, "%s: %d value(s) that are not integers of their field's size read as 0 (first: \"%s\")",
                        path.c_str(), handler.badCount(), handler.firstBadKey());
    return true;
}

std::string numberedPath(const char* format, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

std::unique_ptr<MapsLoader>& instanceSlot() {
    static std::unique_ptr<MapsLoader> instance;
    return instance;
}

}  // namespace

// ---- Singleton ------------------------------------------------------------------------------

MapsLoader* MapsLoader::sharedLoader() {
    std::unique_ptr<MapsLoader>& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<MapsLoader>();
        slot->initData();
    }
    return slot.get();
}

void MapsLoader::resetForTests() { instanceSlot().reset(); }

// ---- Bulk loading ---------------------------------------------------------------------------

bool MapsLoader::initData() {
    loadPackageHeaderData();
    loaded_ = false;
    std::thread worker([this] {
        loadAllBossJsData();
        loadAllMspJsData();
        loadMapCopyDlicJsData();
        loaded_ = true;
    });
    worker.join();
    return true;
}

bool MapsLoader::loadPackageHeaderData() {
    int checksum = mapCount_;
    int version = versionCode_;
    Target target;
    target.checksum = &checksum;
    target.versionCode = &version;
    if (!readDocument(kPackageHeaderPath, target)) return false;
    mapCount_ = checksum;
    versionCode_ = version;
    return true;
}

void MapsLoader::loadAllBossJsData() {
    bosses_.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    int next = 0;
    for (int j = 0; j < mapCount_; ++j) {
        const std::string path = bossPath(j);
        if (!files->isFileExist(path)) continue;
        _T_BOSS_DATA boss;
        if (loadBossJsData(boss, path)) bosses_.emplace(next++, boss);
    }
}

void MapsLoader::loadAllMspJsData() {
    maps_.clear();
    for (int i = 0; i < mapCount_; ++i) {
        _T_CANDY_MAPS record;
        if (loadMapJsData(record, mapPath(i + 1))) maps_.emplace(i, record);
    }
}

void MapsLoader::loadMapCopyDlicJsData() {
    copyMaps_.clear();
    for (int i = 0; i < kChallengeLevelCount; ++i) {
        _T_CANDY_MAPS record;
        if (loadMapJsData(record, mapCopyPath(i + 1))) copyMaps_.emplace(i, record);
    }
}

// ---- Single files ---------------------------------------------------------------------------

bool MapsLoader::loadMapJsData(_T_CANDY_MAPS& record, const std::string& path) {
    _T_CANDY_MAPS fresh;
    Target target;
    target.level = &fresh;
    if (!readDocument(path, target)) return false;
    record = fresh;
    return true;
}

bool MapsLoader::loadBossJsData(_T_BOSS_DATA& record, const std::string& path) {
    _T_BOSS_DATA fresh;
    Target target;
    target.boss = &fresh;
    if (!readDocument(path, target)) return false;
    record = fresh;
    return true;
}

// ---- Copies by index ------------------------------------------------------------------------

int MapsLoader::loadMapsOfIndex(_T_CANDY_MAPS& record, int index) const {
    auto it = maps_.find(index);
    if (it == maps_.end()) return -1;
    record = it->second;
    return 0;
}

int MapsLoader::loadMapsCopyDlicOfIndex(_T_CANDY_MAPS& record, int index) const {
    auto it = copyMaps_.find(index);
    if (it == copyMaps_.end()) return -1;
    record = it->second;
    return 0;
}

int MapsLoader::loadBossOfIndex(_T_BOSS_DATA& record, int index) const {
    auto it = bosses_.find(index);
    if (it == bosses_.end()) return -1;
    record = it->second;
    return 0;
}

std::vector<int> MapsLoader::allBossMapIndexes() const {
    std::vector<int> indexes;
    for (const auto& [key, level] : maps_)
        if (level.boss > 0) indexes.push_back(key);
    return indexes;
}

// ---- File names -----------------------------------------------------------------------------

std::string MapsLoader::mapPath(int number) { return numberedPath("configMaps/Map_%d.json", number); }
std::string MapsLoader::mapCopyPath(int number) { return numberedPath("configMapsCopy/Map_%d.json", number); }
std::string MapsLoader::bossPath(int number) { return numberedPath("configBoss/Boss_%d.json", number); }
