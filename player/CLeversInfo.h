// CLeversInfo: the player's progress on each level of the main map: stars, best score, the
// reward-card state and whether the level's tutorial was finished.
//
// One list per process, loaded from the scrambled record "TY_1" on first use, extended to the
// number of level definitions and saved. The record at position i is level i + 1; the
// position decides everywhere, whatever its stored "lever" says. Which level is the newest
// playable one is the profile's "unlocks", not kept here.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <json/json.h>

// ---- Types ----------------------------------------------------------------------------------

// Reward-card states of a level.
enum E_REWARD_FLAG { REWARD_NONE = 0, REWARD_WAITING = 1, REWARD_TAKEN = 2 };

// Progress of one level.
struct LeverInfo {
    int lever = 0;       // 1-based level number ("lever")
    int star = 0;        // stars won, 0..3 ("star")
    int highest = 0;     // best score ("highest")
    int rewardFlag = 0;  // E_REWARD_FLAG ("rewardFlag")
    bool overTeach = false;  // tutorial run to its end ("overTeach")
};

// ---- The list -------------------------------------------------------------------------------

class CLeversInfo {
public:
    // The list, created, loaded, extended to the level count and saved on first use.
    static CLeversInfo* sharedLeversList();
    // Drops the list; the next sharedLeversList loads it again.
    static void reset();
    // Where the number of level definitions comes from (the level loader, set at start-up).
    // Without one, "configMaps/PackageHeader.json" is read for its "checksum".
    static void setLevelCountProvider(std::function<int()> provider);
    // The number of level definitions of the main map.
    static int levelCount();
    // Levels 4 to 8, and above 8 every fifth (13, 18, ...), carry reward cards.
    static bool isRewardLever(int lever);

    // Loads "TY_1" into the list; an absent or broken record leaves the list as it is.
    void init();
    // Writes the whole list as "TY_1". False when the store could not write it.
    bool saveLeverList();
    // The same record put in the store without writing it (see PlayerSave).
    void stageLeverList();
    // The stored record of a list of levels, as "TY_1" holds it.
    static Json::Value toRecord(const std::vector<LeverInfo>& levels);
    // The record of level n; null when n is 0 or past the end. Valid until reset.
    LeverInfo* getItemByLever(int n);
    int size() const { return static_cast<int>(items_.size()); }
    const std::vector<LeverInfo>& items() const { return items_; }
    // Appends fresh records for the levels from size() + 1 up to `count`.
    void extendTo(int count);
    // Loads the list again in place (an absent record leaves it empty) and extends it to the
    // level count; not saved. Used after the progress was imported into the store.
    void reload();

    CLeversInfo(const CLeversInfo&) = delete;
    CLeversInfo& operator=(const CLeversInfo&) = delete;

private:
    CLeversInfo() = default;
    friend struct std::default_delete<CLeversInfo>;
    ~CLeversInfo() = default;

    std::vector<LeverInfo> items_;
};
