// CUserInfo: the player's profile: gems ("coins"), energy, boosters, the counters of the meta
// screens and the countdowns that run while the game is closed.
//
// One instance per process, loaded from the scrambled record "TY_2" on first use and written
// back as a whole by `saveUserInfo`. Every change of gems, energy or boosters posts
// "MSG_CHANGE_COIN", "MSG_CHANGE_ENERGY" or "MSG_CHANGE_TOOL"; listeners read the new value
// from the profile. Example: a reward screen calls `addCoins(50, false)` (which saves) and
// `addToolNum(1, 3, false)` followed by `saveUserInfo()`.
//
// Booster indices: 0 board refresh, 1 hammer, 2 colour changer, 3 bomb, 4 five extra moves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kerapo/Worker.h"

struct CalendarDay;

// ---- Names ----------------------------------------------------------------------------------

inline constexpr const char* MSG_CHANGE_COIN = "MSG_CHANGE_COIN";
inline constexpr const char* MSG_CHANGE_ENERGY = "MSG_CHANGE_ENERGY";
inline constexpr const char* MSG_CHANGE_TOOL = "MSG_CHANGE_TOOL";

// ---- The profile ----------------------------------------------------------------------------

class CUserInfo {
public:
    static constexpr int kToolCount = 5;
    static constexpr unsigned kEnergyInterval = 1800;       // seconds per regained energy
    static constexpr int kFullEnergyDaySeconds = 86400;
    static constexpr unsigned kFullEnergyDayEnergy = 10;
    static constexpr int kTaskGiftSeconds = 129600;          // 36 hours
    static constexpr int kDailyVideoCount = 20;
    static constexpr int kCopyInfoTimeoutSeconds = 10;     // the challenge's network time check

    // ---- Life of the instance ----
    // The profile, created and loaded on first use.
    static CUserInfo* sharedUserInfo();
    // Drops the instance; the next sharedUserInfo creates and loads it again.
    static void resetUserInfo();
    // The record keys: "TY_2" (profile, and the tag of every plain key), "TY_1" (level list),
    // "TY_3" (unused).
    static std::string getKEYUSERINFO() { return "TY_2"; }
    static std::string getKEYLEVERLIST() { return "TY_1"; }
    static std::string getKEYHEROLIST() { return "TY_3"; }

    // Loads the record, catches up the clocks and runs the challenge daily check.
    void init();
    // Loads the profile again, as a new instance would (new-profile values, then the record),
    // in place: the temporary rewards and the new-level flag start again too, and every change
    // notification is posted. Used after the progress was imported into the store.
    void reload();
    // Writes the whole profile (with "endMills" set to now). False when the store could not
    // write it to the disk.
    bool saveUserInfo();
    // The same record put in the store without writing it: the next flush writes it (with the
    // level list, see PlayerSave).
    void stageUserInfo();

    // ---- Gems ----
    unsigned getCoins() const { return coins_; }
    // Stores, saves and posts MSG_CHANGE_COIN when `n` differs from the count.
    void setCoins(unsigned n);
    // setCoins(count + delta), never below 0. With `temporary`, the temporary gems become delta
    // (delta above 0) or grow by |delta|.
    void addCoins(int delta, bool temporary);

    // ---- Energy ----
    unsigned getEnergys() const { return energys_; }
    // Stores and posts MSG_CHANGE_ENERGY; no save.
    void setEnergys(unsigned n);
    // Adds `delta` (never below 0) and posts, unless a full-energy day runs, or delta is a loss
    // while the unlimited-energy flag is set. No save.
    void addEnergy(int delta);
    unsigned getMaxEnergys() const { return maxEnergys_; }
    void setMaxEnergys(unsigned n) { maxEnergys_ = n; }
    bool getAllFullEnergy() const { return allFullEnergy_; }
    void setAllFullEnergy(bool on) { allFullEnergy_ = on; }
    unsigned getEnergySeconds() const { return energySeconds_; }
    void setEnergySeconds(unsigned seconds) { energySeconds_ = seconds; }
    // True (and the flag set) while "SecondFullEnergyLeft" is at least 1.
    bool getOneDayFullEnergy();
    // When on: energy 10, 86400 seconds, saved. The flag takes `on` in both cases.
    void setOneDayFullEnergy(bool on);

