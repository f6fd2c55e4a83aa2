// ConfigManage: owner of the two tables that live for the whole run, the level gates and the
// novice tasks, and the pictures of the unlock and reward kinds.
#pragma once

#include <memory>
#include <string>

#include "player/ConfigLeverUnlock.h"
#include "player/ConfigTaskNovice.h"

class ConfigManage {
public:
    // The instance, created on first use with both tables loaded.
    static ConfigManage* getInstance();
    // Drops the instance and both tables.
    static void destroyInstance();
    // The language index used for the tables and pictures (1 Chinese, 0 otherwise); set at
    // start-up before first use.
    static void setLanguageIndex(int index);
    static int getLanguageIndex();

    // Loads the gates, then the tasks.
    void loadConfig();
    // Reloads the novice tasks only (after a logout or a profile reset).
    void reloadData();

    ConfigLeverUnlock& getLeverUnlock() { return leverUnlock_; }
    ConfigTaskNovice& getTaskNovice() { return taskNovice_; }

    // ---- Pictures ----
    // Icon of an unlock kind; empty for an unknown kind.
    std::string getUnlockResIcon(int kind) const;
    // Description picture of an unlock kind (Chinese), or the generic label in other languages.
    std::string getUnlockResDes(int kind) const;
    // "GUI/rotary/rotary_reward_%d.png" of reward kind n.
    std::string getRewardResIcon(int n) const;

    ConfigManage(const ConfigManage&) = delete;
    ConfigManage& operator=(const ConfigManage&) = delete;

private:
    ConfigManage() = default;
    friend struct std::default_delete<ConfigManage>;
    ~ConfigManage() = default;

    ConfigLeverUnlock leverUnlock_;
    ConfigTaskNovice taskNovice_;
};
