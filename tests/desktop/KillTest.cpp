// The game itself (`tivra`), killed with SIGKILL at random moments while it wins a level and
// while it spends gems, restarts every time with whole, never older progress. Each round is a
// new player on a folder of its own; the levels are the quiet boards of tests/sim/session
// (level 1 is won by its one move, level 2 runs out of moves and sells five more for 38 gems),
// played by the game's own --autoplay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProgressInFolder.h"
#include "player/PlayerSave.h"

namespace {

const std::string kLevels = kSessionLevels;

// Runs tivra on `folder` with `args`; killed after `micros`, or, when `micros` is below 0, let
// end by itself.
void startAndKill(const std::string& folder, std::vector<std::string> args, int micros) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TIVRA_WRITABLE_PATH", folder.c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        args.insert(args.begin(), std::string(TIVRA_BINARY_DIR) + "/desktop/tivra");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (micros >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// The game playing with --autoplay on `folder`, with `args` more; killed after `micros`.
void playAndKill(const std::string& folder, const std::vector<std::string>& args, int micros) {
    std::vector<std::string> all = {"--screenshot", folder + "/shot.png", "--assets", kLevels, "--autoplay"};
    all.insert(all.end(), args.begin(), args.end());
    startAndKill(folder, all, micros);
}

TEST(GameKills, KilledAtAnyMomentTheGameRestartsWithWholeNeverOlderProgress) {
    const std::string root =
        (std::filesystem::temp_directory_path() / ("tivra-kills-" + std::to_string(getpid()))).string();
    std::mt19937 random(20240313);
    std::uniform_int_distribution<int> moment(0, 500000);  // a run takes about half a second
    int wins = 0, purchases = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string folder = root + "/" + std::to_string(round);
        std::filesystem::create_directories(folder);
        progressIn(folder, 1000);

        playAndKill(folder, {"--level", "1", "--after", "10"}, moment(random));
        const Progress won = progressIn(folder);
        // Whole: level 2 is open exactly when level 1 has its result.
        ASSERT_EQ(won.unlocks >= 2, won.best > 0) << won.unlocks << " unlocked, best " << won.best;
        wins += won.unlocks >= 2;

        playAndKill(folder, {"--level", "2", "--press", "6:Button_buy", "--after", "8"}, moment(random));
        const Progress spent = progressIn(folder);
        // Never older: what the win left stays; the gems are those before or after the purchase.
        EXPECT_EQ(spent.unlocks, won.unlocks);
        EXPECT_EQ(spent.best, won.best);
        EXPECT_TRUE(spent.coins == 1000 || spent.coins == 1000 - 38) << spent.coins;
        purchases += spent.coins != 1000;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << entry.path();
    }
    RecordProperty("LevelsWon", wins);
    RecordProperty("GemsSpent", purchases);
    std::printf("of 8 rounds: %d won before the kill, %d bought moves before it\n", wins, purchases);
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// `tivra --import` killed at random moments, over a player who has a progress of their own:
// every restart finds that progress or the imported one, whole, never a mix.
TEST(GameKills, AnImportKilledAtAnyMomentLeavesTheOldOrTheNewProgressWhole) {
    const std::string root =
        (std::filesystem::temp_directory_path() / ("tivra-import-kills-" + std::to_string(getpid()))).string();
    // Two players: one who has only bought gems, one who has won level 1 too.
    const std::string oldFile = root + "/old.json", newFile = root + "/new.json";
    std::filesystem::create_directories(root + "/old");
    progressIn(root + "/old", 111);
    startAndKill(root + "/old", {"--export", oldFile}, -1);
    std::filesystem::create_directories(root + "/new");
    engine::UserDefault::setFilePath(root + "/new/UserDefault.xml");
    CLeversInfo::setLevelCountProvider([] { return 3; });
    CUserInfo::sharedUserInfo()->setCoins(777);
    ASSERT_TRUE(PlayerSave::saveLevelWin(1, 3, 500));
    CUserInfo::resetUserInfo();
    CLeversInfo::reset();
    engine::UserDefault::resetForTests();
    startAndKill(root + "/new", {"--export", newFile}, -1);
    ASSERT_TRUE(std::filesystem::exists(oldFile) && std::filesystem::exists(newFile));

    std::mt19937 random(20261223);
    int imported = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string folder = root + "/" + std::to_string(round);
        std::filesystem::create_directories(folder);
        const auto start = std::chrono::steady_clock::now();
        startAndKill(folder, {"--import", oldFile}, -1);
        // The kill falls anywhere in what a whole import took just now, start-up included, or
        // soon after.
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_EQ(progressIn(folder).coins, 111u);
        startAndKill(folder, {"--import", newFile}, std::uniform_int_distribution<int>(0, int(took.count() * 5 / 4))(random));
        const Progress p = progressIn(folder);
        if (p.coins == 111u) {
            EXPECT_EQ(p.unlocks, 1u);
            EXPECT_EQ(p.best, 0);
        } else {
            EXPECT_EQ(p.coins, 777u);
            EXPECT_EQ(p.unlocks, 2u);
            EXPECT_EQ(p.best, 500);
            EXPECT_EQ(p.stars, 3);
            ++imported;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename().string().find(".broken"), std::string::npos) << entry.path();
    }
    RecordProperty("Imported", imported);
    std::printf("of 16 imports killed at random moments, %d had finished\n", imported);
    std::filesystem::remove_all(root);
}

}  // namespace