    // ---- Boosters ----
    unsigned getToolNum(int index) const;
    // Index 0..4 only: sets the count and posts MSG_CHANGE_TOOL; no save.
    void setToolNum(int count, int index);
    // Index 0..4 only: adds `count` (may be negative, never below 0) and posts; a temporary
    // grant or any use also moves the booster's temporary count. No save.
    void addToolNum(int count, int index, bool temporary);
    unsigned getTempCoins() const { return tempCoins_; }
    int getTempToolNum(int index) const;
    // Temporary gems and boosters back to 0 (a level is set up).
    void resetTempReward();
    // Takes back what is left of the temporary gems and boosters (the session ends).
    void removeTempReward();

    // ---- Timed gift and sign-in ----
    // "SecondTaskGift" = 129600 when on, 0 when off; saved.
    void setTaskNoviceGift(bool on);
    bool getTaskNoviceGift() const { return secondTaskGift_ > 0; }
    // True when today's sign-in was taken ("LastLoginRewardDate" is today's date, or a later
    // one when the clock was moved back).
    bool getLogined() const;
    // On a day after the wheel's last spin ("RotaryLastPlayTime"), the wheel's spins and the
    // free-gem videos start again at 20; true when they did. No save. Run by init and by the
    // wheel when it opens, so a game left open over midnight gets the new day's spins.
    bool refreshDailyVideoCounts(const CalendarDay& today);

    // ---- Plain fields (no save, no notification) ----
    unsigned getStars() const { return stars_; }
    void setStars(unsigned n) { stars_ = n; }
    unsigned getPlays() const { return plays_; }
    void setPlays(unsigned n) { plays_ = n; }
    unsigned getWins() const { return wins_; }
    void setWins(unsigned n) { wins_ = n; }
    unsigned getHighscore() const { return highscore_; }
    void setHighscore(unsigned n) { highscore_ = n; }
    unsigned getUnlocks() const { return unlocks_; }
    void setUnlocks(unsigned n) { unlocks_ = n; }
    int getVideoPlayCount() const { return videoPlayCount_; }
    void setVideoPlayCount(int n) { videoPlayCount_ = n; }
    int getVideoPlayFreeCount() const { return videoPlayFreeCount_; }
    void setVideoPlayFreeCount(int n) { videoPlayFreeCount_ = n; }
    const std::string& getUsername() const { return username_; }
    void setUsername(const std::string& name) { username_ = name; }
    const std::string& getNickname() const { return nickname_; }
    void setNickname(const std::string& name) { nickname_ = name; }
    const std::string& getRankname() const { return rankname_; }
    const std::string& getEndMills() const { return endMills_; }
    const std::string& getFreegetSegment() const { return freegetSegment_; }
    void setFreegetSegment(const std::string& segment) { freegetSegment_ = segment; }
    unsigned getContiousLoginDay() const { return contiousLoginDay_; }
    // When the profile was loaded, wall-clock milliseconds.
    int64_t getLoadMillis() const { return loadMillis_; }

