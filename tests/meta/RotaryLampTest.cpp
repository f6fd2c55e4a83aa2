// The wheel's lamp: idle stepping, and a spin that races, slows and stops on its target.
#include <gtest/gtest.h>

#include "meta/RotaryLamp.h"

namespace {

TEST(RotaryLampTest, ASpinLastsAtLeastItsPhasesAndStopsOnItsTarget) {
    for (int from = 0; from < 8; ++from) {
        for (int target = 0; target < 8; ++target) {
            RotaryLamp lamp;
            while (lamp.litCell() != from) lamp.update(RotaryLamp::kTick);
            lamp.start(target);
            float t = 0;
            float lastStep = 0;
            int steps = 0;
            RotaryLamp::Event e = RotaryLamp::Event::None;
            while ((e = lamp.update(RotaryLamp::kTick)) != RotaryLamp::Event::Stopped && t < 10) {
                t += RotaryLamp::kTick;
                if (e == RotaryLamp::Event::Stepped) {
                    ++steps;
                    lastStep = t;
                }
            }
            t += RotaryLamp::kTick;
            ASSERT_EQ(e, RotaryLamp::Event::Stopped) << from << "->" << target;
            EXPECT_GE(t, 3.2f - 1e-3f);
            // At most one more round of slow steps after the phases.
            EXPECT_LE(t, 3.22f + 8 * 0.2f + 0.05f);
            EXPECT_EQ(lamp.litCell(), target);
            EXPECT_GT(steps, 30);  // the fast phase races round several times
            EXPECT_EQ(lamp.state(), RotaryLamp::State::Stopped);
            EXPECT_EQ(lamp.update(1.0f), RotaryLamp::Event::None);  // still until ready()
            (void)lastStep;
        }
    }
}

TEST(RotaryLampTest, IdleStepsAreSlowAndReadyRestartsThem) {
    RotaryLamp lamp;
    std::vector<float> steps;
    float t = 0;
    for (int i = 0; i < 200; ++i) {  // four seconds
        t += RotaryLamp::kTick;
        if (lamp.update(RotaryLamp::kTick) == RotaryLamp::Event::Stepped) steps.push_back(t);
    }
    ASSERT_GE(steps.size(), 4u);
    EXPECT_NEAR(steps[0], 0.7f, 0.03f);
    EXPECT_NEAR(steps[1] - steps[0], 0.8f, 0.03f);
    EXPECT_EQ(lamp.state(), RotaryLamp::State::Idle);

    lamp.start(lamp.litCell());
    while (lamp.update(RotaryLamp::kTick) != RotaryLamp::Event::Stopped) {}
    lamp.ready();
    EXPECT_EQ(lamp.state(), RotaryLamp::State::Idle);
    EXPECT_EQ(lamp.target(), -1);
}

}  // namespace
