// ConfigLeverUnlock: the level gates of the map, from "config/LeverUnlock_%d.csv" (with the
// language index). A gate of kind "unlock" opens a meta feature (101 daily sign-in,
// 102 challenge levels, 103 novice tasks) once the highest unlocked level reaches it; a gate of
// kind "reward" hands out a one-time reward there. Owned by ConfigManage.
//
// Columns: 0 level, 1 kind, 2 unlock kind or reward type, 3 reward amount, 4 text (unused),
// 5 tip text, 6 target point "x;y" of the unlock icon's flight.
#pragma once

#include <map>
#include <string>

// ---- Types ----------------------------------------------------------------------------------

enum E_LeverUnlock {
    LEVER_UNLOCK_SIGN = 101,      // daily sign-in
    LEVER_UNLOCK_COPY_DLIC = 102, // challenge levels
    LEVER_UNLOCK_TASK_NOVICE = 103,  // novice tasks
};

// One gate.
struct _UnlockInfo {
    int lever = 0;       // level number of the gate
    int count = 0;       // reward amount
    int type = 0;        // unlock kind or reward type
    std::string kind;    // "unlock" or "reward"
    std::string text;    // not used by the game
    std::string tip;     // shown as a toast when the gate's bubble is tapped
    float x = 0, y = 0;  // target point of the unlock icon; (0, 0) when not given
};

// ---- The gates ------------------------------------------------------------------------------

class ConfigLeverUnlock {
public:
    // Reads the table for `languageIndex` (1 Chinese, 0 otherwise); a missing table, no gates.
    // A row without a level from 1, a kind, and a whole-number type and amount is skipped
    // with a log line.
    void loadData(int languageIndex);
    // The gate at `lever`, or null.
    const _UnlockInfo* getInfoByLever(int lever) const;
    // True when `lever` is at or above the first (lowest) gate whose type is `kind`.
    bool isUnlockByType(int kind, int lever) const;
    // The level of that gate, or -1.
    int getUnlockLevel(int kind) const;
    // All gates by level.
    const std::map<int, _UnlockInfo>& getAll() const { return gates_; }

private:
    std::map<int, _UnlockInfo> gates_;
};
