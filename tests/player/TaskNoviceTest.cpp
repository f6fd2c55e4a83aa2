// The novice tasks: opening in order, counting wins of their levels, taking rewards, the timed
// gift, the listener of task changes, and a missing table.
#include "PlayerFixture.h"
#include "player/RewardGrant.h"

namespace {

// Each test runs on its own three-row table: tasks 1 and 2 need one win of levels 3 and 5, task 3
// needs two wins of level 7 and has an empty rewards cell. In stages(), 0 is a task not yet open,
// 1 an open one and 2 a finished one whose reward is waiting.
class TaskNoviceTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        writeAsset("config/TasksNovice.csv",
                   "id,kind,text,need,level,text2,rewards\n"
                   "1,unlock,Win 3,1,3,a,3:2;1:10\n"
                   "2,unlock,Win 5,1,5,b,4:1\n"
                   "3,unlock,Win 7,2,7,c,\n");
        // The listener holds a pointer to this fixture and writes its counter, which is why
        // TearDown takes it off again before the fixture goes.
        ConfigTaskNovice::setChangeListener([this] { ++changes; });
    }
    void TearDown() override {
        ConfigTaskNovice::setChangeListener(nullptr);
        PlayerStoreTest::TearDown();
    }
    // Looked up at each call, so no test keeps a reference across restart().
    ConfigTaskNovice& tasks() { return ConfigManage::getInstance()->getTaskNovice(); }
    std::vector<int> stages() {
        std::vector<int> out;
        for (const auto& t : tasks().getTasks()) out.push_back(t->getTaskStage());
        return out;
    }
    int changes = 0;
};

TEST_F(TaskNoviceTest, TasksOpenInOrderAndCountOnlyTheOpenTasksLevel) {
    EXPECT_EQ(stages(), (std::vector<int>{1, 0, 0}));
    tasks().completeOneLevel(5);  // task 2's level while task 1 is open: nothing
    EXPECT_EQ(stages(), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(tasks().getUnlockNewestTask());

    tasks().completeOneLevel(3);
    EXPECT_EQ(stages(), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(tasks().getUnlockNewestTask());
    // Finishing task 1 and opening task 2 come from the same win and are announced as one change.
    EXPECT_EQ(changes, 1);
    // The index counts from 0, so 1 is task 2.
    EXPECT_EQ(tasks().getCurTaskIdx(), 1);
    EXPECT_TRUE(tasks().isRewardAvailable());

    tasks().completeOneLevel(3);  // the same level again: nothing, and the flag is cleared
    EXPECT_EQ(stages(), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(tasks().getUnlockNewestTask());
    EXPECT_EQ(changes, 1);

    // Stages and progress survive a restart.
    tasks().completeOneLevel(5);
    tasks().completeOneLevel(7);  // one of two wins needed
    restart();
    EXPECT_EQ(stages(), (std::vector<int>{2, 2, 1}));
    // The argument is the task's id from the table, not its index; the state is the one win of
    // level 7 made before the restart.
    EXPECT_EQ(tasks().getItemByName(3)->getCurState(), 1);
    // This is the second of the two wins: had the restart lost the first, task 3 would stay at
    // stage 1.
    tasks().completeOneLevel(7);
    EXPECT_EQ(stages(), (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(tasks().isFinishAll());
    EXPECT_FALSE(tasks().isRewardedAll());
}

TEST_F(TaskNoviceTest, TakingARewardGrantsTheLowestTypeOnceAndIsSavedWithIt) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    EXPECT_FALSE(tasks().takeReward(1).taken);  // still open
    tasks().completeOneLevel(3);
    const TaskRewardTaken taken = tasks().takeReward(1);
    EXPECT_TRUE(taken.taken);
    EXPECT_EQ(taken.type, 1);  // of 3:2 and 1:10, the lowest type
    EXPECT_EQ(taken.amount, 10);
    EXPECT_EQ(user->getCoins(), 10u);
    // One change for the win and one for the reward taken.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(tasks().takeReward(1).taken);
    EXPECT_EQ(user->getCoins(), 10u);

    restart();
    // The user is fetched anew here because `user` was obtained before the restart.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 10u);
    EXPECT_EQ(tasks().getItemByName(1)->getTaskStage(), TASK_STAGE_REWARDED);

    // A task without rewards is just marked taken.
    tasks().completeOneLevel(5);
    // Task 3 opens once level 5 is won and needs level 7 twice.
    tasks().completeOneLevel(7);
    tasks().completeOneLevel(7);
    // Task 2's reward is still waiting here: rewards need not be taken in order.
    const TaskRewardTaken none = tasks().takeReward(3);
    EXPECT_TRUE(none.taken);
    EXPECT_EQ(none.type, -1);
    EXPECT_EQ(tasks().getItemByName(3)->getTaskStage(), TASK_STAGE_REWARDED);
}

TEST_F(TaskNoviceTest, TheTimedGiftPaysOnlyWhileItRunsWithEveryTaskFinished) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    user->setSecondTaskGift(100);
    EXPECT_FALSE(tasks().takeTimedGift());  // tasks still open
    // Level 7 comes twice because task 3 needs two wins.
    for (int level : {3, 5, 7, 7}) tasks().completeOneLevel(level);
    // No reward was taken yet: the gift asks for finished tasks, not rewarded ones.
    EXPECT_TRUE(tasks().takeTimedGift());
    EXPECT_EQ(user->getSecondTaskGift(), 0);
    EXPECT_EQ(user->getCoins(), 100u);
    EXPECT_EQ(user->getToolNum(3), 3u);  // two bombs on the new profile's one
    EXPECT_TRUE(user->getOneDayFullEnergy());
    EXPECT_FALSE(tasks().takeTimedGift());  // once

    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getSecondTaskGift(), 0);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 100u);
}

TEST_F(TaskNoviceTest, AMissingTableGivesNoTasks) {
    std::filesystem::remove(dir_ / "assets/config/TasksNovice.csv");
    // Cached file entries go together with the file, so that the load in restart() doesn't rely on
    // what was found before the removal.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    restart();
    EXPECT_TRUE(tasks().getTasks().empty());
    // With no tasks, both "all" questions are true, yet the gift below is still refused although
    // its time is set.
    EXPECT_TRUE(tasks().isFinishAll());
    EXPECT_TRUE(tasks().isRewardedAll());
    EXPECT_FALSE(tasks().isRewardAvailable());
    CUserInfo::sharedUserInfo()->setSecondTaskGift(100);
    EXPECT_FALSE(tasks().takeTimedGift());
    tasks().completeOneLevel(3);
    EXPECT_FALSE(tasks().getUnlockNewestTask());
}

}  // namespace
