// The settings popup, black-box: reached from the home screen and from the pause panel, every
// change shown at once and kept for the next run of the same player, a new language building
// the home screen again in it, and the back key closing the popup alone.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace {

namespace fs = std::filesystem;

// A player's folder kept between runs, removed at the end of the test.
struct PlayerFolder {
    fs::path path;
    PlayerFolder() {
        path = fs::temp_directory_path() / ("tivra_settings_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~PlayerFolder() { fs::remove_all(path); }
};

// From the start to the settings popup on the home screen.
std::vector<std::string> openFromHome() {
    return {"run 1.5", "press Button_option", "run 0.5", "press Button_settings", "run 0.7"};
}

// The text the last `screen` line shows for `widget`, or "" when it is not on show.
std::string shownText(const SimRun& run, const std::string& widget) {
    for (size_t i = run.lines.size(); i-- > 0;) {
        const Json::Value& l = run.lines[i];
        if (l["event"] != "screen") continue;
        for (const Json::Value& w : l["widgets"])
            if (w["name"] == widget) return w["text"].asString();
        return "";
    }
    return "";
}

TEST(SettingsSim, EveryChangeShowsAtOnceAndIsKeptForTheNextRun) {
    PlayerFolder folder;
    const std::string args = "--app --now 1710072000 --profile '" + folder.path.string() + "'";
    std::vector<std::string> first = openFromHome();
    for (const char* c : {"press Button_music_down", "press Button_music_down", "press Button_music_down",
                          "press Button_effect_down", "screen", "press Button_motion", "press Button_hint_up",
                          "press Button_window_up", "press Button_window_up", "screen", "press Button_close",
                          "run 0.5", "quit"})
        first.push_back(c);
    const SimRun before = runSim(args, first);
    expectLinesInOrder(before, {R"({"event":"panel","name":"settings","open":true})",
                                R"({"event":"panel","name":"settings","open":false})"});
    // The first screen line: the volumes as they were stepped down.
    bool sawVolumes = false;
    for (const Json::Value& l : before.lines) {
        if (l["event"] != "screen") continue;
        for (const Json::Value& w : l["widgets"]) {
            if (w["name"] == "Label_music_value") {
                EXPECT_EQ(w["text"], "70");
            }
            if (w["name"] == "Label_effect_value") {
                EXPECT_EQ(w["text"], "90");
            }
            sawVolumes = true;
        }
        break;
    }
    EXPECT_TRUE(sawVolumes);
    EXPECT_EQ(shownText(before, "Button_motion"), "On");
    EXPECT_EQ(shownText(before, "Label_hint_value"), "10 s");
    EXPECT_EQ(shownText(before, "Label_window_value"), "Medium");

    std::vector<std::string> second = openFromHome();
    second.push_back("screen");
    second.push_back("quit");
    const SimRun after = runSim(args, second);
    EXPECT_EQ(shownText(after, "Label_music_value"), "70");
    EXPECT_EQ(shownText(after, "Label_effect_value"), "90");
    EXPECT_EQ(shownText(after, "Button_motion"), "On");
    EXPECT_EQ(shownText(after, "Label_hint_value"), "10 s");
    EXPECT_EQ(shownText(after, "Label_window_value"), "Medium");
}

TEST(SettingsSim, ANewLanguageBuildsTheHomeScreenAgainAndStays) {
    PlayerFolder folder;
    const std::string args = "--app --now 1710072000 --profile '" + folder.path.string() + "'";
    std::vector<std::string> first = openFromHome();
    for (const char* c : {"press Button_lang_1", "run 0.5", "screen", "quit"}) first.push_back(c);
    const SimRun switched = runSim(args, first);
    expectLinesInOrder(switched, {R"({"event":"panel","name":"settings","open":true})",
                                  R"({"event":"scene","name":"home"})",
                                  R"({"event":"panel","name":"settings","open":true})",
                                  R"({"event":"screen","name":"home","panels":["settings"]})"});
    EXPECT_EQ(shownText(switched, "Label_title"), "设置");
    EXPECT_EQ(shownText(switched, "Button_lang_1"), "中文");

    // The next run starts in it; a language asked for on the command line still wins.
    std::vector<std::string> second = openFromHome();
    second.push_back("screen");
    second.push_back("quit");
    EXPECT_EQ(shownText(runSim(args, second), "Label_title"), "设置");
    EXPECT_EQ(shownText(runSim(args + " --lang 0", second), "Label_title"), "Settings");
}

TEST(SettingsSim, FromThePausePanelTheBackKeyClosesThePopupAlone) {
    const SimRun run = runSim("--session 1 --assets '" + std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session' --now 1710072000",
                              {"run 2.5", "press Button_pause", "run 0.5", "press Button_settings", "run 0.7",
                               "press Button_hint_down", "screen", "back", "run 0.5", "screen",
                               // Under a level a new language opens the popup again in it.
                               "press Button_settings", "run 0.7", "press Button_lang_1", "run 0.1", "screen", "quit"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"pause","open":true})",
                             R"({"event":"panel","name":"settings","open":true})",
                             R"({"event":"screen","name":"game","panels":["pause","settings"]})",
                             R"({"event":"panel","name":"settings","open":false})",
                             R"({"event":"screen","name":"game","panels":["pause"]})"});
    EXPECT_FALSE(anyLine(run, R"({"event":"panel","name":"pause","open":false})"));
    EXPECT_EQ(shownText(run, "Label_title"), "设置");
    EXPECT_FALSE(anyLine(run, R"({"event":"scene","name":"home"})"));
    // The hint delay went from five to three seconds, and the popup said so at once.
    for (const Json::Value& l : run.lines) {
        if (l["event"] != "screen") continue;
        for (const Json::Value& w : l["widgets"])
            if (w["name"] == "Label_hint_value") {
                EXPECT_EQ(w["text"], "3 s");
            }
        break;
    }
}

TEST(SettingsSim, ReducedMotionSetUnderALevelShortensTheGoalPiecesFlights) {
    // The level's one red line flies three candies to the goal strip; how long from the crash
    // to the strip showing none left.
    auto flight = [](bool reduced) {
        std::vector<std::string> commands = {"run 2.5", "press Button_pause", "run 0.3", "press Button_settings", "run 0.7"};
        if (reduced) commands.push_back("press Button_motion");
        for (const char* c : {"press Button_close", "run 0.5", "press Button_resume", "run 0.5", "swap 2 1 down", "run 5", "quit"})
            commands.push_back(c);
        const SimRun run =
            runSim("--session 1 --assets '" + std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session' --now 1710072000", commands);
        EXPECT_TRUE(anyLine(run, R"({"event":"decision","won":true})"));
        double crash = -1, done = -1;
        for (const Json::Value& l : run.lines) {
            if (l["event"] == "onCandysCrash" && crash < 0) crash = l["t"].asDouble();
            if (l["event"] == "hud" && l["goals"][0]["left"] == 0 && done < 0) done = l["t"].asDouble();
        }
        EXPECT_GE(crash, 0);
        EXPECT_GE(done, crash);
        return done - crash;
    };
    const double plain = flight(false);
    const double calm = flight(true);
    EXPECT_GT(plain, 1.5);
    EXPECT_LT(calm, plain * 0.6);
}

}  // namespace
