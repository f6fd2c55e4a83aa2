// What the player owns survives: records that do not read are kept aside and the game starts,
// a won level reaches the disk in one write, and a game killed at any moment while it wins
// levels and spends gems restarts with whole progress, never older than what it saved.
#include "PlayerFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Random.h"
#include "player/PlayerSave.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PlayerStoreTest, RecordsNestedThousandsDeepAreKeptAsideAndTheGameStarts) {
    const std::string deepArray = std::string(5000, '[') + std::string(5000, ']');
    std::string deepObject;
    for (int i = 0; i < 5000; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(5000, '}');
    storeRecord("TY_2", deepObject);
    storeRecord("TY_1", deepArray);
    storeRecord("TY_2TaskNovice", deepObject);
    const std::string storedProfile = plain("TY_2"), storedList = plain("TY_1");
    restart();

    CLeversInfo::setLevelCountProvider([] { return 6; });
    CUserInfo* user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getCoins(), 0u);  // missing-key values, as for any record that does not read
    EXPECT_EQ(user->getUnlocks(), 1u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->size(), 6);
    std::map<std::string, std::string> tasks = {{"1State", "d"}};
    EXPECT_TRUE(user->readData(tasks, "TaskNovice"));
    EXPECT_EQ(tasks["1State"], "d");
    EXPECT_EQ(readFile(dir_ / "TY_2.broken"), storedProfile);
    EXPECT_EQ(readFile(dir_ / "TY_1.broken"), storedList);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "TY_2TaskNovice.broken"));
}

TEST_F(PlayerStoreTest, AWonLevelIsWrittenToProfileAndLevelListTogether) {
    CLeversInfo::setLevelCountProvider([] { return 5; });
    CUserInfo::sharedUserInfo();
    ASSERT_TRUE(PlayerSave::saveLevelWin(1, 3, 4200));
    ASSERT_TRUE(PlayerSave::saveLevelWin(2, 2, 1500));
    ASSERT_TRUE(PlayerSave::saveLevelWin(1, 1, 900));  // played again: this win's stars, the best score
    EXPECT_TRUE(CUserInfo::sharedUserInfo()->getIsUnlockNewLever());
    restart();
    CLeversInfo::setLevelCountProvider([] { return 5; });
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 3u);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->star, 1);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(1)->highest, 4200);
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(2)->star, 2);

    // The last level opens nothing past the list; a level not in the list changes nothing.
    ASSERT_TRUE(PlayerSave::saveLevelWin(5, 3, 10));
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 5u);
    EXPECT_FALSE(PlayerSave::saveLevelWin(6, 3, 10));
    EXPECT_FALSE(PlayerSave::saveLevelWin(0, 3, 10));
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 5u);
}

// ---- Kills --------------------------------------------------------------------------------

constexpr int kLevels = 2000;
constexpr unsigned kStartGems = 1000000;

// The child: the game as restarted after a kill. It wins the newest level and spends a gem, on
// and on, and after each save that returned says on `out` what it saved: "level gems".
[[noreturn]] void playUntilKilled(int out) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    CLeversInfo::sharedLeversList();
    for (;;) {
        const int level = static_cast<int>(user->getUnlocks());
        if (!PlayerSave::saveLevelWin(level, 1 + level % 3, level * 100)) _exit(3);
        const std::string won = std::to_string(level) + " " + std::to_string(user->getCoins()) + "\n";
        if (::write(out, won.data(), won.size()) != static_cast<ssize_t>(won.size())) _exit(4);
        user->addCoins(-1, false);  // saves on its own
        const std::string spent = std::to_string(level) + " " + std::to_string(user->getCoins()) + "\n";
        if (::write(out, spent.data(), spent.size()) != static_cast<ssize_t>(spent.size())) _exit(4);
    }
}

TEST_F(PlayerStoreTest, AGameKilledAtAnyMomentRestartsWithWholeNeverOlderProgress) {
    CLeversInfo::setLevelCountProvider([] { return kLevels; });
    CUserInfo::sharedUserInfo()->setCoins(kStartGems);
    const engine::LogPriority logLevel = engine::getLogLevel();
    engine::setLogLevel(engine::LogPriority::Error);
    engine::Rand48 random(20240311);
    int savedLevel = 0;  // the newest level the children said they saved
    unsigned savedGems = kStartGems;
    int wonBefore = 0;  // what the last restart found
    unsigned gemsBefore = kStartGems;
    for (int round = 0; round < 40; ++round) {
        restart();  // the game before has ended: its lock and singletons are gone
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            playUntilKilled(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Kill it somewhere between 0.1 and 30 ms in, whatever it is doing then.
        const int waitMicros = static_cast<int>(100 + random.drand48() * 29900);
        std::string said;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(waitMicros);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{pipeEnds[0], POLLIN, 0};
            if (::poll(&p, 1, 1) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
                if (n > 0) said.append(buffer, static_cast<size_t>(n));
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself: " << status;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
        // The last whole line is the newest save that returned before the kill.
        const size_t end = said.rfind('\n');
        if (end != std::string::npos) {
            const size_t start = said.rfind('\n', end - 1);
            std::istringstream line(said.substr(start == std::string::npos ? 0 : start + 1, end));
            line >> savedLevel >> savedGems;
        }

        restart();
        SCOPED_TRACE("round " + std::to_string(round) + ", saved level " + std::to_string(savedLevel));
        CUserInfo* user = CUserInfo::sharedUserInfo();
        CLeversInfo* list = CLeversInfo::sharedLeversList();
        const int unlocks = static_cast<int>(user->getUnlocks());
        // Never older than what was saved.
        ASSERT_GE(unlocks, savedLevel + 1);
        ASSERT_LE(user->getCoins(), savedGems);
        // Whole: every level below the newest one is won, none from it on; and since the last
        // restart one gem was spent per level won, but for the last one when the kill fell
        // between a win and its spending.
        for (int level = 1; level <= unlocks + 1 && level <= kLevels; ++level) {
            const LeverInfo* item = list->getItemByLever(level);
            ASSERT_NE(item, nullptr);
            ASSERT_EQ(item->star, level < unlocks ? 1 + level % 3 : 0) << "level " << level;
            ASSERT_EQ(item->highest, level < unlocks ? level * 100 : 0) << "level " << level;
        }
        const int won = unlocks - 1 - wonBefore;
        const int spent = static_cast<int>(gemsBefore - user->getCoins());
        ASSERT_TRUE(spent == won || (won > 0 && spent == won - 1)) << won << " won, " << spent << " spent";
        ASSERT_FALSE(std::filesystem::exists(dir_ / "TY_2.broken"));
        ASSERT_FALSE(std::filesystem::exists(dir_ / "TY_1.broken"));
        savedLevel = wonBefore = unlocks - 1;
        savedGems = gemsBefore = user->getCoins();
    }
    engine::setLogLevel(logLevel);
    RecordProperty("LevelsWon", savedLevel);
}

}  // namespace
