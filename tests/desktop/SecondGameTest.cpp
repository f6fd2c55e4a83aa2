// The game on a player's folder that another running game holds says so and does not start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DrawingFixture.h"
#include "engine/DataFolderLock.h"

namespace desktop::test {
namespace {

// Runs the game on `folder`; its exit status, and what it said on standard error in `said`.
int runGame(const std::string& folder, std::string& said) {
    const std::string shot = folder + "/shot.png";
    const std::string cmd = "TIVRA_WRITABLE_PATH='" + folder + "' " + std::string(TIVRA_BINARY_DIR) +
                            "/desktop/tivra --screenshot '" + shot + "' --level 1 --after 0.1 2>&1 >/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    said.clear();
    while (fgets(buffer, sizeof buffer, pipe)) said += buffer;
    return pclose(pipe);
}

TEST(SecondGame, SaysTheGameIsAlreadyRunningAndDoesNotStart) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tivra-second-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    // This process stands for the game that runs: it holds the folder.
    ASSERT_EQ(engine::DataFolderLock::acquire(folder), engine::DataFolderLock::State::Held);
    std::string said;
    const int status = runGame(folder, said);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ": " << said;
    EXPECT_NE(said.find("the game is already running"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(folder + "/shot.png"));

    engine::DataFolderLock::releaseAll();
    if (sharedSurface()) {  // once the first game is gone, the next one starts
        EXPECT_EQ(runGame(folder, said), 0) << said;
        EXPECT_TRUE(std::filesystem::exists(folder + "/shot.png"));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace desktop::test
