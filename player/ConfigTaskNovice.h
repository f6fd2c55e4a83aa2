// ConfigTaskNovice: the novice tasks, from "config/TasksNovice.csv", with their progress and
// stages kept in the string-map record "TY_2TaskNovice" ("<id>State", "<id>TaskStage").
// Tasks are worked through in order, at most one open at a time. Owned by ConfigManage.
//
// Columns: 0 id, 1 event kind ("unlock": a level won), 2 text (unused), 3 events needed,
// 4 target level, 5 text (unused), 6 rewards "type:amount;type:amount".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/RewardGrant.h"

// ---- Types ----------------------------------------------------------------------------------

enum E_TASK_STAGE {
    TASK_STAGE_LOCKED = 0,    // not yet open
    TASK_STAGE_OPEN = 1,      // open, in progress
    TASK_STAGE_FINISHED = 2,  // finished, reward waiting
    TASK_STAGE_REWARDED = 3,  // reward taken
};

// One task.
class TaskNoviceInfo {
public:
    int getId() const { return id_; }
    const std::string& getKind() const { return kind_; }
    const std::string& getText() const { return text_; }
    const std::string& getText2() const { return text2_; }
    int getNeedCount() const { return needCount_; }
    int getTargetLevel() const { return targetLevel_; }
    // Reward type to amount, by type (a repeated type keeps its first amount).
    const std::map<int, int>& getRewards() const { return rewards_; }
    int getCurState() const { return curState_; }
    void setCurState(int events) { curState_ = events; }
    E_TASK_STAGE getTaskStage() const { return stage_; }
    void setTaskStage(E_TASK_STAGE stage) { stage_ = stage; }

private:
    friend class ConfigTaskNovice;
    int id_ = 0;
    std::string kind_;
    std::string text_;
    std::string text2_;
    int needCount_ = 0;
    int targetLevel_ = 0;
    std::map<int, int> rewards_;
    int curState_ = 0;
    E_TASK_STAGE stage_ = TASK_STAGE_LOCKED;
};

// What taking a task's reward came to.
struct TaskRewardTaken {
    bool taken = false;  // false: the task had no reward waiting
    int type = -1;       // the reward granted (the entry of the lowest type), -1 without one
    int amount = 0;
    RewardGrant grant;   // what reached the profile
};

// ---- The tasks ------------------------------------------------------------------------------

class ConfigTaskNovice {
public:
    static constexpr const char* kRecordName = "TaskNovice";

    // Reads the table, then the stored states, then opens the next task. True when a stored
    // record existed.
    bool loadData();
    // Writes every task's progress and stage. False when the store could not write.
    bool saveInfo();
    // The same record put into the store without writing it: the next save takes it along.
    void stageInfo();
    // Opens the first task in stage 0 unless one is already open.
    void opendNewestTask();

    // ---- Progress ----
    // A won level of the main map: the open task aiming at it counts one win; a task that
    // finishes tells the listener, opens the next task, saves, and sets the newest-task flag
    // (cleared by every other win).
    void completeOneLevel(int level);
    // Moves task `id` from "reward waiting" to "reward taken", tells the listener and saves;
    // false (nothing changed) when its reward is not waiting.
    bool getReward(int id);
    // getReward without the save: the record is staged for the next save.
    bool markRewardTaken(int id);
    // getReward, and the task's first reward (lowest type) granted to the profile. Only that
    // entry is granted; a task without rewards is just marked taken.
    TaskRewardTaken takeReward(int id);
    // The timed task gift: when every task is finished while its countdown still runs, stops
    // the countdown and grants reward 110 (saved together); true when it did, with the grant
    // in `granted` when given.
    bool takeTimedGift(RewardGrant* granted = nullptr);

    // Called whenever a task finishes or its reward is taken (the main looper turns it into
    // message 5 for the screen on show). Process-wide; null for none.
    static void setChangeListener(std::function<void()> listener);

    // ---- Queries ----
    // The first task with that event kind and target level, or null.
    TaskNoviceInfo* getItemByLevel(const std::string& kind, int level);
    // The task with that id, or null.
    TaskNoviceInfo* getItemByName(int id);
    // The position of the first open task, or 0.
    int getCurTaskIdx() const;
    bool isFinishAll() const;        // every task in stage 2 or 3
    bool isRewardedAll() const;      // every task in stage 3
    bool isRewardAvailable() const;  // some task in stage 2
    // Every task's progress back to 0 (stages stay).
    void reset();
    const std::vector<std::unique_ptr<TaskNoviceInfo>>& getTasks() const { return tasks_; }

    bool getUnlockNewestTask() const { return unlockNewestTask_; }
    void setUnlockNewestTask(bool on) { unlockNewestTask_ = on; }

private:
    std::vector<std::unique_ptr<TaskNoviceInfo>> tasks_;
    bool unlockNewestTask_ = false;
};
