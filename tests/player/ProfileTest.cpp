// The profile: new and missing-key values, saving and loading, the change notifications, the
// energy rules, temporary rewards, the daily video reset, string-map records, and what happens
// to the record when a save is killed or the stored bytes are broken.
#include "PlayerFixture.h"

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "player/ScrambledRecord.h"

namespace {

// Covers both halves of a new player's life: the values given when the store holds no record, and
// the same values read back after a save. The starting values are checked again after the restart
// because a member that failed to be written would come back with its missing-key value, such as 0
// energy instead of 5.
TEST_F(PlayerStoreTest, FirstStartGivesTheNewProfileAndASaveLoadsBackTheSame) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getEnergys(), 5u);
    EXPECT_EQ(user->getMaxEnergys(), 5u);
    EXPECT_TRUE(user->getAllFullEnergy());
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(user->getUnlocks(), 1u);
    EXPECT_EQ(user->getEnergySeconds(), 1800u);
    // Indexed by booster type 0 to 4; type 4 is the one a new player starts without.
    const unsigned tools[] = {1, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(user->getToolNum(i), tools[i]) << i;
    EXPECT_EQ(user->getVideoPlayCount(), 20);
    EXPECT_EQ(user->getCopyDlicPlayCount(), 3);
    EXPECT_EQ(user->getCopyDlicShareCount(), 1);
    EXPECT_TRUE(user->getMusicEnabled());

    user->setStars(7);
    user->setUsername("mia");
    user->setCopyDlicPassed(true);
    ASSERT_TRUE(user->saveUserInfo());
    // The save stamps the time in milliseconds: 1710072000000 is 2024-03-10 12:00 UTC. The same
    // day is "today" for the date checks further down.
    EXPECT_EQ(user->getEndMills(), "1710072000000");

    restart();
    // Fetched again after the restart, so the checks below read a profile loaded from the store
    // and not the object that was just saved.
    user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getEnergys(), 5u);
    EXPECT_TRUE(user->getAllFullEnergy());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(user->getToolNum(i), tools[i]) << i;
    EXPECT_EQ(user->getStars(), 7u);
    EXPECT_EQ(user->getUsername(), "mia");
    EXPECT_TRUE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getUnlocks(), 1u);
}

// An empty record is not the same as no record. With no record the player gets 5 energy, the
// unlimited flag and boosters; with a record that lacks the keys, those come out as 0, false and
// 0, while the other members checked here keep their starting values. Changing a starting value
// therefore does not settle what a missing key should give.
TEST_F(PlayerStoreTest, ARecordWithoutKeysTakesTheMissingKeyValues) {
    // Stored before the first sharedUserInfo(), which is the call that loads it.
    storeRecord("TY_2", "{}\n");
    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getEnergys(), 0u);
    EXPECT_FALSE(user->getAllFullEnergy());
    EXPECT_EQ(user->getMaxEnergys(), 5u);
    EXPECT_EQ(user->getUnlocks(), 1u);
    EXPECT_EQ(user->getEnergySeconds(), 1800u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(user->getToolNum(i), 0u);
    EXPECT_EQ(user->getVideoPlayFreeCount(), 20);
    EXPECT_EQ(user->getCopyDlicPlayCount(), 3);
    EXPECT_FALSE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getCopyDlicShareCount(), 1);
    EXPECT_TRUE(user->getMusicEnabled());
    EXPECT_EQ(user->getCopyDlicCurLever(), 1);
}

// Each member is judged alone: text for the gems, a negative video count and a list for the flag
// fall back to 0, 20 and false, while the valid 3 and 9 in the same record are kept.
TEST_F(PlayerStoreTest, MembersOfTheWrongKindReadAsMissingInsteadOfStoppingTheLoad) {
    storeRecord("TY_2", R"({"coins":"lots","energys":3,"videoPlayCount":-4,"allFullEnergy":[1],"unlocks":9})");
    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(user->getEnergys(), 3u);
    EXPECT_EQ(user->getVideoPlayCount(), 20);
    EXPECT_FALSE(user->getAllFullEnergy());
    EXPECT_EQ(user->getUnlocks(), 9u);
}

