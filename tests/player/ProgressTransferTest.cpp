// Progress that moves with the player: exported on one data folder and imported on another, the
// player continues where they were; a file that fails any check changes nothing; an import
// keeps what it replaces, reloads a running game in place, and killed at any moment leaves the
// old progress or the new one, whole.
#include "PlayerFixture.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <functional>

#include "engine/Log.h"
#include "engine/Random.h"
#include "player/PlayerSave.h"
#include "player/ProgressFile.h"
#include "player/ProgressTransfer.h"

namespace fs = std::filesystem;

namespace {

// The level count of the game under test; the refusal cases below rely on it, with level 21 as the
// first one past the list.
constexpr int kLevels = 20;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Finds finished backups. A half-written one carries more after ".json", so its extension differs
// and it is left out. A missing folder gives an empty list, and the order of the result is not
// fixed.
std::vector<fs::path> backupsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("progress-backup-", 0) == 0 &&
            entry.path().extension() == ".json")
            found.push_back(entry.path());
    return found;
}

// Stands for two machines by switching data folders. A test usually plays and exports on one
// folder, calls useFolder() for another, imports there, then calls useFolder() once more so that
// expectPlayed() sees what reached the disk and not what is still in memory.
class ProgressTransferTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        // The base has to run first, as dir_ is used right after. The "moved" folder is only named
        // here; tests that need an export to succeed create it themselves.
        PlayerStoreTest::SetUp();
        file_ = dir_ / "moved" / "progress.json";
        useFolder(dir_);
    }

    // Starts the game's player data afresh on `folder`, as a game started there would.
    void useFolder(const fs::path& folder) {
        fs::create_directories(folder);
        folder_ = folder;
        // The profile, the level list, the settings and the store are dropped before the paths
        // change, so that the next access loads from the new folder and nothing from the old one
        // lingers.
        CUserInfo::resetUserInfo();
        CLeversInfo::reset();
        ConfigManage::destroyInstance();
        engine::UserDefault::resetForTests();
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        engine::UserDefault::setFilePath((folder / "UserDefault.xml").string());
        // Set after the reset and before anything asks for the level list, which is sized by it.
        CLeversInfo::setLevelCountProvider([] { return kLevels; });
    }

    // A player some way into the game: three levels won, gems, energy spent, a booster bought,
    // tasks, a sign-in, a gate reward; and a sound switch, which is a setting, not progress.
    void play() {
        CUserInfo* user = CUserInfo::sharedUserInfo();
        // Called for its effect: the level list is in place before the first win is saved.
        CLeversInfo::sharedLeversList();
        // Arguments are the level, its stars and its score. Three wins in a row leave level 4 open
        // with no stars, which is what expectPlayed() looks for.
        ASSERT_TRUE(PlayerSave::saveLevelWin(1, 3, 4200));
        ASSERT_TRUE(PlayerSave::saveLevelWin(2, 2, 1500));
        ASSERT_TRUE(PlayerSave::saveLevelWin(3, 1, 900));
        // These two edits touch the list in memory only and reach the store with saveProgress()
        // below.
        CLeversInfo::sharedLeversList()->getItemByLever(1)->overTeach = true;
        CLeversInfo::sharedLeversList()->getItemByLever(4)->rewardFlag = REWARD_TAKEN;
        // Turned off so that the energy of 3 is an ordinary count, and so that the flag itself
        // differs from a new player's true.
        user->setAllFullEnergy(false);
        user->setEnergys(3);
        user->setEnergySeconds(600);
        // Two more of type 3 on top of the one a new player has, hence the 3 expected later.
        user->addToolNum(2, 3, false);
        // Letters outside ASCII, so the name shows whether UTF-8 text survives the trip through
        // the file.
        user->setUsername("Åsa 小明");
        user->setCoins(340);  // saves the profile
        ASSERT_TRUE(PlayerSave::saveProgress());
        user->saveData({{"1State", "1"}, {"1TaskStage", "3"}, {"2State", "2"}, {"2TaskStage", "1"}},
                       "TaskNovice");
        engine::UserDefault* store = engine::UserDefault::getInstance();
        // These keys lie beside the profile record in the store, so the export has to collect them
        // separately.
        store->setStringForKey("LastLoginRewardDateTY_2", "20240310");
        store->setIntegerForKey("TotalRewardCountTY_2", 3);
        store->setBoolForKey("FirstPlayGameTY_2", false);
        store->setBoolForKey("ALREAY_GET_UNLOCK_REWARD_4", true);
        store->setIntegerForKey("SoundKeyTY_2", -1);
        // Puts everything on disk, because the tests drop the store and compare its file directly.
        ASSERT_TRUE(store->flush());
    }

    // The progress of `play()`, as a restarted game shows it.
    void expectPlayed() {
        CUserInfo* user = CUserInfo::sharedUserInfo();
        CLeversInfo* list = CLeversInfo::sharedLeversList();
        EXPECT_EQ(user->getUnlocks(), 4u);
        EXPECT_EQ(user->getCoins(), 340u);
        EXPECT_EQ(user->getEnergys(), 3u);
        EXPECT_EQ(user->getEnergySeconds(), 600u);
        EXPECT_FALSE(user->getAllFullEnergy());
        EXPECT_EQ(user->getToolNum(3), 3u);
        EXPECT_EQ(user->getToolNum(4), 0u);
        EXPECT_EQ(user->getUsername(), "Åsa 小明");
        // Stops here on a wrong size, since the lines below reach into the list by level.
        ASSERT_EQ(list->size(), kLevels);
        EXPECT_EQ(list->getItemByLever(1)->star, 3);
        EXPECT_EQ(list->getItemByLever(1)->highest, 4200);
        EXPECT_TRUE(list->getItemByLever(1)->overTeach);
        EXPECT_EQ(list->getItemByLever(2)->star, 2);
        EXPECT_EQ(list->getItemByLever(3)->star, 1);
        EXPECT_EQ(list->getItemByLever(4)->star, 0);
        EXPECT_EQ(list->getItemByLever(4)->rewardFlag, REWARD_TAKEN);
        // Seeded with "0", so that the "3" and "2" checked below can only have come from the
        // stored record.
        std::map<std::string, std::string> tasks = {
            {"1State", "0"}, {"1TaskStage", "0"}, {"2State", "0"}, {"2TaskStage", "0"}};
        EXPECT_TRUE(user->readData(tasks, "TaskNovice"));
        EXPECT_EQ(tasks["1TaskStage"], "3");
        EXPECT_EQ(tasks["2State"], "2");
        engine::UserDefault* store = engine::UserDefault::getInstance();
        EXPECT_EQ(store->getStringForKey("LastLoginRewardDateTY_2"), "20240310");
        EXPECT_EQ(store->getIntegerForKey("TotalRewardCountTY_2"), 3);
        // The default is true, so a false result proves that the key was carried over.
        EXPECT_FALSE(store->getBoolForKey("FirstPlayGameTY_2", true));
        EXPECT_TRUE(store->getBoolForKey("ALREAY_GET_UNLOCK_REWARD_4"));
    }

    // Plays, exports and returns the text of the file. The folder of file_ must exist beforehand.
    // It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string exportPlayed() {
        play();
        const ProgressTransfer::Result r = ProgressTransfer::exportTo(file_.string());
        EXPECT_TRUE(r.ok) << r.message;
        return readFile(file_);
    }

    // The data folder in use, set by useFolder(); backups of an import are looked for here.
    fs::path folder_;
    fs::path file_;  // where a progress file goes, outside the data folders
};

