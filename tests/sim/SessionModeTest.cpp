// The simulator's session mode, black-box: `tivra-sim --session N` with commands on standard
// input, checked against the JSON lines it prints. The levels of tests/sim/session are quiet
// boards with one red line to make: level 1 has one move and a goal of 3 reds, level 2 one move
// and 30 reds, level 3 six moves, 3 reds and bonus time.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/SimRun.h"

namespace fs = std::filesystem;

namespace {

// Plays scripted games in a simulator process and checks the JSON lines it prints. Each test
// builds its arguments, mostly through session(), and hands them to runSim with its commands; the
// output comes back parsed. expectLinesInOrder then walks the lines once and lets others lie in
// between, so it proves order but not absence, which anyLine covers. The `run` commands between
// presses give the game time to reach the state the next press needs. Only the last test carries
// anything from one run to another, through a profile folder.
const std::string kLevels = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/session";

// The result goes through a shell in runSim, so the quotes keep a folder path with spaces as one
// argument. `more` comes last and holds whole options, such as "--set coins=40". Time and seed are
// fixed so that runs can be compared with fixed results.
std::string session(int level, const std::string& more = "") {
    return "--session " + std::to_string(level) + " --assets '" + kLevels + "' --now 1710072000 --seed 3 " + more;
}

// The one move is spent by the swap, so moves go from 1 to 0 before the decision. Arrays are
// compared whole, so the final line also proves that no panel besides "win" is open.
TEST(SimSession, ALastMoveThatMeetsTheGoalsWinsAndShowsTheWinPanel) {
    const SimRun run = runSim(session(1), {"run 2.5", "swap 2 1 down", "run 6", "screen", "quit"});
    expectLinesInOrder(run, {R"({"event":"scene","name":"game"})",
                        R"({"event":"analytics","call":"startLevel","args":["1"]})",
                        R"({"event":"hud","moves":1})",
                        R"({"event":"onCandySlide"})",
                        R"({"event":"hud","moves":0})",
                        R"({"event":"decision","won":true})",
                        R"({"event":"analytics","call":"finishLevel","args":["1",""]})",
                        R"({"event":"panel","name":"win","open":true})",
                        R"({"event":"screen","panels":["win"]})"});
}

// One red line cannot meet a goal of 30, so the only move ends in the outmoves panel. The first
// Button_close gives up there; the second closes the failed panel that follows and leads to the
// map. The energy must read 4 both in its own event and in the profile.
TEST(SimSession, GivingUpOutOfMovesFailsTheLevelAndCostsOneEnergy) {
    const SimRun run = runSim(session(2, "--set allFullEnergy=false"),
                        {"run 2.5", "swap 2 1 down", "run 4", "press Button_close", "run 1", "press Button_close", "run 0.1",
                         "profile", "quit"});
    expectLinesInOrder(run, {R"({"event":"decision","won":false})",
                        R"({"event":"panel","name":"outmoves","open":true})",
                        R"({"event":"analytics","call":"failLevel","args":["2",""]})",
                        R"({"event":"energy","value":4})",
                        R"({"event":"panel","name":"outmoves","open":false})",
                        R"({"event":"panel","name":"failed","open":true})",
                        R"({"event":"scene","name":"map"})",
                        R"({"event":"profile","energys":4})"});
}

// The purchase costs 38 gems: 40 - 38 leaves the 2 expected here. Moves stood at 0, so the five
// bought show as 5.
TEST(SimSession, FiveMovesBoughtWithGemsPutTheLevelBackIntoPlay) {
    const SimRun run = runSim(session(2, "--set coins=40"), {"run 2.5", "swap 2 1 down", "run 4", "press Button_buy", "run 0.5", "quit"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"outmoves","open":true})",
                        R"({"event":"coins","value":2})",
                        R"({"event":"toast","text":"Purchase successful!"})",
                        R"({"event":"panel","name":"outmoves","open":false})",
                        R"({"event":"hud","moves":5})"});
}

TEST(SimSession, AnAbortedReliveVideoGrantsNothing) {
    const SimRun run = runSim(session(2, "--ads abort"),
                        {"run 2.5", "swap 2 1 down", "run 4", "press Button_relive", "run 2", "screen", "quit"});
    expectLinesInOrder(run, {R"({"event":"panel","name":"outmoves","open":true})",
                        R"({"event":"ad","call":"open","placement":"level_fail_mfzs","kind":"video"})",
                        R"({"event":"ad","call":"result","placement":"level_fail_mfzs","result":1})",
                        R"({"event":"screen","panels":["outmoves"]})"});
    // With no value given, this matches a coins line of any amount, anywhere in the run.
    EXPECT_FALSE(anyLine(run, R"({"event":"coins"})"));
    EXPECT_FALSE(anyLine(run, R"({"event":"hud","moves":5})"));
}