    // ---- Plain accessors of the meta screens ----
    virtual int getSecondFullEnergyLeft() { return secondFullEnergyLeft_; }
    virtual void setSecondFullEnergyLeft(int seconds) { secondFullEnergyLeft_ = seconds; }
    virtual int getCopyDlicPlayCount() { return copyDlicPlayCount_; }
    virtual void setCopyDlicPlayCount(int n) { copyDlicPlayCount_ = n; }
    virtual bool getCopyDlicPassed() { return copyDlicPassed_; }
    virtual void setCopyDlicPassed(bool passed) { copyDlicPassed_ = passed; }
    virtual int getCopyDlicCurLever() { return copyDlicCurLever_; }
    virtual void setCopyDlicCurLever(int lever) { copyDlicCurLever_ = lever; }
    virtual int getCopyDlicShareCount() { return copyDlicShareCount_; }
    virtual void setCopyDlicShareCount(int n) { copyDlicShareCount_ = n; }
    virtual bool getIsUnlockNewLever() { return isUnlockNewLever_; }
    virtual void setIsUnlockNewLever(bool on) { isUnlockNewLever_ = on; }
    virtual int getSecondTaskGift() { return secondTaskGift_; }
    virtual void setSecondTaskGift(int seconds) { secondTaskGift_ = seconds; }
    virtual bool getMusicEnabled() { return musicEnable_; }
    virtual void setMusicEnabled(bool on) { musicEnable_ = on; }

    // ---- Generic string-map records ("TY_2" + name) ----
    // Writes one text member per entry. True (false only when the disk write failed).
    bool saveData(const std::map<std::string, std::string>& values, const std::string& name);
    // Fills the map's existing keys from the record (missing members keep the map's value);
    // false, map untouched, when the record is absent. A record that does not read leaves the
    // map untouched and gives true (it exists).
    bool readData(std::map<std::string, std::string>& values, const std::string& name);

    // ---- Challenge daily check ----
    // Asks for the network time on a worker, with a short time-out, and applies the daily reset
    // on the main thread whenever the answer arrives; returns at once, so a load never waits on
    // the network. Without network time nothing changes.
    void initCopyInfo();
    // Waits until the time check of the last load has its answer; the reset is then applied at
    // the director's next frame (tests).
    void waitCopyInfoCheckForTests();
    // The daily reset at network time `netMillis`: once per new UTC date, plays 3, not
    // finished, level 1, shares 1 (the first check ever keeps a finished challenge).
    void _applyCopyDailyReset(int64_t netMillis);

    // ---- Energy catch-up ----
    // Makes up for the time since "endMills" at `nowMillis`: energy, its countdown and the two
    // other countdowns. Run once by init.
    void _catchUpClocks(int64_t nowMillis);

    virtual ~CUserInfo() = default;
    CUserInfo(const CUserInfo&) = delete;
    CUserInfo& operator=(const CUserInfo&) = delete;

private:
    CUserInfo() = default;
    void post(const char* name);

    unsigned maxEnergys_ = 5;
    bool allFullEnergy_ = true;
    unsigned energys_ = 5;
    unsigned coins_ = 0;
    unsigned highscore_ = 0;
    unsigned wins_ = 0;
    unsigned plays_ = 0;
    unsigned stars_ = 0;
    unsigned unlocks_ = 1;
    unsigned energySeconds_ = kEnergyInterval;
    std::string endMills_;
    std::string freegetSegment_;
    bool musicEnable_ = true;
    int videoPlayCount_ = kDailyVideoCount;
    int videoPlayFreeCount_ = kDailyVideoCount;
    bool oneDayFullEnergy_ = false;
    int secondFullEnergyLeft_ = 0;
    int secondTaskGift_ = 0;
    int copyDlicPlayCount_ = 3;
    bool copyDlicPassed_ = false;
    int copyDlicShareCount_ = 1;
    std::array<unsigned, kToolCount> tools_ = {1, 1, 1, 1, 0};
    std::string username_;
    std::string nickname_;
    std::string rankname_;
    unsigned contiousLoginDay_ = 0;

    // In memory only.
    unsigned tempCoins_ = 0;
    std::array<int, kToolCount> tempTools_ = {0, 0, 0, 0, 0};
    int64_t loadMillis_ = 0;
    bool isUnlockNewLever_ = false;
    int copyDlicCurLever_ = 1;

    // The network time check of the last load: its answer is applied only while this profile
    // lives (the task holds `alive_` weakly); the worker ends before the profile does.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
    kerapo::Worker copyInfoCheck_;
};
