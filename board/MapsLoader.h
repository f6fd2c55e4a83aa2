// MapsLoader: the level, challenge-level and boss files, read once into plain records.
//
// At start-up `sharedLoader()` reads the package header "configMaps/PackageHeader.json", then,
// on one worker thread that it waits for, every boss file "configBoss/Boss_%d.json", every level
// file "configMaps/Map_%d.json" and the seven challenge levels "configMapsCopy/Map_%d.json".
// Afterwards callers take copies of single records by 0-based index (level number minus 1).
//
// Every file is a JSON object whose member "_DataRoot" holds the keys; every value is an
// integer except the boss strings; unknown keys are ignored. A file that is missing or empty
// logs "open fail error ! failpath=<path>", one that does not parse logs
// "GetParseError <text>"; either yields no record, and the other files are still read.
//
// Example:
//     _T_CANDY_MAPS level;
//     if (MapsLoader::sharedLoader()->loadMapsOfIndex(level, number - 1) == 0) board->loadMap(level);
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/BoardTypes.h"

// ---- Records --------------------------------------------------------------------------------

// One cell of a level (five 32-bit words).
struct _T_MAP_ITEM {
    int32_t color = 0;       // E_CANDY_COLOR of the piece; for a ghost the colour it eats
    int16_t fill_type = 0;   // E_FILL_TYPE: what the cell holds at the start; 0 = no cell
    int16_t shape_type = 0;  // E_SHAPE_TYPE: the piece's variant
    int32_t ix = 0;          // column 0..8, 0 at the left
    int32_t iy = 0;          // row 0..8, 0 at the bottom
    int16_t rope_vert = 0;   // > 0: a rope on the cell's left edge (between columns ix-1 and ix)
    int16_t rope_hori = 0;   // > 0: a rope on the cell's bottom edge (between rows iy-1 and iy)
};
static_assert(sizeof(_T_MAP_ITEM) == 20, "_T_MAP_ITEM is five 32-bit words");

// A collection goal slot: `num` pieces of `color`.
struct _T_DEST_ITEM {
    int32_t color = 0;
    int32_t num = 0;
};

// A spawn seed slot: pieces of kind `objType` (1 candy, 2 paper, 5 ghost, 7 gem) and `color`,
// with weight `num`; a slot with `num` <= 0 is empty.
struct _T_FALL_ITEM {
    int32_t color = 0;
    int32_t objType = 0;
    int32_t num = 0;
};

constexpr int kDestCandySlots = 6;
constexpr int kDestBlankSlots = 2;
constexpr int kExtraFallSlots = 19;

// One level. A fresh record has no cells (fill_type 0) with each cell's ix and iy set to its own
// coordinates, and every other field 0.
struct _T_CANDY_MAPS {
    _T_MAP_ITEM maps[kBoardRows][kBoardCols];  // indexed [iy][ix]
    int32_t level = 0;      // level number; selects the spawn sheet "config/config_Sheet%d.json"
    int32_t destScore = 0;  // target score
    int32_t moves = 0;      // move limit
    int16_t bonus = 0;      // > 0: bonus time after a win
    int16_t effect = 0;     // > 0: matches of four or more leave a cell effect
    int32_t boss = 0;       // 0 normal level; k > 0 fought against boss record k-1
    _T_DEST_ITEM dest_candys[kDestCandySlots];  // goals; num 0 or colour outside 1..6 is no goal
    _T_DEST_ITEM dest_blanks[kDestBlankSlots];  // [0].num stones to break; [1].num for the goal panel
    _T_FALL_ITEM extra_falls[kExtraFallSlots];  // spawn seeds

    _T_CANDY_MAPS() {
        for (int iy = 0; iy < kBoardRows; ++iy)
            for (int ix = 0; ix < kBoardCols; ++ix) {
                maps[iy][ix].ix = ix;
                maps[iy][ix].iy = iy;
            }
    }
    // The cell at (ix, iy); both must be 0..8.
    _T_MAP_ITEM& cell(int ix, int iy) { return maps[iy][ix]; }
    const _T_MAP_ITEM& cell(int ix, int iy) const { return maps[iy][ix]; }
};

