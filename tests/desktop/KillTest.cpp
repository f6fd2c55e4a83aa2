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

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "player/CLeversInfo.h"
#include "player/CUserInfo.h"

namespace {

const std::string kLevels = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session";

// What a restart of the game finds in `folder`, read through the player's data as the game
// reads it; this process lets go of the folder again afterwards.
struct Progress {
    unsigned unlocks = 0;
    unsigned coins = 0;
    int best = 0;  // level 1's best score
};

Progress progressIn(const std::string& folder, int setCoins = -1) {
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    engine::UserDefault::setFilePath(folder + "/UserDefault.xml");
    CUserInfo::resetUserInfo();
    CLeversInfo::reset();
    CLeversInfo::setLevelCountProvider([] { return 3; });
    CUserInfo* user = CUserInfo::sharedUserInfo();
    if (setCoins >= 0) user->setCoins(static_cast<unsigned>(setCoins));
    Progress p{user->getUnlocks(), user->getCoins(), CLeversInfo::sharedLeversList()->getItemByLever(1)->highest};
    CUserInfo::resetUserInfo();
    CLeversInfo::reset();
    engine::UserDefault::resetForTests();
    return p;
}

// Starts the game on `folder` with `args`; killed after `micros`, or let end by itself.
void playAndKill(const std::string& folder, const std::vector<std::string>& args, int micros) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TIVRA_WRITABLE_PATH", folder.c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        std::vector<std::string> all = {std::string(TIVRA_BINARY_DIR) + "/desktop/tivra", "--screenshot",
                                        folder + "/shot.png", "--assets", kLevels, "--autoplay"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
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