TEST_F(ProgressTransferTest, ExportedOnOneFolderImportedOnAFreshOneThePlayerContinuesWhereTheyWere) {
    fs::create_directories(file_.parent_path());
    exportPlayed();
    EXPECT_NE(readFile(file_).find("\"coins\": 340"), std::string::npos) << "the file reads as text";

    useFolder(dir_ / "new-machine");
    const ProgressTransfer::Result r = ProgressTransfer::importFrom(file_.string());
    ASSERT_TRUE(r.ok) << r.message;
    // The summary counts stars over all levels: 3 + 2 + 1 = 6.
    EXPECT_NE(r.message.find("level 4 reached, 6 stars, 340 gems, 3 energy"), std::string::npos) << r.message;
    EXPECT_TRUE(r.backupPath.empty()) << "a fresh folder has nothing to keep";

    // Opened a second time to drop what the import left in memory, so expectPlayed() reads the
    // folder as a restarted game would.
    useFolder(dir_ / "new-machine");
    expectPlayed();
    // Settings stay with the machine.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("SoundKeyTY_2"));
}

TEST_F(ProgressTransferTest, AnImportKeepsTheProgressItReplacesAsAFileThatImportsBack) {
    fs::create_directories(file_.parent_path());
    exportPlayed();
    // Played on: a fourth level won, gems spent.
    ASSERT_TRUE(PlayerSave::saveLevelWin(4, 2, 2000));
    CUserInfo::sharedUserInfo()->setCoins(12);
    // A flag the exported file does not hold. A merge would leave it in place, a full replacement
    // removes it.
    engine::UserDefault::getInstance()->setBoolForKey("ALREAY_GET_UNLOCK_REWARD_9", true);
    engine::UserDefault::getInstance()->flush();

    const ProgressTransfer::Result r = ProgressTransfer::importFrom(file_.string());
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_FALSE(r.backupPath.empty());
    EXPECT_EQ(fs::path(r.backupPath).parent_path(), folder_);
    EXPECT_NE(r.message.find(r.backupPath), std::string::npos) << r.message;
    useFolder(folder_);
    expectPlayed();
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("ALREAY_GET_UNLOCK_REWARD_9"))
        << "replaced whole, not merged";

    // The backup undoes the import, and keeps its own backup beside the first.
    const ProgressTransfer::Result undo = ProgressTransfer::importFrom(r.backupPath);
    ASSERT_TRUE(undo.ok) << undo.message;
    // The second backup needs a name of its own, or it would overwrite the first.
    EXPECT_NE(undo.backupPath, r.backupPath);
    useFolder(folder_);
    // Winning level 4 had opened level 5, so this and the 12 gems show the state from just before
    // the first import.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 5u);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 12u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(4)->star, 2);
    EXPECT_EQ(backupsIn(folder_).size(), 2u);
}

