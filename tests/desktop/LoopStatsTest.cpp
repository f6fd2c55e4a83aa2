// What --stats makes of the window loop's passes: frames presented one frame after another are
// the moving ones (frames a second, lateness, CPU per frame); a frame presented after the loop
// waited for a slow loop's tick counts apart, so an idle pulse does not pass for a slow frame.
#include <gtest/gtest.h>

#include <string>

#include "desktop/LoopStats.h"

namespace desktop::test {
namespace {

double number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stod(json.substr(at + key.size() + 3));
}

TEST(LoopStats, MovingFramesAreThePacedOnesAndLoopTicksCountApart) {
    LoopStats stats;
    stats.firstFrame(100);
    LoopStats::Pass moving;
    moving.wallSeconds = 1.0 / 60;
    moving.cpuSeconds = 0.002;
    moving.stepMs = 0.1;
    moving.presented = true;
    for (int i = 0; i < 60; ++i) stats.pass(moving);
    LoopStats::Pass late = moving;
    late.wallSeconds = 3.0 / 60;  // one frame came late while pieces moved
    stats.pass(late);
    LoopStats::Pass tick = moving;  // the hint's pulse after a wait of two frames
    tick.paced = false;
    tick.wallSeconds = 2.0 / 60;
    tick.cpuSeconds = 0.001;
    LoopStats::Pass still;
    still.wallSeconds = 1.0 / 60;
    still.cpuSeconds = 0.0001;
    for (int i = 0; i < 30; ++i) {
        stats.pass(still);
        stats.pass(tick);
    }
    const std::string json = stats.json();
    EXPECT_EQ(number(json, "frames"), 91);
    EXPECT_EQ(number(json, "loop_frames"), 30);
    EXPECT_NEAR(number(json, "moving_fps"), 61 / (63.0 / 60), 0.1);
    EXPECT_EQ(number(json, "late_frames"), 1) << "the ticks after their waits are not late frames";
    EXPECT_NEAR(number(json, "cpu_ms_per_frame"), 2.0, 0.01);
    EXPECT_NEAR(number(json, "resting_seconds"), 0.5, 1e-6);
}

}  // namespace
}  // namespace desktop::test