// One boss.
struct _T_BOSS_DATA {
    int32_t boss = 0;       // boss number from the file
    char skills[4] = {};    // zero-terminated; a character (1..127) at position k switches skill k on
    char name[32] = {};     // zero-terminated, at most 31 bytes
    char skins[32] = {};    // zero-terminated, at most 31 bytes
    int32_t blood = 0;      // hit points
    int32_t rating = 0;
    int32_t strength = 0;   // 0, 1 or other: selects the attack preparation
    int32_t id = 0;
    int32_t var2 = 0;
    int32_t var3 = 0;
    int32_t var4 = 0;

    // Whether skill 0, 1 or 2 is on.
    bool hasSkill(int k) const {
        if (k < 0 || k > 2) return false;
        for (int i = 0; i < k; ++i)
            if (skills[i] == 0) return false;  // the string ends before position k
        const unsigned char c = static_cast<unsigned char>(skills[k]);
        return c >= 1 && c <= 127;
    }
};

// ---- The loader -----------------------------------------------------------------------------

class MapsLoader {
public:
    // The single loader; the first call creates it and runs initData (start-up does this).
    static MapsLoader* sharedLoader();
    // Destroys the single loader so the next sharedLoader reads the files again (tests).
    static void resetForTests();

    // An empty loader that has read nothing (tests and tools; the game uses sharedLoader).
    MapsLoader() = default;
    MapsLoader(const MapsLoader&) = delete;
    MapsLoader& operator=(const MapsLoader&) = delete;

    // Bulk loading.
    // Reads the header, then bosses, levels and challenge levels on one worker thread, and
    // waits for it. Returns true.
    bool initData();
    // Reads "configMaps/PackageHeader.json": level count from `checksum`, version code from
    // `versionCode`. False when the file is missing, empty or does not parse.
    bool loadPackageHeaderData();
    // Clears the bosses, then reads boss files 0 .. mapCount()-1 that exist and parse, each
    // under the next free key (0, 1, 2, ...). Missing files are skipped without a message.
    void loadAllBossJsData();
    // Clears the levels, then reads level file i+1 under key i for i in 0 .. mapCount()-1;
    // a file that cannot be read leaves its key absent.
    void loadAllMspJsData();
    // The same for the challenge levels 1 to 7, under keys 0 to 6.
    void loadMapCopyDlicJsData();

    // Single files. On success the record is replaced by a fresh record filled from the file
    // and true is returned; on failure the record is untouched and false is returned.
    bool loadMapJsData(_T_CANDY_MAPS& record, const std::string& path);
    bool loadBossJsData(_T_BOSS_DATA& record, const std::string& path);

    // Copies by 0-based index: 0 and the record filled, or -1 with the record untouched when
    // the index is absent.
    int loadMapsOfIndex(_T_CANDY_MAPS& record, int index) const;
    int loadMapsCopyDlicOfIndex(_T_CANDY_MAPS& record, int index) const;
    int loadBossOfIndex(_T_BOSS_DATA& record, int index) const;

    // Counts and lookups.
    // The level count from the header (not the number of level files read).
    int mapCount() const { return mapCount_; }
    // Challenge levels read.
    int mapCopyDlicCount() const { return static_cast<int>(copyMaps_.size()); }
    // Bosses read.
    int bossCount() const { return static_cast<int>(bosses_.size()); }
    // 0-based keys of the levels whose `boss` is above 0, ascending.
    std::vector<int> allBossMapIndexes() const;
    // `versionCode` of the header (kept, not used).
    int versionCode() const { return versionCode_; }
    // True once the bulk loads of initData have finished.
    bool isLoaded() const { return loaded_.load(); }

    // File names.
    static std::string mapPath(int number);      // "configMaps/Map_%d.json"
    static std::string mapCopyPath(int number);  // "configMapsCopy/Map_%d.json"
    static std::string bossPath(int number);     // "configBoss/Boss_%d.json"
    static constexpr const char* kPackageHeaderPath = "configMaps/PackageHeader.json";
    static constexpr int kChallengeLevelCount = 7;

private:
    int mapCount_ = 0;
    int versionCode_ = 0;
    std::atomic<bool> loaded_{false};
    std::map<int, _T_CANDY_MAPS> maps_;
    std::map<int, _T_CANDY_MAPS> copyMaps_;
    std::map<int, _T_BOSS_DATA> bosses_;
};
