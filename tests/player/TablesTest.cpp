// The CSV reader, the gate and task tables loaded through ConfigManage, the gem orders, and
// the tables the game ships.
#include "PlayerFixture.h"

#include "player/CSVParser.h"
#include "player/GameConfig.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CSVParserTest, RowsAndCells) {
    struct Case {
        const char* text;
        Rows rows;
    };
    // Both line endings are accepted, and a comma at the end of a line still opens a last, empty
    // cell: "1,2," has three cells. Commas inside quotes belong to the cell, and the quotes
    // themselves are dropped.
    const Case cases[] = {
        {"a,b,c\r\n", {{"a", "b", "c"}}},
        {"1,2\n\n3,4", {{"1", "2"}, {"3", "4"}}},  // empty line vanishes, last line kept
        {"1,,3\n", {{"1", "", "3"}}},
        {"1,2,\n", {{"1", "2", ""}}},
        {"a,\"b,c\",d\n", {{"a", "b,c", "d"}}},
        {"\"x\"\n", {{"x"}}},
        {"\"open,end\n", {{"open,en"}}},  // the last character is taken as the closing quote
        {"h1,h2\r\n\r\nv1,v2\r\n", {{"h1", "h2"}, {"v1", "v2"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CSVParser csv;
        csv.parseText(c.text);
        EXPECT_EQ(csv.getRows(), c.rows) << c.text;
    }
    CSVParser csv;
    csv.parseText("a,b\n");
    EXPECT_EQ(csv.getCell(0, 1), "b");
    // A column or row out of range gives an empty text instead of failing, so callers can ask for
    // optional cells without checking the size first.
    EXPECT_EQ(csv.getCell(0, 9), "");
    EXPECT_EQ(csv.getCell(5, 0), "");
}

TEST(CSVParserTest, ListCells) {
    // A piece that is not a number becomes 0 and keeps its place, so the later numbers do not move
    // to another index.
    EXPECT_EQ(CSVParser::getIntArrayByString("3|x|-7"), (std::vector<int>{3, 0, -7}));
    EXPECT_TRUE(CSVParser::getIntArrayByString("").empty());
    EXPECT_EQ(CSVParser::getFloatArrayByString("0.5|2"), (std::vector<float>{0.5f, 2.0f}));
    // Each piece is an id and how many times to repeat it: "3_2" gives 3 twice and "5_1" gives 5
    // once. A count of 0 leaves the id out.
    EXPECT_EQ(CSVParser::getIdsByString("3_2|5_1"), (std::vector<int>{3, 3, 5}));
    EXPECT_EQ(CSVParser::getIdsByString("7_0|2_3"), (std::vector<int>{2, 2, 2}));
    // A count beyond any table's is left out before the list grows; the other pieces stay.
    EXPECT_EQ(CSVParser::getIdsByString("1_2147483647|4_2"), (std::vector<int>{4, 4}));
    // The pieces ask for 9999 + 2 + 1 = 10002 ids in all, and the list ends at exactly `kMaxIds`.
    // The limit holds for the list as a whole, and reaching it is allowed.
    EXPECT_EQ(CSVParser::getIdsByString("1_9999|2_2|3_1").size(), CSVParser::kMaxIds);
}

TEST_F(PlayerStoreTest, AMissingTableIsEmptyAndGivesNoGatesOrTasks) {
    EXPECT_EQ(CSVParser("config/none.csv").getRowCount(), 0u);
    ConfigManage* config = ConfigManage::getInstance();
    // A kind without a gate stays locked at any level, here even at 999, and its unlock level is
    // -1.
    EXPECT_FALSE(config->getLeverUnlock().isUnlockByType(101, 999));
    EXPECT_EQ(config->getLeverUnlock().getUnlockLevel(101), -1);
    // With no tasks, "all finished" and "all rewarded" are both true because nothing contradicts
    // them. Code that uses them cannot take true to mean that some task was done.
    EXPECT_TRUE(config->getTaskNovice().isFinishAll());
    EXPECT_TRUE(config->getTaskNovice().isRewardedAll());
    EXPECT_FALSE(config->getTaskNovice().isRewardAvailable());
}

TEST_F(PlayerStoreTest, GatesAndTasksLoadThroughConfigManage) {
    // Both tables are written before `ConfigManage` is first asked for, so they are in place when
    // it loads. Of the eight rows, four are malformed (level x, too few cells, amount "ten", level
    // 0) and one repeats level 10, which leaves the gates at 6, 10 and 20.
    writeAsset("config/LeverUnlock_0.csv",
               "level,kind,type,count,text,tip,target\r\n"
               "6,unlock,101,0,sign,Sign-in opens at level 6,120;880\r\n"
               "10,unlock,102,0,challenge,tip,5\r\n"
               "10,reward,3,50,dup,tip,\r\n"
               "20,unlock,102,0,again,tip,1;2\r\n"
               "x,unlock,101,0,no level,tip,\r\n"
               "3,unlock,101\r\n"
               "4,reward,1,ten,amount not a number,tip,\r\n"
               "0,reward,1,10,level 0,tip,\r\n");
    // The last cell lists rewards as type:amount pairs parted by semicolons, so "3:2;1:10" is 2 of
    // type 3 and 10 of type 1. It may be empty, as for task 3.
    writeAsset("config/TasksNovice.csv",
               "id,kind,text,need,level,text2,rewards\n"
               "1,unlock,Win level 3,1,3,,3:2;1:10\n"
               "2,unlock,Win level 5,1,5,,2:1\n"
               "3,unlock,Win level 8,1,8,,\n");
    ConfigManage* config = ConfigManage::getInstance();
    const ConfigLeverUnlock& gates = config->getLeverUnlock();
    // A gate opens at its own level, not after it: 5 is still closed and 6 is open.
    EXPECT_FALSE(gates.isUnlockByType(101, 5));
    EXPECT_TRUE(gates.isUnlockByType(101, 6));
    // Level 12 lies between the two gates of kind 102, at 10 and 20, so the answer would be false
    // if the later row had replaced the first.
    EXPECT_TRUE(gates.isUnlockByType(102, 12));  // the first gate of a kind counts
    EXPECT_EQ(gates.getUnlockLevel(102), 10);
    ASSERT_NE(gates.getInfoByLever(6), nullptr);
    EXPECT_EQ(gates.getInfoByLever(6)->tip, "Sign-in opens at level 6");
    EXPECT_FLOAT_EQ(gates.getInfoByLever(6)->x, 120);
    EXPECT_FLOAT_EQ(gates.getInfoByLever(6)->y, 880);
    EXPECT_EQ(gates.getInfoByLever(10)->kind, "unlock");  // the first row of a level counts
    EXPECT_FLOAT_EQ(gates.getInfoByLever(10)->x, 0);     // a single number gives (0, 0)
    // A level without a gate gives null, so callers must check before reading the info.
    EXPECT_EQ(gates.getInfoByLever(7), nullptr);
    // Rows of the wrong shape are no gates and do not hide the good ones.
    EXPECT_EQ(gates.getAll().size(), 3u);
    // The short row names kind 101 at level 3. Had it been taken, this would be 3.
    EXPECT_EQ(gates.getUnlockLevel(101), 6);

    ConfigTaskNovice& tasks = config->getTaskNovice();
    ASSERT_EQ(tasks.getTasks().size(), 3u);
    // On a new profile the first task is open and the later ones wait as locked.
    EXPECT_EQ(tasks.getItemByName(1)->getTaskStage(), TASK_STAGE_OPEN);
    EXPECT_EQ(tasks.getItemByName(2)->getTaskStage(), TASK_STAGE_LOCKED);
    // The rewards are a map ordered by type, so the order of the pairs in the cell is lost.
    EXPECT_EQ(tasks.getItemByName(1)->getRewards(), (std::map<int, int>{{1, 10}, {3, 2}}));
    EXPECT_TRUE(tasks.getItemByName(3)->getRewards().empty());
    EXPECT_EQ(tasks.getItemByLevel("unlock", 5)->getId(), 2);
    // This is a position in the list counted from 0, not a task id: index 0 is the task with id 1.
    EXPECT_EQ(tasks.getCurTaskIdx(), 0);

    // Stages and progress come back from the stored record, and the next task opens.
    tasks.getItemByName(1)->setTaskStage(TASK_STAGE_REWARDED);
    tasks.getItemByName(1)->setCurState(1);
    // The setters are followed by an explicit save, and it is this record that the check after the
    // restart reads back.
    ASSERT_TRUE(tasks.saveInfo());
    restart();
    // `config` and `tasks` refer to objects from before the restart, so the table is fetched
    // again.
    ConfigTaskNovice& again = ConfigManage::getInstance()->getTaskNovice();
    EXPECT_EQ(again.getItemByName(1)->getTaskStage(), TASK_STAGE_REWARDED);
    EXPECT_EQ(again.getItemByName(1)->getCurState(), 1);
    EXPECT_EQ(again.getItemByName(2)->getTaskStage(), TASK_STAGE_OPEN);
    // With task 1 rewarded, the current index moves from 0 to 1, which is the task with id 2.
    EXPECT_EQ(again.getCurTaskIdx(), 1);
}

TEST_F(PlayerStoreTest, PicturesOfTheUnlockAndRewardKinds) {
    ConfigManage* config = ConfigManage::getInstance();
    EXPECT_EQ(config->getUnlockResIcon(102), "GUI/unlock/level_dlic.png");
    // An unknown kind gives an empty path, which the caller has to tell from a real picture.
    EXPECT_EQ(config->getUnlockResIcon(7), "");
    EXPECT_EQ(config->getUnlockResDes(101), "GUI/rotary/rotary_reward_label_00.png");
    // The language index is set on the class, not on one object, so the `config` already held uses
    // it from the next call on.
    ConfigManage::setLanguageIndex(1);
    EXPECT_EQ(config->getUnlockResDes(102), "GUI/unlock/unlock_dilc.png");
    EXPECT_EQ(config->getRewardResIcon(4), "GUI/rotary/rotary_reward_4.png");
}

TEST(GameConfigTest, GemOrders) {
    const GameConfig* config = GameConfig::sharedConfig();
    // Orders run from index 0 to 5. An index on either side of that range gives null rather than
    // the nearest order.
    EXPECT_EQ(config->getOrderInfoByIndex(-1), nullptr);
    EXPECT_EQ(config->getOrderInfoByIndex(6), nullptr);
    ASSERT_NE(config->getOrderInfoByIndex(0), nullptr);
    EXPECT_EQ(config->getOrderInfoByIndex(0)->energy, 5);
    EXPECT_EQ(config->getOrderInfoByIndex(0)->price, 17);
    EXPECT_EQ(config->getOrderInfoByIndex(2)->tools[1], 1);
    EXPECT_EQ(config->getOrderInfoByIndex(3)->price, 68);
    EXPECT_EQ(config->getOrderInfoByIndex(5)->price, 38);
}

// The shipped tables read as their users expect.
TEST_F(PlayerStoreTest, ShippedTablesAreWellFormed) {
    // This replaces the search paths, so the tables read below are those in the source tree. It
    // has to come before the first table is opened.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(TIVRA_SOURCE_DIR) + "/assets/"});
    CSVParser scores("config/LevelScore.csv");
    // One heading row and 133 levels make 134 rows, so the row index is the same as the level
    // number.
    ASSERT_GE(scores.getRowCount(), 134u);
    for (size_t lever = 1; lever <= 133; ++lever) {
        int s1 = 0, s2 = 0, s3 = 0;
        // The three scores share one cell, written like "{100,200,300}". The assert stops the test
        // when fewer than three numbers are read, because the comparisons below would otherwise
        // work on zeros.
        ASSERT_EQ(std::sscanf(scores.getCell(lever, 1).c_str(), "{%d,%d,%d}", &s1, &s2, &s3), 3) << lever;
        EXPECT_EQ(std::stoi(scores.getCell(lever, 0)), static_cast<int>(lever));
        // The three scores must rise strictly from above 0, so no two of them can be reached at
        // the same score.
        EXPECT_TRUE(0 < s1 && s1 < s2 && s2 < s3) << lever;
    }
    for (int language : {0, 1}) {
        // The gates are loaded directly, not through `ConfigManage`, so each language's table is
        // read into a fresh object.
        ConfigLeverUnlock gates;
        gates.loadData(language);
        // Being above 1 rules out two faults at once: -1 for a kind with no gate, and a gate that
        // would already be open at level 1.
        for (int kind : {101, 102, 103}) EXPECT_GT(gates.getUnlockLevel(kind), 1) << kind;
    }
    ConfigTaskNovice tasks;
    tasks.loadData();
    // Without this check an empty table would pass, since the loop below would have nothing to
    // look at.
    ASSERT_FALSE(tasks.getTasks().empty());
    for (const auto& task : tasks.getTasks()) {
        EXPECT_EQ(task->getKind(), "unlock");
        EXPECT_GT(task->getNeedCount(), 0);
        EXPECT_FALSE(task->getRewards().empty());
    }
}

}  // namespace
