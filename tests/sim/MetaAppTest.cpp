// The screens around the map through `tivra-sim --app`, black-box: seven days of sign-in with
// the clock moving on, the wheel's spins on two days, and a challenge run to its end.
#include "SimRun.h"

namespace {

// Only the challenge test passes this directory as --assets; the other tests here run on the
// simulator's default content.
const std::string kMetaAssets = std::string(TIVRA_SOURCE_DIR) + "/tests/sim/meta";

// The fixed clock and seed make each run repeatable, so a day changes only when a test sends
// sleep. Options in `more` follow the shared ones on the command line.
std::string app(const std::string& more) { return "--app --now 1710072000 --seed 5 " + more; }

// Home, then the map.
std::vector<std::string> toMap() { return {"run 1.5", "press Button_Start", "run 1"}; }

// The coin totals show the cycle. Starting from 0, the claims bring the balance to 20, 70 and 140;
// the eighth adds 20 as the first did, giving 160. The expected list names only the days that pay
// coins.
TEST(SimMeta, SevenDaysOfSignInThenTheCycleStartsAgain) {
    std::vector<std::string> commands = toMap();
    // Eight rounds, one more than the cycle has days, so that the last claim falls on the first
    // day of the next cycle.
    for (int day = 1; day <= 8; ++day) {
        // The map's button opens the popup, whose button claims; the reward closes at a touch,
        // then the popup at its close button.
        for (const char* c : {"press Button_Login", "run 1", "press Button_Login", "run 1", "touch 320 100", "run 0.5",
                              "press Button_close", "run 0.5"}) {
            commands.push_back(c);
        }
        // Dumped after the seventh claim but before the clock moves, so it holds the whole week's
        // boosters and none of day 8's reward.
        if (day == 7) commands.push_back("profile");
        // A full day in seconds. The game stays on the map meanwhile, so the popup has to be
        // opened by its button on the next round.
        commands.push_back("sleep 86400");
    }
    commands.push_back("profile");
    commands.push_back("quit");
    const SimRun run = runSim(app("--set unlocks=7 --set coins=0"), commands);
    expectLinesInOrder(run, {R"({"event":"panel","name":"login","open":true})", R"({"event":"coins","value":20})",
                             R"({"event":"panel","name":"rotary_result","open":true})",
                             R"({"event":"panel","name":"login","open":false})",
                             R"({"event":"panel","name":"login","open":true})", R"({"event":"coins","value":70})",
                             R"({"event":"coins","value":140})",
                             // Day 7: 140 gems, and boosters: the new profile's one each and the week's.
                             R"({"event":"profile","coins":140,"tool_0":2,"tool_1":3,"tool_2":2,"tool_3":3})",
                             // Day 8: the first day of a new cycle.
                             R"({"event":"coins","value":160})", R"({"event":"profile","coins":160})"});
    // The ordered list names the reward popup once and lets other lines stand between its entries,
    // so it would not notice a missing or repeated popup. Counting the openings does.
    int rewardPopups = 0;
    for (const Json::Value& line : run.lines) {
        rewardPopups += lineMatches(line, parseLine(R"({"event":"panel","name":"rotary_result","open":true})"));
    }
    EXPECT_EQ(rewardPopups, 8) << "one claim a day";
}

// Opening the popup by hand and closing it unclaimed is enough to count as offered. The sleep
// happens on the map, so the test goes back home and enters again, since it is the entry that
// opens the popup.
TEST(SimMeta, OnceOfferedTheSignInOpensOnTheFirstMapEntryOfEachDay) {
    std::vector<std::string> commands = toMap();
    for (const char* c : {"press Button_Login", "run 1", "press Button_close", "run 0.6", "press Button_back", "run 1",
                          "press Button_Start", "run 1.5", "screen", "sleep 86400", "press Button_back", "run 1",
                          "press Button_Start", "run 1.5", "screen", "quit"}) {
        commands.push_back(c);
    }
    const SimRun run = runSim(app("--set unlocks=7"), commands);
    // Offered today already: not again; the next day's first entry opens it by itself.
    expectLinesInOrder(run, {R"({"event":"panel","name":"login","open":false})",
                             R"({"event":"screen","name":"map","panels":[]})", R"({"event":"scene","name":"map"})",
                             R"({"event":"panel","name":"login","open":true})",
                             R"({"event":"screen","name":"map","panels":["login"]})"});
}

// Two spins on the first day take the count from 20 to 18, and one on the second leaves 19. Had
// the count not been refilled overnight, the last profile would show 17. The wheel is closed and
// reopened after the sleep, and its button is Button_Close, while the sign-in popup's is
// Button_close.
TEST(SimMeta, TheWheelsSpinsComeBackTheNextDay) {
    std::vector<std::string> commands = toMap();
    for (const char* c : {"press Button_Rotary", "run 1", "press Button_Chou", "run 6", "touch 320 100", "run 1", "press Button_Chou",
                          "run 6", "touch 320 100", "run 1", "profile", "sleep 86400", "press Button_Close", "run 0.5",
                          "press Button_Rotary", "run 1", "screen", "press Button_Chou", "run 6", "touch 320 100", "run 1",
                          "profile", "quit"}) {
        commands.push_back(c);
    }
    const SimRun run = runSim(app("--set unlocks=7"), commands);
    expectLinesInOrder(run, {R"({"event":"panel","name":"rotary","open":true})",
                             R"({"event":"panel","name":"rotary_result","open":true})",
                             R"({"event":"panel","name":"rotary_result","open":false})",
                             R"({"event":"profile","videoPlayCount":18})", R"({"event":"panel","name":"rotary","open":false})",
                             R"({"event":"panel","name":"rotary","open":true})", R"({"event":"screen"})",
                             R"({"event":"profile","videoPlayCount":19})"});
    // The run asks for a single screen dump, after the wheel is reopened and before the third
    // spin, so the label must still show the full 20.
    const Json::Value screen = lastLine(run, R"({"event":"screen"})");
    bool twenty = false;
    for (const Json::Value& w : screen["widgets"]) twenty = twenty || (w["name"] == "Video_left_count" && w["text"] == "20");
    EXPECT_TRUE(twenty) << run.raw.substr(0, 4000);
}

TEST(SimMeta, TheWheelCoversTheMapsButtons) {
    // A touch on the map's energy button under the open wheel reaches the wheel, not the map;
    // the wheel's own energy button opens the shop.
    std::vector<std::string> commands = toMap();
    for (const char* c : {"press Button_Rotary", "run 1", "press Button_energy", "run 1", "screen",
                          "press Button_currentEnergy", "run 1", "screen", "quit"}) {
        commands.push_back(c);
    }
    const SimRun run = runSim(app("--set unlocks=7 --set allFullEnergy=false --set energys=3"), commands);
    // The shop's opening must follow a screen dump. A shop opened by the first press alone would
    // come before both dumps and fail the list.
    expectLinesInOrder(run, {R"({"event":"panel","name":"rotary","open":true})",
                             R"({"event":"screen","panels":["rotary"]})",
                             R"({"event":"panel","name":"energy_shop","open":true})"});
}

TEST(SimMeta, FreeGemsPayOnlyForAWatchedVideo) {
    // Both runs share these commands and differ only in the --ads option, so a difference in coins
    // comes from how the video ended.
    const std::vector<std::string> commands = {"run 1.5", "press Button_Start", "run 3", "press Button_FreeGem", "run 2.5",
                                               "press Button_get", "run 3", "profile", "quit"};
    const SimRun watched = runSim(app("--set unlocks=7 --set coins=0"), commands);
    expectLinesInOrder(watched, {R"({"event":"panel","name":"gift_shop_free","open":true})",
                                 R"({"event":"ad","call":"open","placement":"home_mfzs"})", R"({"event":"coins","value":10})",
                                 R"({"event":"profile","coins":10})"});
    const SimRun aborted = runSim(app("--ads abort --set unlocks=7 --set coins=0"), commands);
    expectLinesInOrder(aborted, {R"({"event":"ad","call":"result","placement":"home_mfzs","result":1})",
                                 R"({"event":"profile","coins":0})"});
    // The profile shows only the final balance; this also rules out a payment that was later taken
    // back.
    EXPECT_FALSE(anyLine(aborted, R"({"event":"coins"})"));
}

TEST(SimMeta, AChallengeRunToItsEnd) {
    // Seven easy challenge levels (one swap wins each) and gates that open early.
    std::vector<std::string> commands = toMap();
    for (const char* c : {"press Button_levers_copy", "run 1", "press Button_start", "run 1", "press Btn_start", "run 5"}) {
        commands.push_back(c);
    }
    // Btn_start is pressed only once, before this loop. Each later level starts by itself, so the
    // 10.5 seconds must cover the win, the return to the challenge map and the start of the next
    // level. A shorter run could send the next swap before its board is ready.
    for (int level = 1; level <= 7; ++level) {
        commands.push_back("swap 2 2 down");
        commands.push_back("run 10.5");
    }
    commands.push_back("profile");
    commands.push_back("quit");
    const SimRun run = runSim(app("--set unlocks=4 --set coins=0 --assets " + kMetaAssets), commands);
    // Built in step with the commands: two lines to get in, three for each level with one more for
    // the last, then two for the reward, 26 in all.
    std::vector<std::string> expected = {R"({"event":"panel","name":"play_copy_dlic","open":true})",
                                         R"({"event":"scene","name":"challenge_map"})"};
    for (int level = 1; level <= 7; ++level) {
        // The raw string is split around the level number; level 3 gives the args ["delicious_3"].
        // Naming the level proves that the run moves on instead of replaying one.
        expected.push_back(R"({"event":"analytics","call":"startLevel","args":["delicious_)" + std::to_string(level) + R"("]})");
        expected.push_back(R"({"event":"decision","won":true})");
        // The last win grants the finishing reward with the finish, before the way back.
        if (level == 7) expected.push_back(R"({"event":"coins","value":100})");
        expected.push_back(R"({"event":"scene","name":"challenge_map"})");
    }
    expected.push_back(R"({"event":"panel","name":"rotary_result","open":true})");
    // The run began with no coins, so the 100 is the finishing reward alone: winning the levels
    // paid nothing. The tool_2 count is one above the single booster of a new profile.
    expected.push_back(R"({"event":"profile","CopyDlicPassed":true,"CopyDlicPlayCount":2,"coins":100,"tool_2":2})");
    expectLinesInOrder(run, expected);
}

}  // namespace