// The same hammer press is sent before and after Button_addTool. The first one only yields an
// error line; the run goes on, as the pause lines after it show.
TEST(SimSession, PauseBackKeyAndTheClosedBoosterBar) {
    const SimRun run = runSim(session(3), {"run 2.5", "press Button_tool_hammer", "press Button_pause", "run 0.2", "back", "run 0.2",
                                     "press Button_addTool", "run 0.5", "press Button_tool_hammer", "quit"});
    expectLinesInOrder(run, {R"({"error":"press: no visible, enabled widget named Button_tool_hammer on show"})",
                        R"({"event":"panel","name":"pause","open":true})",
                        R"({"event":"panel","name":"pause","open":false})",
                        R"({"event":"analytics","call":"event","args":["click_btn","301"]})"});
}

// Restart and back go to the level map: after a restart the map loads the level again at once,
// after back it shows its levels, whose buttons open their start popups.
TEST(SimSession, RestartAndBackGoThroughTheLevelMap) {
    const SimRun run = runSim(session(3, "--set unlocks=3"),
                           {"run 2.5", "press Button_pause", "run 0.2", "press Button_restart", "run 5", "back", "run 0.2",
                            "press Button_back", "run 1", "press level_2", "run 0.6",
                            "press Button_play", "run 4", "quit"});
    // Every match uses up its line, so the repeated "game" and "map" entries need separate scene
    // changes. stop_1 belongs to the restart and stop_2 to the way back.
    expectLinesInOrder(run, {R"({"event":"scene","name":"game"})",
                        R"({"event":"analytics","call":"event","args":["level_3","stop_1"]})",
                        R"({"event":"scene","name":"map"})",
                        R"({"event":"panel","name":"loading","open":true})",
                        R"({"event":"scene","name":"game"})",
                        R"({"event":"analytics","call":"event","args":["level_3","stop_2"]})",
                        R"({"event":"scene","name":"map"})",
                        R"({"event":"panel","name":"lever_play","open":true})",
                        R"({"event":"analytics","call":"startLevel","args":["2"]})"});
}

// tests/sim/bonus: level 1 of tests/sim/session with only two colours dropping in, so the
// effects bonus time fires keep making new ones.
TEST(SimSession, BonusTimeOnABoardThatNeverRestsStillEndsInTheWinPanel) {
    // session() always names kLevels, so the arguments for the other asset folder are written out
    // here. The run lasts 75 instead of the 6 of the plain win, to leave room for a long bonus
    // time, yet the panel must open within it.
    const std::string level = "--session 1 --assets '" + std::string(TIVRA_SOURCE_DIR) + "/tests/sim/bonus' --now 1710072000 --seed 3";
    const SimRun run = runSim(level, {"run 2.5", "swap 2 1 down", "run 75", "screen", "quit"});
    expectLinesInOrder(run, {R"({"event":"decision","won":true})", R"({"event":"panel","name":"win","open":true})",
                        R"({"event":"screen","panels":["win"]})"});
}

TEST(SimSession, ALevelBeyondTheListIsAnErrorLine) {
    const SimRun run = runSim(session(9), {"quit"});
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(run.lines[0].isMember("error")) << run.raw;
    EXPECT_NE(run.raw.find("there is no level 9"), std::string::npos) << run.raw;
    // pclose returns a wait status, not the exit code, so it must be a normal exit before
    // WEXITSTATUS means anything.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
}

TEST(SimSession, TheSameProfileFolderContinuesTheSamePlayer) {
    // The process id keeps test processes running at the same time apart; the removal clears what
    // an earlier process with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("tivra_session_profile_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const SimRun first = runSim(session(1, "--profile '" + folder.string() + "' --set coins=15 --set tool_1=0"), {"profile", "quit"});
    expectLinesInOrder(first, {R"({"event":"profile","coins":15,"tool_1":0,"unlocks":1})"});
    // No --set this time, so 15 coins and a tool_1 of 0 can only come from the folder. The 0 must
    // be printed too: a missing member does not match.
    const SimRun again = runSim(session(1, "--profile '" + folder.string() + "'"), {"profile", "quit"});
    expectLinesInOrder(again, {R"({"event":"profile","coins":15,"tool_1":0})"});
    Json::Value profile;
    for (const Json::Value& line : again.lines)
        if (line["event"] == "profile") profile = line;
    // Without a profile line `profile` stays null and this fails with the raw output.
    ASSERT_TRUE(profile["levels"].isArray()) << again.raw;
    // One entry for each of the three levels, although the first run showed only one unlocked.
    EXPECT_EQ(profile["levels"].size(), 3u);
    fs::remove_all(folder);
}

}  // namespace