TEST_F(PlayerStoreTest, GemChangesSaveAndPostOnlyWhenTheCountChanges) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    NotificationCounter heard;
    const std::string before = plain("TY_2");
    // A new profile already holds 0 gems, so this is no change: nothing is posted and the stored
    // record stays the same.
    user->setCoins(0);
    EXPECT_EQ(heard[MSG_CHANGE_COIN], 0);
    EXPECT_EQ(plain("TY_2"), before);

    // The second argument marks the gems as temporary; false makes them a lasting gain.
    user->addCoins(30, false);
    EXPECT_EQ(heard[MSG_CHANGE_COIN], 1);
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 30u);  // setCoins saved by itself
}

TEST_F(PlayerStoreTest, EnergyRulesOfTheUnlimitedFlagAndTheFullEnergyDay) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    NotificationCounter heard;
    ASSERT_TRUE(user->getAllFullEnergy());
    // With the unlimited flag on, spending is ignored and posts nothing, yet gaining still counts
    // and may pass the maximum of 5.
    user->addEnergy(-1);
    EXPECT_EQ(user->getEnergys(), 5u);
    EXPECT_EQ(heard[MSG_CHANGE_ENERGY], 0);
    user->addEnergy(1);
    EXPECT_EQ(user->getEnergys(), 6u);
    EXPECT_EQ(heard[MSG_CHANGE_ENERGY], 1);

    // The flag has to go off first, or the spend below would be ignored by the unlimited rule and
    // the stop at 0 would not be tested.
    user->setAllFullEnergy(false);
    user->setEnergys(0);
    user->addEnergy(-1);  // never wraps below 0
    EXPECT_EQ(user->getEnergys(), 0u);

    // Starting the full-energy day sets the energy to 10 and the countdown to 86400 seconds, one
    // day. While it runs, neither a spend nor a gain moves the 10.
    user->setOneDayFullEnergy(true);
    EXPECT_EQ(user->getEnergys(), 10u);
    EXPECT_EQ(user->getSecondFullEnergyLeft(), 86400);
    user->addEnergy(-1);
    user->addEnergy(3);
    EXPECT_EQ(user->getEnergys(), 10u);
    // Running the countdown down to 0 ends the day but leaves the energy at 10, so the next spend
    // gives 9.
    user->setSecondFullEnergyLeft(0);
    EXPECT_FALSE(user->getOneDayFullEnergy());
    user->addEnergy(-1);
    EXPECT_EQ(user->getEnergys(), 9u);
}

TEST_F(PlayerStoreTest, TemporaryRewardsAreTakenBackExceptWhatWasUsed) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(10);
    // Starts the temporary counts afresh, so that only what is added from here on can be taken
    // back.
    user->resetTempReward();
    user->addCoins(3, true);
    // Arguments are the amount, the booster type and whether it is temporary. Type 3 goes from 1
    // to 2 and falls back to 1 on removal. Type 1 goes from 1 to 2, is used down to 1, and stays
    // there.
    user->addToolNum(1, 3, true);  // a bomb
    user->addToolNum(1, 1, true);  // a hammer, used below
    user->addToolNum(-1, 1, false);
    EXPECT_EQ(user->getToolNum(3), 2u);
    // Created after the additions, so the single tool message expected below comes from the
    // removal.
    NotificationCounter heard;
    user->removeTempReward();
    EXPECT_EQ(user->getCoins(), 10u);
    EXPECT_EQ(user->getToolNum(3), 1u);
    EXPECT_EQ(user->getToolNum(1), 1u);  // the used hammer is not taken back a second time
    EXPECT_EQ(heard[MSG_CHANGE_TOOL], 1);
    EXPECT_EQ(user->getTempCoins(), 0u);

    // Temporary gems that were spent are taken back only down to 0.
    user->resetTempReward();
    user->addCoins(5, true);
    // 10 gems plus 5 temporary become 2. Taking back 5 from an unsigned 2 would wrap, so the
    // removal has to stop at 0.
    user->setCoins(2);
    user->removeTempReward();
    EXPECT_EQ(user->getCoins(), 0u);

    // Booster operations outside 0..4 do nothing.
    user->addToolNum(3, 5, false);
    user->setToolNum(3, -1);
    EXPECT_EQ(user->getToolNum(5), 0u);
}

