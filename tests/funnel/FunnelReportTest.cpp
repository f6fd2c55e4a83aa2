// The funnel from an events file as the desktop writes it.
#include <gtest/gtest.h>

#include "tools/funnel/FunnelReport.h"

namespace {

TEST(FunnelReport, CountsStartsWinsFailsQuitsBoostersAndMovesLeftPerLevel) {
    const char* lines[] = {
        R"({"t":1,"call":"startLevel","args":["ui_map"]})",
        // Level 12: a failure with its figures, a quit after a booster, a win with 4 moves left.
        R"({"t":2,"call":"startLevel","args":["12"]})",
        R"({"t":3,"call":"event","args":["level_12",{"key":"prop_used_failed"},0]})",
        R"({"t":3,"call":"event","args":["level_12",{"key":"target_left_failed"},7]})",
        R"({"t":3,"call":"failLevel","args":["12",""]})",
        R"({"t":4,"call":"startLevel","args":["12"]})",
        R"({"t":5,"call":"event","args":["use_tool","012_1"]})",
        R"({"t":6,"call":"failLevel","args":["12",""]})",
        R"({"t":7,"call":"startLevel","args":["12"]})",
        R"({"t":8,"call":"event","args":["level_12",{"key":"level_left_step"},4]})",
        R"({"t":8,"call":"finishLevel","args":["12",""]})",
        "not an event",
        // Level 13 started, then the game closed; a challenge level does not count.
        R"({"t":9,"call":"startLevel","args":["13"]})",
        R"({"t":10,"call":"startLevel","args":["delicious_3"]})",
    };
    funnel::FunnelReport report;
    int read = 0;
    for (const char* line : lines) read += report.addLine(line);
    report.finish();
    EXPECT_EQ(read, 13);
    const auto& levels = report.levels();
    ASSERT_EQ(levels.size(), 2u);
    const funnel::LevelFunnel& twelve = levels.at(12);
    EXPECT_EQ(twelve.starts, 3);
    EXPECT_EQ(twelve.wins, 1);
    EXPECT_EQ(twelve.fails, 1);
    EXPECT_EQ(twelve.quits, 1);
    EXPECT_EQ(twelve.boosters, 1);
    EXPECT_EQ(twelve.movesLeftSum, 4);
    EXPECT_EQ(levels.at(13).quits, 1);
    EXPECT_NE(report.table().find("   12       3     1      1      1   33%         1         4.0"), std::string::npos) << report.table();
}

}  // namespace
