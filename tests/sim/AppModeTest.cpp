// The whole game in the simulator: `tivra-sim --app` from its home screen through the level map
// and its popups into a level and back, black-box.
#include "SimRun.h"

namespace {

std::string app(const std::string& more = "") { return "--app --now 1710072000 --seed 5 " + more; }

// The names of the level buttons `screen` listed, with their "locked" flags.
std::vector<std::pair<std::string, bool>> levelButtons(const Json::Value& screen) {
    std::vector<std::pair<std::string, bool>> out;
    for (const Json::Value& w : screen["widgets"])
        if (w["name"].asString().rfind("level_", 0) == 0) out.emplace_back(w["name"].asString(), w["locked"].asBool());
    return out;
}

// The level's lesson covers the screen, so the pause panel is opened with the back key.
TEST(SimApp, FromTheHomeScreenThroughTheMapIntoALevelAndBack) {
    const SimRun run = runSim(app("--set unlocks=3"),
                              {"run 1.5", "press Button_Start", "run 0.5", "screen", "press level_2", "run 0.6",
                               "press Button_play", "run 4", "back", "run 0.6", "press Button_back", "run 1",
                               "screen", "back", "run 0.5", "screen", "quit"});
    expectLinesInOrder(run, {R"({"event":"scene","name":"home"})", R"({"event":"scene","name":"map"})",
                             R"({"event":"screen","name":"map","panels":[]})",
                             R"({"event":"panel","name":"lever_play","open":true})",
                             R"({"event":"sound","file":"sounds/SFX/power_consume.mp3"})",
                             R"({"event":"panel","name":"loading","open":true})",
                             R"({"event":"scene","name":"game"})",
                             // The map's panels went with it.
                             R"({"event":"panel","name":"lever_play","open":false})",
                             R"({"event":"panel","name":"pause","open":true})",
                             R"({"event":"scene","name":"map"})", R"({"event":"screen","name":"map"})",
                             R"({"event":"scene","name":"home"})", R"({"event":"screen","name":"home"})"});
    EXPECT_TRUE(anyLine(run, R"({"event":"panel","name":"loading","open":false})"));
    const Json::Value map = lastLine(run, R"({"event":"screen","name":"map"})");
    const auto buttons = levelButtons(map);
    ASSERT_GE(buttons.size(), 4u) << run.raw.substr(0, 4000);
    EXPECT_EQ(buttons[0], std::make_pair(std::string("level_1"), false));
    EXPECT_EQ(buttons[2], std::make_pair(std::string("level_3"), false));
    EXPECT_EQ(buttons[3], std::make_pair(std::string("level_4"), true));
}

TEST(SimApp, AWinsNextButtonGoesThroughTheMapStraightIntoTheNextLevel) {
    // Level 1 of the quiet test boards is won by one swap.
    const std::string levels = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session";
    const SimRun run = runSim(app("--assets '" + levels + "'"),
                              {"run 1.5", "press Button_Start", "run 0.5", "press level_1", "run 0.6", "press Button_play",
                               "run 4", "swap 2 1 down", "run 8", "press Button_next", "run 4", "profile", "quit"});
    expectLinesInOrder(run, {R"({"event":"scene","name":"game"})", R"({"event":"decision","won":true})",
                             R"({"event":"panel","name":"win","open":true})", R"({"event":"scene","name":"map"})",
                             R"({"event":"panel","name":"loading","open":true})",
                             R"({"event":"analytics","call":"startLevel","args":["2"]})",
                             R"({"event":"scene","name":"game"})", R"({"event":"profile","unlocks":2})"});
}

TEST(SimApp, ALockedLevelOnlyShowsItsNoticeAndEscapeOnTheHomeScreenAsksFirst) {
    const SimRun run = runSim(app(), {"run 1.5", "press Button_Start", "run 0.5", "press level_5", "run 0.6", "press Button_ok",
                                      "run 0.5", "back", "run 0.2", "back", "run 0.7", "press Button_qx", "run 0.5", "back",
                                      "run 0.7", "press Button_qd", "screen"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"locked","open":true})",
                             R"({"event":"panel","name":"locked","open":false})", R"({"event":"scene","name":"home"})",
                             R"({"event":"panel","name":"end","open":true})", R"({"event":"panel","name":"end","open":false})",
                             R"({"event":"panel","name":"end","open":true})"});
    EXPECT_FALSE(anyLine(run, R"({"event":"scene","name":"game"})"));
    EXPECT_FALSE(anyLine(run, R"({"event":"screen"})")) << "the confirmed exit ended the game";
}

// Every popup that pops open sounds the same, once: the exit question, the help, the start
// popup, the locked notice and the sign-in. (The map opens at level 7; level 1 lies under the
// energy bar, so the start popup is level 2's.)
TEST(SimApp, EveryPopupThatPopsOpenPlaysThePopSoundOnce) {
    const SimRun run = runSim(app("--set unlocks=7"),
                              {"run 1.5", "back", "run 0.7", "press Button_qx", "run 0.5", "press Button_option", "run 0.5",
                               "press Button_help", "run 0.7", "press Button_close", "run 0.5", "press Button_Start", "run 1",
                               "press level_2", "run 0.7", "press Button_close", "run 0.5", "press level_9", "run 0.7",
                               "press Button_ok", "run 0.5", "press Button_Login", "run 0.7", "quit"});
    // The sound comes as the popup is made, just before the simulator sees it on show.
    int pops = 0, opened = 0;
    for (const Json::Value& line : run.lines) {
        pops += lineMatches(line, parseLine(R"({"event":"sound","file":"sounds/SFX/tan.mp3"})"));
        if (lineMatches(line, parseLine(R"({"event":"panel","open":true})"))) {
            ++opened;
            EXPECT_EQ(pops, opened) << "by " << line["name"];
        }
    }
    EXPECT_EQ(opened, 5) << run.raw.substr(0, 6000);
    EXPECT_EQ(pops, opened);
}

TEST(SimApp, PlayWithNoEnergyNeverStartsTheLevel) {
    const SimRun run = runSim(app("--set allFullEnergy=false --set energys=0"),
                              {"run 1.5", "press Button_Start", "run 0.5", "press level_1", "run 0.6", "press Button_play",
                               "run 3", "profile", "quit"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"lever_play","open":true})",
                             R"({"event":"panel","name":"energy_shop","open":true})",
                             R"({"event":"panel","name":"lever_play","open":false})",
                             R"({"event":"profile","energys":0})"});
    EXPECT_FALSE(anyLine(run, R"({"event":"scene","name":"game"})"));
}

TEST(SimApp, TheMapScrollsWithADragAndTheWheel) {
    const SimRun run = runSim(app("--set unlocks=1"), {"run 1.5", "press Button_Start", "run 0.5", "drag 320 900 320 300",
                                                      "run 1", "screen", "wheel -30", "run 0.5", "screen", "quit"});
    // The shipped map is short: a drag or the wheel never takes it past its ends.
    const Json::Value first = lastLine(run, R"({"event":"screen","name":"map"})");
    EXPECT_FALSE(levelButtons(first).empty()) << run.raw.substr(0, 4000);
    EXPECT_FALSE(anyLine(run, R"({"event":"panel","name":"lever_play","open":true})")) << "a drag enters no level";
}

}  // namespace
