/*
 * Builds the novice tasks from the table, lays the stored progress over them and moves them
 * through the stages locked, open, finished and rewarded. Wins enter through completeOneLevel,
 * which finishes the open task and opens the next; takeReward and takeTimedGift hand their state
 * change to the grant as a callback. The tasks in memory are the working copy: stageInfo copies
 * them to the store, and saveInfo also flushes it.
 */
#include "player/ConfigTaskNovice.h"

#include <algorithm>

#include "engine/Log.h"
#include "kerapo/UserDefault.h"
#include "kerapo/utils.h"
#include "player/CSVParser.h"
#include "player/CUserInfo.h"
#include "player/GC_Tool.h"
#include "player/ScrambledRecord.h"

namespace {
// Task 7 has the record fields "7State" and "7TaskStage"; loading and saving must build the same
// keys, or progress is lost.
std::string stateKey(int id) { return std::to_string(id) + "State"; }
std::string stageKey(int id) { return std::to_string(id) + "TaskStage"; }

std::function<void()>& changeListener() {
    static std::function<void()> listener;
    return listener;
}

void tellChanged() {
    if (changeListener()) changeListener()();
}
}  // namespace

bool ConfigTaskNovice::loadData() {
    tasks_.clear();
    CSVParser table("config/TasksNovice.csv");
    if (table.getRowCount() == 0) {
        engine::logWarn("player", "config/TasksNovice.csv is missing or empty: no novice tasks");
    }
    for (size_t r = 1; r < table.getRowCount(); ++r) {
        auto task = std::make_unique<TaskNoviceInfo>();
        task->id_ = GC_Tool::stringToInt(table.getCell(r, 0));
        task->kind_ = table.getCell(r, 1);
        task->text_ = table.getCell(r, 2);
        task->needCount_ = GC_Tool::stringToInt(table.getCell(r, 3));
        task->targetLevel_ = GC_Tool::stringToInt(table.getCell(r, 4));
        task->text2_ = table.getCell(r, 5);
        for (const std::string& entry : kerapo::utils::splitString(table.getCell(r, 6), ";")) {
            const std::vector<std::string> parts = kerapo::utils::splitString(entry, ":");
            // An entry without both type and amount is left out: "1:20;4" gives only type 1 with
            // amount 20.
            if (parts.size() < 2) {
                continue;
            }
            task->rewards_.emplace(GC_Tool::stringToInt(parts[0]), GC_Tool::stringToInt(parts[1]));
        }
        tasks_.push_back(std::move(task));
    }

    std::map<std::string, std::string> states;
    // The map goes to readData already holding each expected key; "0" means no progress and a
    // locked stage.
    for (const auto& task : tasks_) {
        states[stateKey(task->id_)] = "0";
        states[stageKey(task->id_)] = "0";
    }
    const bool stored = CUserInfo::sharedUserInfo()->readData(states, kRecordName);
    if (stored) {
        for (const auto& task : tasks_) {
            task->curState_ = GC_Tool::stringToInt(states[stateKey(task->id_)]);
            const int stage = GC_Tool::stringToInt(states[stageKey(task->id_)]);
            // A stage outside 0 to 3 falls back to locked, so the cast never makes a value the
            // enum lacks.
            task->stage_ = (stage >= TASK_STAGE_LOCKED && stage <= TASK_STAGE_REWARDED)
                               ? static_cast<E_TASK_STAGE>(stage)
                               : TASK_STAGE_LOCKED;
        }
    }
    // Runs with or without a stored record: on a first start every task is locked, and this opens
    // the first one, in memory only.
    opendNewestTask();
    return stored;
}

namespace {
Json::Value taskRecord(const std::vector<std::unique_ptr<TaskNoviceInfo>>& tasks) {
    Json::Value record(Json::objectValue);
    for (const auto& task : tasks) {
        record[stateKey(task->getId())] = std::to_string(task->getCurState());
        record[stageKey(task->getId())] = std::to_string(static_cast<int>(task->getTaskStage()));
    }
    return record;
}
}  // namespace

bool ConfigTaskNovice::saveInfo() {
    stageInfo();
    if (!kerapo::UserDefault::getInstance()->flush()) {
        engine::logError("player", "the novice tasks could not be written to the disk");
        return false;
    }
    return true;
}

void ConfigTaskNovice::stageInfo() {
    ScrambledRecord::stage(CUserInfo::getKEYUSERINFO() + kRecordName, taskRecord(tasks_));
}

// Stops at the first task that is open or locked. Stages 2 3 0 0 become 2 3 1 0, and 2 3 1 0 stays
// as it is; when all are finished or rewarded, nothing opens.
void ConfigTaskNovice::opendNewestTask() {
    for (const auto& task : tasks_) {
        if (task->stage_ == TASK_STAGE_OPEN) {
            return;
        }
        if (task->stage_ == TASK_STAGE_LOCKED) {
            task->stage_ = TASK_STAGE_OPEN;
            return;
        }
    }
}

