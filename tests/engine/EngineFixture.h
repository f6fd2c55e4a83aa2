// A clean director, scheduler and action manager for each engine test.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::resetForTests();
        NotificationCenter::resetForTests();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::resetForTests();
        NotificationCenter::resetForTests();
    }
    Director* director() { return Director::getInstance(); }
    Scene* scene = nullptr;
};

}  // namespace engine::test
