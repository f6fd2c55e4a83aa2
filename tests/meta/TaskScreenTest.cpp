// The novice task list: the first task at the top, the open task near the top on opening, a
// collected reward shown in a popup that closes by itself, and "go" closing the list.
#include <algorithm>
#include <cmath>

#include "MetaFixture.h"
#include "engine/UIScrollView.h"
#include "engine/UITextBMFont.h"
#include "meta/MetaScreens.h"
#include "meta/RotaryResultLayer.h"
#include "meta/TaskNoviceItemLayer.h"
#include "meta/TaskNoviceLayer.h"

namespace {

class TaskListTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        std::string table = "id,kind,text,need,level,text2,rewards\n";
        for (int id = 1; id <= 8; ++id) {
            table += std::to_string(id) + ",unlock,t," + "1," + std::to_string(10 + id) + ",t," + (id == 2 ? "3:2;1:15" : "4:1") + "\n";
        }
        writeAsset("config/TasksNovice.csv", table);
        ConfigManage::destroyInstance();
    }
    ConfigTaskNovice& tasks() { return ConfigManage::getInstance()->getTaskNovice(); }
    // The rows from the top of the list, by task id.
    static std::vector<int> rowsFromTop(TaskNoviceLayer* list) {
        std::vector<std::pair<float, int>> rows;
        for (engine::Node* child : list->getTable()->getInnerContainer()->getChildren()) {
            if (auto* row = dynamic_cast<TaskNoviceItemLayer*>(child)) rows.push_back({-row->getPositionY(), row->getTaskId()});
        }
        std::sort(rows.begin(), rows.end());
        std::vector<int> ids;
        for (const auto& r : rows) ids.push_back(r.second);
        return ids;
    }
};

TEST_F(TaskListTest, TheListRunsFromTheFirstTaskAndOpensNearTheOpenOne) {
    const std::pair<int, int> starts[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 3}, {7, 3}};
    for (auto [open, row] : starts) EXPECT_EQ(TaskNoviceLayer::startRow(open, 8), row) << open;
    EXPECT_EQ(TaskNoviceLayer::startRow(3, 4), 0);

    for (int level : {11, 12, 13, 14}) tasks().completeOneLevel(level);  // task 5 is open
    open();
    TaskNoviceLayer* list = TaskNoviceLayer::create();
    screen->addChild(list, 10, TaskNoviceLayer::kTag);
    seconds(1.0f);
    EXPECT_EQ(rowsFromTop(list), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 2 * TaskNoviceItemLayer::kHeight);

    // A drag that comes to rest between rows snaps to a whole row.
    const engine::Rect box = list->getTable()->getWorldBoundingBox();
    const float x = box.origin.x + 40, y = box.origin.y + 200;
    auto* d = engine::Director::getInstance();
    d->injectTouchBegan(0, x, y);
    for (int i = 1; i <= 10; ++i) {
        d->injectTouchMoved(0, x, y + i * 5.0f);
        frames(1);
    }
    d->injectTouchEnded(0, x, y + 50);
    seconds(2.0f);
    const float offset = list->getScrollOffset();
    EXPECT_FLOAT_EQ(offset, std::round(offset / TaskNoviceItemLayer::kHeight) * TaskNoviceItemLayer::kHeight);
}

TEST_F(TaskListTest, CollectingShowsTheRewardAndGoClosesTheList) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    tasks().completeOneLevel(11);
    tasks().completeOneLevel(12);
    open();
    int went = 0;
    MetaScreens::openTaskNovice(screen);  // as the map opens it
    auto* list = dynamic_cast<TaskNoviceLayer*>(screen->getChildByTag(TaskNoviceLayer::kTag));
    ASSERT_NE(list, nullptr);
    list->setOnGo([&went] { ++went; });
    seconds(1.0f);
    list->collect(2);
    EXPECT_EQ(user->getCoins(), 15u);  // the lowest type, gems, with its own amount
    auto* reward = dynamic_cast<RotaryResultLayer*>(screen->getChildByTag(TaskNoviceLayer::kRewardTag));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getShownAmount(), 15);
    EXPECT_GT(reward->getLocalZOrder(), list->getLocalZOrder()) << "the reward is hidden under the list";
    seconds(5.5f);
    EXPECT_EQ(screen->getChildByTag(TaskNoviceLayer::kRewardTag), nullptr);  // closed by itself
    EXPECT_EQ(tasks().getItemByName(2)->getTaskStage(), TASK_STAGE_REWARDED);
    list->collect(2);
    EXPECT_EQ(user->getCoins(), 15u);
    // The row of task 2 now shows it done, that of task 3 its "go".
    engine::Node* row2 = list->getTable()->getInnerContainer()->getChildByName("task_2");
    engine::Node* row3 = list->getTable()->getInnerContainer()->getChildByName("task_3");
    ASSERT_NE(row2, nullptr);
    EXPECT_TRUE(engine::ui::Helper::seekWidgetByName(row2, "Img_comp")->isVisible());
    EXPECT_FALSE(engine::ui::Helper::seekWidgetByName(row2, "btn_recv")->isVisible());
    EXPECT_TRUE(engine::ui::Helper::seekWidgetByName(row3, "btn_go")->isVisible());
    list->go(3);
    EXPECT_EQ(went, 1);
    seconds(0.5f);
    EXPECT_EQ(panel("task_novice"), nullptr);
}

}  // namespace