TaskNoviceInfo* ConfigTaskNovice::getItemByLevel(const std::string& kind, int level) {
    for (const auto& task : tasks_) {
        if (task->kind_ == kind && task->targetLevel_ == level) {
            return task.get();
        }
    }
    return nullptr;
}

TaskNoviceInfo* ConfigTaskNovice::getItemByName(int id) {
    for (const auto& task : tasks_) {
        if (task->id_ == id) {
            return task.get();
        }
    }
    return nullptr;
}

int ConfigTaskNovice::getCurTaskIdx() const {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i]->stage_ == TASK_STAGE_OPEN) {
            return static_cast<int>(i);
        }
    }
    // 0 also stands for no open task, so the caller cannot tell that from the first position.
    return 0;
}

// True for an empty list, which is why takeTimedGift tests tasks_.empty() first.
bool ConfigTaskNovice::isFinishAll() const {
    for (const auto& task : tasks_) {
        if (task->stage_ != TASK_STAGE_FINISHED && task->stage_ != TASK_STAGE_REWARDED) {
            return false;
        }
    }
    return true;
}

bool ConfigTaskNovice::isRewardedAll() const {
    for (const auto& task : tasks_) {
        if (task->stage_ != TASK_STAGE_REWARDED) {
            return false;
        }
    }
    return true;
}

bool ConfigTaskNovice::isRewardAvailable() const {
    for (const auto& task : tasks_) {
        if (task->stage_ == TASK_STAGE_FINISHED) {
            return true;
        }
    }
    return false;
}

// Changes memory only; the next stageInfo or saveInfo carries it to the store.
void ConfigTaskNovice::reset() {
    for (const auto& task : tasks_) {
        task->curState_ = 0;
    }
}

void ConfigTaskNovice::setChangeListener(std::function<void()> listener) { changeListener() = std::move(listener); }

void ConfigTaskNovice::completeOneLevel(int level) {
    TaskNoviceInfo* task = getItemByLevel("unlock", level);
    if (task == nullptr || task->stage_ != TASK_STAGE_OPEN) {
        unlockNewestTask_ = false;
        return;
    }
    // The count is capped at the need, or at 1 when the table asks for none. With a need of 3, the
    // first two wins are saved and return below and the third finishes; with a need of 0, one win
    // finishes.
    task->curState_ = std::min(task->curState_ + 1, std::max(task->needCount_, 1));
    if (task->curState_ < task->needCount_) {
        // Counted, not finished yet: the progress is kept for the next run.
        saveInfo();
        unlockNewestTask_ = false;
        return;
    }
    task->stage_ = TASK_STAGE_FINISHED;
    // The listener runs before the next task is opened and before the save, so it sees this task
    // finished but not yet its successor open.
    tellChanged();
    opendNewestTask();
    saveInfo();
    unlockNewestTask_ = true;
}

bool ConfigTaskNovice::getReward(int id) {
    if (!markRewardTaken(id)) {
        return false;
    }
    saveInfo();
    return true;
}

bool ConfigTaskNovice::markRewardTaken(int id) {
    TaskNoviceInfo* task = getItemByName(id);
    // Only a finished task passes, so a second call for the same id changes nothing.
    if (task == nullptr || task->stage_ != TASK_STAGE_FINISHED) {
        return false;
    }
    task->stage_ = TASK_STAGE_REWARDED;
    tellChanged();
    stageInfo();
    return true;
}

TaskRewardTaken ConfigTaskNovice::takeReward(int id) {
    TaskRewardTaken out;
    TaskNoviceInfo* task = getItemByName(id);
    // Checked here as well as in markRewardTaken, because the callback below drops that result and
    // could not stop the grant.
    if (task == nullptr || task->stage_ != TASK_STAGE_FINISHED) {
        return out;
    }
    out.taken = true;
    if (task->rewards_.empty()) {
        getReward(id);
        return out;
    }
    // The map is sorted by type, so "4:1;1:20" grants type 1 with amount 20.
    const auto& [type, amount] = *task->rewards_.begin();
    out.type = type;
    out.amount = amount;
    // The taken stage is staged and written by the grant's save, in the same flush.
    out.grant = grantRewardRecorded(type, amount, false, [this, id] { markRewardTaken(id); });
    out.amount = out.grant.amount;
    return out;
}

bool ConfigTaskNovice::takeTimedGift(RewardGrant* granted) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    // On refusal, granted is left untouched.
    if (tasks_.empty() || !isFinishAll() || !user->getTaskNoviceGift()) {
        return false;
    }
    // The countdown's end is in the profile, which the grant saves.
    const RewardGrant grant = grantRewardRecorded(110, -1, false, [user] { user->setSecondTaskGift(0); });
    if (granted != nullptr) *granted = grant;
    return true;
}
