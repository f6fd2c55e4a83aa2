// The boss and the cat child on the headless engine: a running scene, the built content (the
// armatures), seeded random sources and the sounds played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ContentPaths.h"
#include "engine/ArmatureDataManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "tests/board/BoardFixture.h"

namespace sessiontest {

// A boss record: blood, strength, rating and skills ("\1\1\1" for all three).
inline _T_BOSS_DATA bossRecord(int blood, int strength = 0, int rating = 3, const char* skills = "\1\1\1") {
    _T_BOSS_DATA d;
    d.boss = 1;
    d.blood = blood;
    d.strength = strength;
    d.rating = rating;
    for (int i = 0; i < 3 && skills[i]; ++i) d.skills[i] = skills[i];
    return d;
}

class PersonTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        engine::FileUtils::resetForTests();
        engine::ArmatureDataManager::destroyInstance();
        common::useBuiltContent();
        BoardTest::SetUp();
    }
    void TearDown() override {
        BoardTest::TearDown();
        engine::ArmatureDataManager::destroyInstance();
        engine::FileUtils::resetForTests();
    }
    void run(float seconds) { director->advance(seconds); }
};

}  // namespace sessiontest