// A file that fails a check is refused with what failed, and the store is left byte for byte.
TEST_F(ProgressTransferTest, AFileThatFailsAnyCheckIsRefusedWithWhatFailedAndChangesNothing) {
    fs::create_directories(file_.parent_path());
    const std::string good = exportPlayed();
    // Builds a damaged copy by changing the first match in the good file. If the text to change is
    // not found, the test fails with that text, so a change in the export's layout cannot quietly
    // turn a case into the unchanged good file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        const size_t at = good.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        std::string text = good;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // One damaged file: a label for the failure trace, its text, and a part of the message the
    // import must give.
    struct Case {
        const char* what;
        std::string text;
        const char* said;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "not a whole JSON file"},
        {"empty", "", "not a whole JSON file"},
        {"not UTF-8", replaced("Åsa", "\xC3\x28sa"), "not a whole JSON file"},
        {"another file", "{\"coins\": 340}", "not a progress file of this game"},
        {"newer", replaced("\"version\": 1", "\"version\": 2"),
         "made by a newer version of the game (file version 2"},
        {"no version", replaced("\"version\": 1,", ""), "version: missing"},
        {"gems as text", replaced("\"coins\": 340", "\"coins\": \"340\""),
         "profile.coins: expected a whole number from 0 to 4294967295, found the text \"340\""},
        {"negative gems", replaced("\"coins\": 340", "\"coins\": -3"), "profile.coins"},
        {"a fraction", replaced("\"energys\": 3", "\"energys\": 2.5"), "profile.energys"},
        {"flag as number", replaced("\"allFullEnergy\": false", "\"allFullEnergy\": 0"),
         "profile.allFullEnergy: expected true or false"},
        {"a member missing", replaced("\"maxEnergys\": 5,", ""), "profile.maxEnergys: missing"},
        {"a member unknown", replaced("\"coins\": 340", "\"coins\": 340, \"gold\": 1"),
         "profile.gold: not a member"},
        {"a member twice", replaced("\"coins\": 340", "\"coins\": 340, \"coins\": 9"),
         "profile.coins: given twice"},
        {"countdown out of range", replaced("\"energySeconds\": 600", "\"energySeconds\": 5000"),
         "profile.energySeconds"},
        {"control character", replaced("Åsa", "\\u0000sa"),
         "profile.username: the text holds a control character"},
        {"four stars", replaced("{\"lever\":1,\"star\":3", "{\"lever\":1,\"star\":4"), "levels[0].star"},
        {"levels out of order", replaced("{\"lever\":2,", "{\"lever\":7,"), "levels[1].lever: expected 2"},
        {"levels not a list",
         good.substr(0, good.find("\"levels\": [")) + "\"levels\": {},\n  " +
             good.substr(good.find("\"tasks\":")),
         "levels: expected a list, found an object"},
        {"opened past the list", replaced("\"unlocks\": 4", "\"unlocks\": 21"),
         "profile.unlocks: level 21 is open, but the level list has only 20"},
        {"a task stage", replaced("\"stage\":3", "\"stage\":9"), "tasks[0].stage"},
        {"a daily date", replaced("\"20240310\"", "\"10 March\""),
         "daily.LastLoginRewardDate: expected decimal digits"},
        {"a reward level", replaced("\"unlockRewardsTaken\": [\n    4", "\"unlockRewardsTaken\": [\n    0"),
         "unlockRewardsTaken[0]"},
    };
    // Taken once before all the cases and compared after the last, so a change made by any one of
    // them shows.
    const std::string storeBefore = readFile(storePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the import finds the
        // complete text on disk.
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.text;
        const ProgressTransfer::Result r = ProgressTransfer::importFrom(file_.string());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("nothing was changed"), std::string::npos) << r.message;
    }
    // Failures of the path itself, before there is any content to check: a file that does not
    // exist and a folder.
    for (const auto& [path, said] : std::vector<std::pair<std::string, std::string>>{
             {(dir_ / "nothing-here.json").string(), "there is no such file"},
             {file_.parent_path().string(), "not a regular file"}}) {
        const ProgressTransfer::Result r = ProgressTransfer::importFrom(path);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(said), std::string::npos) << r.message;
    }
    EXPECT_EQ(readFile(storePath()), storeBefore);
    // A refused import must not leave a backup either, since it replaced nothing.
    EXPECT_TRUE(backupsIn(folder_).empty());
    useFolder(folder_);
    expectPlayed();
}

