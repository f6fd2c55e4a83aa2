// The level progress list: first use, the reward-level rule, loading a stored list, extension
// to the level count, lookups, and a stored list that does not parse.
#include "PlayerFixture.h"

#include <fstream>

namespace {

std::string storedList(int count, int lever13Flag) {
    std::string json = "[";
    for (int lever = 1; lever <= count; ++lever) {
        const int flag = lever == 13 ? lever13Flag : (lever == 5 ? 2 : 0);
        json += (lever > 1 ? "," : "") + std::string("{\"lever\":") + std::to_string(lever) +
                ",\"star\":" + std::to_string(lever % 4) + ",\"highest\":" + std::to_string(lever * 100) +
                ",\"rewardFlag\":" + std::to_string(flag) + ",\"overTeach\":" + (lever == 2 ? "true" : "false") + "}";
    }
    return json + "]\n";
}

TEST_F(PlayerStoreTest, FirstUseMakesOneFreshRecordPerLevelWithRewardLevelsWaiting) {
    CLeversInfo::setLevelCountProvider([] { return 40; });
    CLeversInfo* list = CLeversInfo::sharedLeversList();
    ASSERT_EQ(list->size(), 40);
    std::vector<int> waiting;
    for (const LeverInfo& info : list->items()) {
        EXPECT_EQ(info.star, 0);
        if (info.rewardFlag == REWARD_WAITING) waiting.push_back(info.lever);
    }
    EXPECT_EQ(waiting, (std::vector<int>{4, 5, 6, 7, 8, 13, 18, 23, 28, 33, 38}));
    EXPECT_EQ(list->getItemByLever(0), nullptr);
    EXPECT_EQ(list->getItemByLever(41), nullptr);
    ASSERT_NE(list->getItemByLever(40), nullptr);
    EXPECT_EQ(list->getItemByLever(40)->lever, 40);
    EXPECT_FALSE(plain("TY_1").empty());  // saved on first use

    // Later wins write stars and best score; the list reads back the same after a restart.
    list->getItemByLever(3)->star = 1;
    list->getItemByLever(3)->highest = 9000;
    list->getItemByLever(3)->overTeach = true;
    ASSERT_TRUE(list->saveLeverList());
    restart();
    const LeverInfo* three = CLeversInfo::sharedLeversList()->getItemByLever(3);
    EXPECT_EQ(three->star, 1);
    EXPECT_EQ(three->highest, 9000);
    EXPECT_TRUE(three->overTeach);
}

TEST_F(PlayerStoreTest, AStoredListIsKeptExtendedAndGivenItsRewardStates) {
    storeRecord("TY_1", storedList(30, 0));
    CLeversInfo::setLevelCountProvider([] { return 40; });
    CLeversInfo* list = CLeversInfo::sharedLeversList();
    ASSERT_EQ(list->size(), 40);
    EXPECT_EQ(list->getItemByLever(13)->rewardFlag, REWARD_WAITING);  // stored 0 becomes 1
    EXPECT_EQ(list->getItemByLever(5)->rewardFlag, REWARD_TAKEN);     // stored 2 stays
    EXPECT_EQ(list->getItemByLever(12)->rewardFlag, REWARD_NONE);
    EXPECT_EQ(list->getItemByLever(30)->highest, 3000);
    EXPECT_TRUE(list->getItemByLever(2)->overTeach);
    EXPECT_EQ(list->getItemByLever(31)->highest, 0);
    EXPECT_EQ(list->getItemByLever(33)->rewardFlag, REWARD_WAITING);

    // A list longer than the level count keeps its extra records.
    restart();
    CLeversInfo::setLevelCountProvider([] { return 20; });
    EXPECT_EQ(CLeversInfo::sharedLeversList()->size(), 40);
}

TEST_F(PlayerStoreTest, TheLevelCountComesFromThePackageHeaderByDefault) {
    // The shipped form keeps the count in "_DataRoot"; a flat header reads too.
    writeAsset("configMaps/PackageHeader.json", R"({"checksum":12,"versionCode":3})");
    EXPECT_EQ(CLeversInfo::levelCount(), 12);
    writeAsset("configMaps/PackageHeader.json", R"({"_DataRoot":{"checksum":14,"versionCode":3}})");
    EXPECT_EQ(CLeversInfo::levelCount(), 14);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->size(), 14);

    // A header nested far deeper than any real one is refused, not a crash.
    writeAsset("configMaps/PackageHeader.json", std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_EQ(CLeversInfo::levelCount(), 0);
}

TEST_F(PlayerStoreTest, ABrokenListIsKeptAsideAndEveryLevelStartsFresh) {
    setPlain("TY_1", "\x01\x02 garbage");
    CLeversInfo::setLevelCountProvider([] { return 10; });
    CLeversInfo* list = CLeversInfo::sharedLeversList();
    EXPECT_EQ(list->size(), 10);
    EXPECT_EQ(list->getItemByLever(4)->rewardFlag, REWARD_WAITING);
    std::ifstream kept(dir_ / "TY_1.broken", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "\x01\x02 garbage");
}

TEST(RewardLeverTest, LevelsFourToEightAndThenEveryFifth) {
    for (int lever : {1, 2, 3, 9, 10, 12, 14, 17, 19}) EXPECT_FALSE(CLeversInfo::isRewardLever(lever)) << lever;
    for (int lever : {4, 6, 8, 13, 18, 103}) EXPECT_TRUE(CLeversInfo::isRewardLever(lever)) << lever;
}

}  // namespace
