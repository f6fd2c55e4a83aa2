/*
 * Checks that a route builds its screen through an installed builder and hands it to the director,
 * which shows it in the next frame. With no builder, or one that returns null, the call answers
 * false and the current screen stays.
 */
#include <gtest/gtest.h>

#include "common/ScreenRoutes.h"
#include "ScreenFixture.h"

class ScreenRoutesTest : public ScreenTest {
protected:
    void TearDown() override {
        // The builder of a test may capture its locals by reference, so it is dropped here before
        // another test could call it.
        ScreenRoutes::resetForTests();
        ScreenTest::TearDown();
    }
};

TEST_F(ScreenRoutesTest, AMapRouteBuildsItsScreenAndReplacesTheSceneInTheNextFrame) {
    runScreen();
    MapRoute asked;
    ScreenRoutes::setLevelMap([&](const MapRoute& route) {
        asked = route;
        return TestScreen::create(2);
    });
    ASSERT_TRUE(ScreenRoutes::goToLevelMap({.level = 8, .open = true, .justUnlocked = true, .fromWin = true}));
    frames(1);
    EXPECT_EQ(asked.level, 8);
    EXPECT_TRUE(asked.open && asked.justUnlocked && asked.fromWin);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 2);
}

TEST_F(ScreenRoutesTest, WithoutABuilderOrWithAFailedOneTheCurrentScreenStays) {
    TestScreen* screen = runScreen();
    EXPECT_FALSE(ScreenRoutes::goToChallengeMap({}));
    EXPECT_FALSE(ScreenRoutes::goHome(true));
    ScreenRoutes::setHome([](bool) -> MainLayer* { return nullptr; });
    EXPECT_FALSE(ScreenRoutes::goHome(true));
    frames(1);
    EXPECT_EQ(MainLayer::getInstance(), screen);
}
