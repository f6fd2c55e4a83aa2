// Progress moved through the settings popup, black-box: exported from the home screen by one
// player, imported by another from the pause panel in the middle of a level, after which the
// game opens its home screen with the imported progress and charges nothing for the level left.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgressSim, ExportedFromTheSettingsAndImportedUnderALevelTheGameGoesHomeWithIt) {
    const fs::path root = fs::temp_directory_path() / ("tivra_progress_sim_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    const char* home = std::getenv("HOME");
    const std::string homeBefore = home ? home : "";
    setenv("HOME", (root / "home").c_str(), 1);  // where the buttons' file goes

    const SimRun exported =
        runSim("--app --now 1710072000 --profile '" + (root / "a").string() +
                   "' --set coins=340 --set unlocks=3 --set allFullEnergy=false --set energys=4",
               {"run 1.5", "press Button_option", "run 0.5", "press Button_settings", "run 0.7",
                "press Button_export", "run 0.3", "quit"});
    const Json::Value saved = lastLine(exported, R"({"event":"toast"})");
    EXPECT_EQ(saved["text"].asString().rfind("Progress saved to\n", 0), 0u) << saved;
    ASSERT_TRUE(fs::exists(root / "home" / "tivra-progress.json"));

    const SimRun imported = runSim("--session 1 --assets '" + std::string(TIVRA_SOURCE_DIR) +
                                       "/tests/sim/session' --now 1710072000 --profile '" +
                                       (root / "b").string() + "' --set allFullEnergy=false",
                                   {"run 2.5", "press Button_pause", "run 0.5", "press Button_settings",
                                    "run 0.7", "press Button_import", "run 1", "screen", "profile", "quit"});
    expectLinesInOrder(
        imported, {R"({"event":"panel","name":"settings","open":true})", R"({"event":"scene","name":"home"})",
                   R"({"event":"screen","name":"home"})"});
    const Json::Value loaded = lastLine(imported, R"({"event":"toast"})");
    EXPECT_EQ(loaded["text"].asString().rfind("Progress loaded from\n", 0), 0u) << loaded;
    const Json::Value profile = lastLine(imported, R"({"event":"profile"})");
    EXPECT_EQ(profile["coins"].asInt(), 340) << profile;
    EXPECT_EQ(profile["unlocks"].asInt(), 3) << profile;
    EXPECT_EQ(profile["energys"].asInt(), 4) << "the level left costs no energy: " << profile;

    // A file that fails its checks: the popup says so, and the level stays.
    std::ofstream(root / "home" / "tivra-progress.json", std::ios::trunc)
        << "{\"format\": \"tivra-progress\"";
    const SimRun refused =
        runSim("--session 1 --assets '" + std::string(TIVRA_SOURCE_DIR) +
                   "/tests/sim/session' --now 1710072000 --profile '" + (root / "b").string() + "'",
               {"run 2.5", "press Button_pause", "run 0.5", "press Button_settings", "run 0.7",
                "press Button_import", "run 1", "profile", "quit"});
    EXPECT_EQ(lastLine(refused, R"({"event":"toast"})")["text"].asString().rfind("Progress not loaded:\n", 0),
              0u);
    EXPECT_FALSE(anyLine(refused, R"({"event":"scene","name":"home"})"));
    EXPECT_EQ(lastLine(refused, R"({"event":"profile"})")["coins"].asInt(), 340);

    if (home) setenv("HOME", homeBefore.c_str(), 1);
    fs::remove_all(root);
}

}  // namespace