TEST_F(ProgressTransferTest, ProgressThatDoesNotReadIsNotExportedAsIfItWereTheDefaults) {
    play();
    // A list that breaks off after its first member. Exporting it as an empty or default list
    // would look like success and lose the player's levels, so the export has to refuse.
    storeRecord("TY_1", "[{\"lever\":1,");
    const ProgressTransfer::Result r = ProgressTransfer::exportTo(file_.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("level list (TY_1) does not read"), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(fs::exists(folder_ / "TY_1.broken"));

    // A settings file that does not read at all: the store starts empty, and that is no progress.
    std::ofstream(folder_ / "UserDefault.xml", std::ios::trunc) << "<userDefaultRoot><entry";
    // Reopened after the file is overwritten, so the store's first read meets the cut-off XML.
    useFolder(folder_);
    const ProgressTransfer::Result empty = ProgressTransfer::exportTo(file_.string());
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(empty.message.find("there is no progress to export"), std::string::npos) << empty.message;
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(ProgressTransferTest, AnImportInARunningGameReloadsTheProfileAndListInPlace) {
    fs::create_directories(file_.parent_path());
    exportPlayed();
    useFolder(dir_ / "running");
    // Both pointers are kept and compared after the reload: code that holds them must go on seeing
    // the live objects, so the reload has to refill them and not replace them.
    CUserInfo* user = CUserInfo::sharedUserInfo();
    CLeversInfo* list = CLeversInfo::sharedLeversList();
    user->addCoins(5, true);  // a level's temporary gems, in play
    user->setIsUnlockNewLever(true);
    // Made after the temporary gems are added, so their message is not mistaken for the one the
    // reload must send.
    NotificationCounter counter;

    ASSERT_TRUE(ProgressTransfer::importFrom(file_.string()).ok);
    // The import writes the store and this call carries it into the living objects. Without it
    // they would still hold the old progress, and the save further down would write that over the
    // import.
    ProgressTransfer::reloadPlayer();
    EXPECT_EQ(CUserInfo::sharedUserInfo(), user);
    EXPECT_EQ(CLeversInfo::sharedLeversList(), list);
    EXPECT_EQ(user->getCoins(), 340u);
    EXPECT_EQ(user->getTempCoins(), 0u) << "the level's temporary gems are not taken from the imported ones";
    EXPECT_FALSE(user->getIsUnlockNewLever());
    EXPECT_EQ(list->getItemByLever(2)->star, 2);
    EXPECT_GE(counter[MSG_CHANGE_COIN], 1);
    // Had the 5 temporary gems outlived the reload, this would take them from the imported 340 and
    // leave 335.
    user->removeTempReward();  // the level in play ends: nothing to take back
    // The screens left save what they hold as they go: the imported progress.
    ASSERT_TRUE(PlayerSave::saveProgress());
    useFolder(dir_ / "running");
    expectPlayed();
}

// ---- Kills --------------------------------------------------------------------------------

// Two players, told apart by every record: the gems say which one a store holds.
struct Player {
    // The key to the pair: the values differ from each other and from the 0 of a new or damaged
    // profile, so a lost record matches neither player.
    unsigned coins;
    int unlocks;
    int stars;  // of every level below `unlocks`
    std::string signIn;
};
// No member is shared between the two, so a store that mixes records of both is caught by
// whichever record is compared.
const Player kPlayers[] = {{111, 3, 1, "20240301"}, {777, 9, 3, "20240309"}};

std::string progressFileOf(const Player& p) {
    ProgressSnapshot s;
    s.exportedAt = "2024-03-10T12:00:00Z";
    // Gives each profile member a valid value of its own kind first, because the reader refuses a
    // file with a member missing. Numbers take 0, or their minimum where that is higher: a minimum
    // of 1 gives 1. The lines after the loop then set what tells the players apart.
    for (const ProgressField& f : ProgressFile::profileFields()) {
        if (f.kind == ProgressFieldKind::Flag)
            s.profile[f.key] = false;
        else if (f.kind == ProgressFieldKind::Text || f.kind == ProgressFieldKind::Digits)
            s.profile[f.key] = std::string();
        else
            s.profile[f.key] = std::max<int64_t>(f.min, 0);
    }
    s.profile["coins"] = int64_t(p.coins);
    s.profile["unlocks"] = int64_t(p.unlocks);
    s.profile["energys"] = int64_t(5);
    s.profile["maxEnergys"] = int64_t(5);
    // All levels are listed, also those not reached. For the player with 3 open levels, levels 1
    // and 2 get 1 star and 1000 points, and level 3 onward gets 0.
    for (int level = 1; level <= kLevels; ++level)
        s.levels.push_back(
            LeverInfo{level, level < p.unlocks ? p.stars : 0, level < p.unlocks ? 1000 : 0, 0, false});
    // The open level count doubles as the state of task 1 and as the reward taken, so that these
    // records also name their player.
    s.tasks.push_back(ProgressTask{1, p.unlocks, 1});
    s.daily["LastLoginRewardDate"] = p.signIn;
    s.unlockRewardsTaken.push_back(p.unlocks);
    return ProgressFile::write(s);
}

// The child: imports the two files in turn, on and on, until killed.
[[noreturn]] void importUntilKilled(const std::string& a, const std::string& b, int out) {
    for (int n = 0;; ++n) {
        // Even turns import the first file and odd turns the second, so each import replaces the
        // other player's progress. _exit() leaves without running cleanup inherited from the
        // parent, and the parent takes any such exit as a failure.
        if (!ProgressTransfer::importFrom(n % 2 == 0 ? a : b).ok) _exit(3);
        // One byte for each finished import, which the parent counts.
        if (::write(out, "i", 1) != 1) _exit(4);
    }
}

TEST_F(ProgressTransferTest, AnImportKilledAtAnyMomentLeavesTheOldOrTheNewProgressWhole) {
    const fs::path a = dir_ / "a.json", b = dir_ / "b.json";
    std::ofstream(a, std::ios::binary) << progressFileOf(kPlayers[0]);
    std::ofstream(b, std::ios::binary) << progressFileOf(kPlayers[1]);
    const fs::path folder = dir_ / "player";
    const engine::LogPriority logLevel = engine::getLogLevel();
    // Keeps the many imports from filling the log; the former level is put back at the end.
    engine::setLogLevel(engine::LogPriority::Error);
    // A fixed seed gives the same series of delays on each run, though where in an import the kill
    // lands still depends on the machine.
    engine::Rand48 random(20261223);
    int imports = 0;
    // The rounds share one folder, so each starts from whatever the kill before it left behind.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        useFolder(folder);
        engine::UserDefault::resetForTests();  // the child takes the folder
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            // The store was reset just before the fork, so the child names its file again before
            // importing.
            engine::UserDefault::setFilePath((folder / "UserDefault.xml").string());
            importUntilKilled(a.string(), b.string(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::microseconds(100 + int(random.drand48() * 29900));
        while (std::chrono::steady_clock::now() < until) {
            // Emptying the pipe during the wait keeps the child from blocking on a full one. A
            // read may take several bytes and counts once, so the total is a lower bound.
            pollfd p{pipeEnds[0], POLLIN, 0};
            char buffer[256];
            if (::poll(&p, 1, 1) > 0 && ::read(pipeEnds[0], buffer, sizeof buffer) > 0) ++imports;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone before the folder is opened, so that no import still runs
        // during the checks.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the importer stopped by itself: " << status;
        ::close(pipeEnds[0]);

        useFolder(folder);
        CUserInfo* user = CUserInfo::sharedUserInfo();
        // Only the first round may end without a profile; in later ones a missing profile reads as
        // 0 gems and fails below.
        if (round == 0 && !engine::UserDefault::getInstance()->hasKey("TY_2"))
            continue;  // killed before the first
        // The gems choose the player, and from there on each other record must belong to that same
        // one. A profile of one with levels or tasks of the other is a half-done import.
        const Player* p = nullptr;
        for (const Player& candidate : kPlayers)
            if (candidate.coins == user->getCoins()) p = &candidate;
        ASSERT_NE(p, nullptr) << user->getCoins() << " gems: neither player";
        ASSERT_EQ(static_cast<int>(user->getUnlocks()), p->unlocks);
        for (int level = 1; level <= kLevels; ++level)
            ASSERT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(level)->star,
                      level < p->unlocks ? p->stars : 0);
        std::map<std::string, std::string> tasks = {{"1State", ""}};
        ASSERT_TRUE(user->readData(tasks, "TaskNovice"));
        ASSERT_EQ(tasks["1State"], std::to_string(p->unlocks));
        ASSERT_EQ(engine::UserDefault::getInstance()->getStringForKey("LastLoginRewardDateTY_2"), p->signIn);
        ASSERT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("ALREAY_GET_UNLOCK_REWARD_" +
                                                                      std::to_string(p->unlocks)));
        // The other player's reward flag has to be gone: a store with the gems of 777 may hold
        // flag 9 but not flag 3.
        ASSERT_FALSE(engine::UserDefault::getInstance()->hasKey(
            "ALREAY_GET_UNLOCK_REWARD_" +
            std::to_string(p == &kPlayers[0] ? kPlayers[1].unlocks : kPlayers[0].unlocks)));
        // Every backup that was written is whole.
        for (const fs::path& backup : backupsIn(folder)) {
            ProgressSnapshot kept;
            std::string error;
            ASSERT_TRUE(ProgressFile::read(readFile(backup), kept, error)) << backup << ": " << error;
            // Removed once checked, so the next round looks at new backups and the folder does not
            // grow.
            fs::remove(backup);
        }
        // A backup the kill cut short is a temporary file, removed by the next import.
        int unfinished = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // A file set aside as broken would mean that a kill left a record or store that could
            // not be read.
            ASSERT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << entry.path();
            // The comparison adds 1 for a match and 0 otherwise.
            unfinished += entry.path().filename().string().find(".json.tmp.") != std::string::npos;
        }
        ASSERT_LE(unfinished, 1);
    }
    engine::setLogLevel(logLevel);
    RecordProperty("Imports", imports);
    // Without one finished import the rounds above would have proved little, so the test fails if
    // no kill came late enough.
    EXPECT_GT(imports, 0) << "no import ever finished before a kill";
}

}  // namespace
