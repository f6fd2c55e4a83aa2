// `tivra --press T:NAME` off screen: layout widgets by their names, and the level map's level
// buttons by level_N, as the simulator names them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(Press, TheMapsLevelButtonsGoByLevelNAsInTheSimulator) {
    const std::string folder = testing::TempDir() + "tivra_press/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string log = folder + "log.txt";
    // Home, PLAY to the map, level 1's button (the start popup), then its Play; level 150 is far
    // off screen.
    const std::string command = "TIVRA_WRITABLE_PATH='" + folder + "' SDL_AUDIODRIVER=dummy '" +
                                std::string(TIVRA_BINARY_DIR) + "/desktop/tivra' --screenshot '" + folder +
                                "shot.png' --input tap:320,310@1.5 --press 4:level_1 --press 4.5:level_150 "
                                "--press 5:Button_play --after 5.5 2> '" + log + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string err = text.str();
    if (err.find("cannot") != std::string::npos && status != 0) GTEST_SKIP() << "no off-screen drawing here: " << err;
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("--press level_1 "), std::string::npos) << err;
    EXPECT_EQ(err.find("--press Button_play "), std::string::npos) << "the start popup did not open\n" << err;
    EXPECT_NE(err.find("--press level_150 at 4.50 s: no such button on show"), std::string::npos) << err;
    std::filesystem::remove_all(folder);
}

}  // namespace