TEST_F(PlayerStoreTest, DailyVideoCountersStartAgainOnADayWithoutASpin) {
    struct Case {
        const char* lastSpin;
        int expected;
    };
    // The fixture's day is 20240310: a spin on that day keeps the stored 4, a spin the day before
    // puts both counters back to 20.
    for (const Case c : {Case{"20240309", 20}, Case{"20240310", 4}, Case{"", 20}}) {
        restart();
        CUserInfo* user = CUserInfo::sharedUserInfo();
        user->setVideoPlayCount(4);
        user->setVideoPlayFreeCount(4);
        user->saveUserInfo();
        // Written between the save and the restart, so the next load finds the used counters and
        // the spin date together.
        setPlain("RotaryLastPlayTimeTY_2", c.lastSpin);
        restart();
        EXPECT_EQ(CUserInfo::sharedUserInfo()->getVideoPlayCount(), c.expected) << c.lastSpin;
        EXPECT_EQ(CUserInfo::sharedUserInfo()->getVideoPlayFreeCount(), c.expected) << c.lastSpin;
    }
}

TEST_F(PlayerStoreTest, SignInAndTaskGiftFollowTheirStoredValues) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_FALSE(user->getLogined());
    // The date is looked up on each call: the loaded profile sees it at once, and a day later the
    // same stored date no longer counts.
    setPlain("LastLoginRewardDateTY_2", "20240310");
    EXPECT_TRUE(user->getLogined());
    kerapo::utils::advanceWallClockForTests(86400 * 1000LL);
    EXPECT_FALSE(user->getLogined());

    user->setTaskNoviceGift(true);
    // 129600 seconds is 36 hours. It survives the restart below without an explicit save.
    EXPECT_EQ(user->getSecondTaskGift(), 129600);
    EXPECT_TRUE(user->getTaskNoviceGift());
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getSecondTaskGift(), 129600);
    CUserInfo::sharedUserInfo()->setTaskNoviceGift(false);
    EXPECT_FALSE(CUserInfo::sharedUserInfo()->getTaskNoviceGift());
}

TEST_F(PlayerStoreTest, StringMapRecordsFillOnlyTheKeysTheCallerAsksFor) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    std::map<std::string, std::string> values = {{"1State", "d"}, {"1TaskStage", "d"}};
    // The result tells whether a record exists, not whether the keys were found; without one the
    // caller's map is left as it was.
    EXPECT_FALSE(user->readData(values, "TaskNovice"));
    EXPECT_EQ(values["1State"], "d");

    ASSERT_TRUE(user->saveData({{"1State", "2"}, {"9Extra", "x"}}, "TaskNovice"));
    EXPECT_FALSE(plain("TY_2TaskNovice").empty());
    restart();
    values = {{"1State", "d"}, {"1TaskStage", "d"}};
    EXPECT_TRUE(CUserInfo::sharedUserInfo()->readData(values, "TaskNovice"));
    // The caller's map decides the keys: the stored 9Extra is not added, and 1TaskStage, which the
    // record lacks, keeps its "d".
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values["1State"], "2");
    EXPECT_EQ(values["1TaskStage"], "d");

    // A record that does not read exists, keeps the map's values and is kept aside.
    setPlain("TY_2TaskNovice", "not a record");
    values = {{"1State", "d"}};
    EXPECT_TRUE(CUserInfo::sharedUserInfo()->readData(values, "TaskNovice"));
    EXPECT_EQ(values["1State"], "d");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "TY_2TaskNovice.broken"));
}

