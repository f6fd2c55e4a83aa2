// Lessons and bosses through the simulator, black-box: every shipped lesson followed to its end
// with the gestures a player makes, and a boss level won and lost. The boss levels of
// tests/sim/boss are quiet boards with one red line to make (swap 2 0 up): level 20 against a
// boss of 3 blood (the line beats it), level 19 against one of 100 with a single move; level 18
// has no boss and a lesson of its own.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ContentPaths.h"
#include "tests/sim/SimRun.h"
#include "engine/FileUtils.h"
#include "session/DialogElem.h"
#include "session/SelectorElem.h"
#include "session/TeachParser.h"

namespace fs = std::filesystem;

namespace {

// The lines of one event kind, in order.
std::vector<Json::Value> events(const SimRun& run, const std::string& kind) {
    std::vector<Json::Value> out;
    for (const Json::Value& l : run.lines)
        if (l.isObject() && l["event"].asString() == kind) out.push_back(l);
    return out;
}

// Virtual time of the first line of `kind` with `key` equal to `value`; -1 when none.
double firstTime(const SimRun& run, const std::string& kind, const std::string& key, const Json::Value& value) {
    for (const Json::Value& l : run.lines)
        if (l.isObject() && l["event"].asString() == kind && l[key] == value) return l["t"].asDouble();
    return -1;
}

// The simulator command that makes the gesture a selector waits for, as a player would.
std::string gesture(const SelectorElem& s) {
    const float cx = s.x + s.width / 2, cy = s.y + s.height / 2;
    const int ix = static_cast<int>((cx - 3.5f) / 70), iy = static_cast<int>((cy - 140) / 70);
    if (s.isSlide()) {
        const std::string dir = s.touchaction == "top" ? "up" : s.touchaction == "buttom" ? "down" : s.touchaction;
        return "swap " + std::to_string(ix) + " " + std::to_string(iy) + " " + dir;
    }
    static const std::map<std::string, std::string> buttons = {
        {"tool1", "Button_tool_refresh"}, {"tool2", "Button_tool_hammer"}, {"tool3", "Button_tool_rainbow"},
        {"tool4", "Button_tool_bomb"}, {"tool5", "Button_tool_add5"}};
    if (auto b = buttons.find(s.name); b != buttons.end()) return "press " + b->second;
    if (s.name == "trigger_tool") return "tap " + std::to_string(ix) + " " + std::to_string(iy);
    return "touch " + std::to_string(static_cast<int>(cx)) + " " + std::to_string(static_cast<int>(cy));
}

TEST(LessonSim, EveryShippedLessonIsFollowedToItsEnd) {
    common::useBuiltContent();
    int lessons = 0;
    for (unsigned level = 1; level <= 14; ++level) {
        TeachProcess lesson;
        if (TeachParser::loadLessonOfLevel(level, lesson) != 0) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        ++lessons;
        // Past the start banner; the veil takes the pause button's touch.
        std::vector<std::string> commands = {"run 3", "press Button_pause"};
        std::unique_ptr<SelectorElem> carried;
        for (const auto& step : lesson.getSteps()) {
            for (const auto& e : step->getElems()) {
                if (auto* d = dynamic_cast<const DialogElem*>(e.get()); d && d->withBtn) {
                    // The continue button stands at (515, 30) of the 600 by 266 panel.
                    carried = std::make_unique<SelectorElem>();
                    carried->touchtype = "click";
                    carried->name = "dialogBtn";
                    carried->x = d->x + 215 - 30;
                    carried->y = d->y - 103 - 20;
                    carried->width = 60;
                    carried->height = 40;
                } else if (auto* s = dynamic_cast<const SelectorElem*>(e.get())) {
                    carried = std::make_unique<SelectorElem>(*s);
                }
            }
            ASSERT_NE(carried, nullptr);
            commands.push_back(gesture(*carried));
            commands.push_back("settle");
            commands.push_back("run 1.5");
        }
        // With the lesson over, the pause button answers.
        commands.push_back("press Button_pause");
        commands.push_back("run 0.5");
        const SimRun run = runSim("--session " + std::to_string(level) + " --seed 5", commands);
        const std::vector<Json::Value> steps = events(run, "lesson");
        ASSERT_EQ(static_cast<int>(steps.size()), lesson.stepCount()) << run.raw.substr(0, 6000);
        for (int k = 0; k < lesson.stepCount(); ++k) {
            EXPECT_EQ(steps[k]["step"].asInt(), k + 1);
            EXPECT_EQ(steps[k]["of"].asInt(), lesson.stepCount());
        }
        const std::vector<Json::Value> panels = events(run, "panel");
        ASSERT_FALSE(panels.empty()) << "the veil still takes every touch";
        EXPECT_EQ(panels.front()["name"].asString(), "pause");
        EXPECT_GT(panels.front()["t"].asDouble(), steps.back()["t"].asDouble());
    }
    EXPECT_EQ(lessons, 14);
}

const std::string kTestLevels = std::string("--assets '") + TIVRA_SOURCE_DIR + "/tests/sim/boss'";

TEST(LessonSim, ATapThatAsksForNothingLeadsOn) {
    // Level 18 of the test levels: a tap on an area named "next", then a dialog.
    const SimRun run = runSim("--session 18 --seed 5 " + kTestLevels,
                           {"run 3", "touch 50 50", "swap 2 0 up", "settle", "touch 200 400", "run 0.5",
                            "touch 535 847", "run 0.5", "press Button_pause", "run 0.5"});
    const std::vector<Json::Value> steps = events(run, "lesson");
    ASSERT_EQ(steps.size(), 2u) << run.raw.substr(0, 6000);
    // The touch beside the area and the swap the lesson does not ask for did nothing.
    EXPECT_GT(steps[1]["t"].asDouble(), 3.0);
    EXPECT_TRUE(events(run, "onCandySlide").empty());
    EXPECT_GE(firstTime(run, "panel", "name", "pause"), steps[1]["t"].asDouble());
}

TEST(BossSim, ABossBeatenByItsLastBloodWins) {
    const SimRun run = runSim("--session 20 --seed 5 " + kTestLevels, {"run 3", "swap 2 0 up", "settle", "run 2"});
    const std::vector<Json::Value> boss = events(run, "boss");
    ASSERT_FALSE(boss.empty()) << run.raw.substr(0, 6000);
    EXPECT_EQ(boss.back()["state"].asString(), "dead");
    EXPECT_EQ(boss.back()["blood"].asInt(), 0);
    EXPECT_EQ(boss.back()["percent"].asInt(), 0);
    const double dead = firstTime(run, "boss", "state", "dead");
    const double won = firstTime(run, "decision", "won", true);
    EXPECT_GT(won, dead);
    EXPECT_GE(firstTime(run, "boss", "blood", 1), 0);  // the last red hit it at 1 blood, 33 %
    EXPECT_EQ(firstTime(run, "decision", "won", false), -1);
}

TEST(BossSim, ABossStillStandingWhenTheMovesRunOutWinsAndLaughs) {
    const SimRun run = runSim("--session 19 --seed 5 " + kTestLevels, {"run 3", "swap 2 0 up", "settle", "run 4"});
    const double lost = firstTime(run, "decision", "won", false);
    ASSERT_GE(lost, 0) << run.raw.substr(0, 6000);
    const double won = firstTime(run, "boss", "state", "won");
    const double laughing = firstTime(run, "boss", "state", "laughing");
    const double panel = firstTime(run, "panel", "name", "outmoves_boss");
    EXPECT_GE(won, lost);
    EXPECT_GT(laughing, won);
    EXPECT_GT(panel, laughing);
    // Three reds hit it: 97 of 100 left.
    EXPECT_GE(firstTime(run, "boss", "blood", 97), 0);
}

}  // namespace