TEST_F(PlayerStoreTest, ABrokenProfileIsKeptAsideAndLoadsWithMissingKeyValues) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(250);
    restart();
    // Flip bytes in the middle of the stored record, as a bad disk would.
    std::string stored = plain("TY_2");
    const std::string original = stored;
    // Two overwritten bytes and a cut tail leave a record that no longer parses, though the store
    // file around it stays valid.
    stored[stored.size() / 2] = '\x7F';
    stored[stored.size() / 2 + 1] = '{';
    stored.resize(stored.size() - 5);
    setPlain("TY_2", stored);
    engine::UserDefault::getInstance()->flush();
    restart();

    user = CUserInfo::sharedUserInfo();
    // The record exists but does not read, so the missing-key values apply and not those of a new
    // player.
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(user->getEnergys(), 0u);
    EXPECT_FALSE(user->getAllFullEnergy());
    std::ifstream kept(dir_ / "TY_2.broken", std::ios::binary);
    ASSERT_TRUE(kept.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), stored);

    // Saving over it does not touch the copy kept aside.
    user->saveUserInfo();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "TY_2.broken"));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PlayerStoreTest, ARecordDamagedInTheStoreFileIsKeptAsideAndTheRestStillReads) {
    CLeversInfo::setLevelCountProvider([] { return 6; });
    CUserInfo::sharedUserInfo()->setCoins(250);
    CLeversInfo::sharedLeversList()->getItemByLever(2)->star = 3;
    ASSERT_TRUE(CLeversInfo::sharedLeversList()->saveLeverList());
    restart();

    // Cut the profile's stored value in half in the file itself, as a bad disk would.
    std::string file = readFile(storePath());
    const std::string opening = "<entry key=\"TY_2\" encoding=\"base64\">";
    const size_t start = file.find(opening);
    ASSERT_NE(start, std::string::npos) << file;
    const size_t valueStart = start + opening.size();
    const size_t valueEnd = file.find('<', valueStart);
    // Base64 turns 3 bytes into 4 characters, so clearing the low two bits keeps whole groups: of
    // 204 characters half is 102, kept is 100, which decodes to 75 bytes. The damage then lies in
    // the record and not in its encoding.
    const size_t kept = ((valueEnd - valueStart) / 2) & ~size_t{3};  // still whole base64
    file.erase(valueStart + kept, valueEnd - valueStart - kept);
    std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << file;
    const std::string damaged = plain("TY_2");  // nothing read yet: this loads the damaged file
    restart();

    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getCoins(), 0u);  // missing-key values
    EXPECT_EQ(user->getEnergys(), 0u);
    EXPECT_FALSE(user->getAllFullEnergy());
    EXPECT_EQ(readFile(dir_ / "TY_2.broken"), damaged);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(2)->star, 3);  // the level list is whole
}

TEST_F(PlayerStoreTest, AStoreFileThatDoesNotParseIsKeptAsideAndTheGameStartsNew) {
    CUserInfo::sharedUserInfo()->setCoins(250);
    restart();
    const std::string whole = readFile(storePath());
    std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    restart();

    CUserInfo* user = CUserInfo::sharedUserInfo();
    // Here the whole store is set aside, so no profile record is left and the new-player values
    // apply, unlike the single damaged record above.
    EXPECT_EQ(user->getCoins(), 0u);  // a new profile
    EXPECT_EQ(user->getEnergys(), 5u);
    EXPECT_TRUE(user->getAllFullEnergy());
    EXPECT_EQ(readFile(storePath() + ".broken"), whole.substr(0, whole.size() / 2));
}

TEST_F(PlayerStoreTest, ASaveKilledMidwayLeavesAWholeProfile) {
    CUserInfo::sharedUserInfo()->setCoins(1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Save again and again with growing gem counts until killed.
        CUserInfo* user = CUserInfo::sharedUserInfo();
        // Counting up from 2 makes each call a real change, since an unchanged count would not
        // save.
        for (unsigned n = 2;; ++n) {
            user->setCoins(n);
            // Sent after setCoins(20) has returned, so the parent knows that many saves are done
            // before it kills.
            if (n == 20) {
                const char byte = 1;
                (void)!write(ready[1], &byte, 1);
            }
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the parent opens the store again.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);

    restart();
    Json::Value record;
    // Read directly first, to show that the stored record itself parses; the profile alone would
    // hide a failure behind missing-key values.
    ASSERT_EQ(ScrambledRecord::read("TY_2", record, Json::objectValue), ScrambledRecord::ReadResult::Parsed);
    EXPECT_GE(record["coins"].asUInt(), 19u);
    EXPECT_GE(CUserInfo::sharedUserInfo()->getCoins(), 19u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "TY_2.broken"));
}

}  // namespace
