// The level map: where buttons stand, how the map is built from the player's progress, what
// touches, drags, flings and the wheel do, the start popup with and without energy, the gates
// a player reaches, the ways back from a level, and a map without its content.
#include <cmath>

#include "MapFixture.h"
#include "engine/UIButton.h"
#include "engine/UILayout.h"
#include "meta/LeverPlayLayer.h"
#include "meta/LeverPositionTable.h"
#include "meta/LeverPositions.h"

namespace {

using engine::Vec2;

// ---- Geometry -------------------------------------------------------------------------------

TEST(LeverPositionsTest, TheTableIsAWindingPathOfButtonsThatNeverTouch) {
    // Row i holds the button of level i + 1. The first, eleventh and last rows are pinned by
    // value, so a shifted or reordered table fails here before the range checks below can let it
    // through.
    const auto& t = lever_map::kLeverTable;
    EXPECT_EQ(t[0].x, 136);
    EXPECT_EQ(t[0].y, 144);
    EXPECT_EQ(t[10].x, 527);
    EXPECT_EQ(t[10].y, 840);
    EXPECT_EQ(t[158].x, 129);
    EXPECT_EQ(t[158].y, 13579);
    for (int i = 0; i < lever_map::kTableRows; ++i) {
        EXPECT_TRUE(t[i].x >= 87 && t[i].x <= 566) << "row " << i;
        EXPECT_TRUE(t[i].y >= 144 && t[i].y <= 13579) << "row " << i;
        // Starting at i + 1 compares each pair of rows once and keeps a row from being measured
        // against itself, which would give distance 0 and fail.
        for (int j = i + 1; j < lever_map::kTableRows; ++j) {
            // A button with its stars above and its number below needs this much room.
            EXPECT_GE(std::hypot(t[i].x - t[j].x, t[i].y - t[j].y), 130.0) << "rows " << i << " and " << j;
        }
    }
    // Three samples along the path show that it climbs. Neighbouring rows are not compared, so a
    // small dip between two levels would pass.
    EXPECT_LT(t[40].y, t[80].y);
    EXPECT_LT(t[80].y, t[120].y);
}

TEST(LeverPositionsTest, RoundsPagesAndScrollTargets) {
    // leverPoint takes an index from zero, so 159 means level 160. The table has 159 rows: index
    // 159 wraps to row 0 and gains one round of 13632, giving y = 13776. A negative index falls
    // back to row 0 without a round.
    EXPECT_EQ(LeverPositions::leverPoint(159).x, 136);  // level 160 is level 1, one round up
    EXPECT_EQ(LeverPositions::leverPoint(159).y, 144 + 13632);
    EXPECT_EQ(LeverPositions::leverPoint(-4).y, 144);
    // The page count is one more than the height rounded up to whole pages: 699 fits in one page
    // of 1136 and gives 2, while 13579 is just under twelve pages and gives 13.
    EXPECT_EQ(LeverPositions::pageCount(699, 1136), 2);
    EXPECT_EQ(LeverPositions::pageCount(13579, 1136), 13);  // every level: a page more than the table
    // Two pages of 1136 make 2272, and the map adds 170 on top of them.
    EXPECT_FLOAT_EQ(LeverPositions::mapHeight(2, 1136), 2442);
    struct Case {
        float buttonY, mapHeight, want;
    };
    // The scroll is 430 minus the button's y, held between 0 and the screen height minus the map
    // height. So 429 would give 1 and is cut to 0, 431 gives -1 and 2030 gives -1600. 4431 would
    // give -4001 but stops at 1136 - 5000 = -3864.
    for (const Case& c : {Case{144, 5000, 0}, Case{429, 5000, 0}, Case{431, 5000, -1}, Case{2030, 5000, -1600},
                          Case{4431, 5000, -3864}, Case{4700, 5000, -3864}}) {
        EXPECT_FLOAT_EQ(LeverPositions::scrollFor(c.buttonY, c.mapHeight), c.want) << c.buttonY;
    }
    // 1745 seconds are 29 * 60 + 5. A time already past shows as zero instead of a negative
    // number.
    EXPECT_EQ(LeverFloatLayer::minutesText(1745), "29:05");
    EXPECT_EQ(LeverFloatLayer::minutesText(-3), "00:00");
    // Hours are not folded into days: 129600 / 3600 is 36 and is written as such.
    EXPECT_EQ(LeverFloatLayer::hoursText(129600), "36:00:00");
    EXPECT_EQ(LeverFloatLayer::hoursText(3725), "01:02:05");
}

// ---- Building -------------------------------------------------------------------------------

bool shows(engine::Sprite* sprite, const char* frame) {
    // A missing sprite counts as not showing the frame, so a button that was not built fails the
    // expectation instead of crashing the test.
    return sprite != nullptr && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
}

TEST_F(MapTest, ButtonsFollowTheProgressAndTheNewestOpenLevelFollowsTheLastWin) {
    writeLevels(12, {5});
    writeGates("2,reward,1,30,gems,Reach level 2 for gems,\n6,unlock,101,0,sign,Sign-in opens at 6,560;980\n");
    // The stored progress deliberately lags behind the stars: two levels open, but three won.
    // Building the map has to raise the number to 4, the level after the last win.
    CUserInfo::sharedUserInfo()->setUnlocks(2);
    winLevels(3);
    LeversMain* map = showMap();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 4u) << "the level after the last win is open";
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getUnlocks(), 4u) << "and saved";

    EXPECT_EQ(map->getLevelCount(), 12);
    // Levels 4, 5 and 6 cover the three looks: open, locked with a boss, and locked without one.
    // Level 5 is the boss level named in writeLevels above.
    EXPECT_TRUE(shows(map->getLevelButton(4), "choose_button.png"));
    EXPECT_TRUE(shows(map->getLevelButton(5), "choose_button_un_boss.png"));
    EXPECT_TRUE(shows(map->getLevelButton(6), "choose_button_un.png"));
    EXPECT_EQ(map->getLevelButton(13), nullptr);
    // Only x is compared, because the screen y also depends on how far the map has scrolled.
    EXPECT_EQ(map->getButtonScreenPosition(12).x, LeverPositions::leverPoint(11).x);
    // Stars over the won levels only; bubbles over gates not yet reached.
    int stars = 0;
    // The level buttons and their stars share one parent, so all of its children are searched.
    // Each won level has one node named "stars" however many stars it holds: levels 1 to 3 give 3,
    // not 9.
    for (engine::Node* n : map->getLevelButton(1)->getParent()->getChildren()) stars += n->getName() == "stars";
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(map->getBubble(2), nullptr);
    ASSERT_NE(map->getBubble(6), nullptr);
    // Points are indexed from zero, so leverPoint(5) belongs to level 6. The bubble stands 70
    // above that button.
    EXPECT_FLOAT_EQ(map->getBubble(6)->getPositionY(), LeverPositions::leverPoint(5).y + 70);
    // The marker stands over the newest open level.
    EXPECT_NEAR(map->getMarker()->getPositionX(), LeverPositions::leverPoint(3).x - 10, 0.01);
    EXPECT_EQ(map->getPageCount(), LeverPositions::pageCount(LeverPositions::leverPoint(11).y, 1136));
}

TEST_F(MapTest, TheSignInGateDecidesWhetherItsButtonShows) {
    writeLevels(8);
    writeGates("6,unlock,101,0,sign,Sign-in opens at 6,560;980\n");
    // One level short of the gate and exactly on it: reaching level 6 is enough, passing it is not
    // needed.
    for (unsigned unlocks : {5u, 6u}) {
        CUserInfo::sharedUserInfo()->setUnlocks(unlocks);
        LeversMain* map = LeversMain::create();
        showMap(map);
        EXPECT_EQ(map->getFloatLayer()->widget("Button_Login")->isVisible(), unlocks >= 6) << unlocks;
        // The second round needs a fresh director and looper, so that showMap starts its map as a
        // first scene with nothing left over from the round before. The old map pointer must not
        // be used after this.
        engine::Director::resetForTests();
        MainLooper::destroyForTests();
        MainLooper::sharedLooper();
    }
}

// ---- Touches --------------------------------------------------------------------------------

TEST_F(MapTest, TappingLevelsOpensTheStartPopupOnceAndTheLockedNoticeForLockedOnes) {
    writeLevels(10);
    LeversMain* map = showMap();
    tap(map->getButtonScreenPosition(1));
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagPlay), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay)->getName(), "lever_play");
    tap(map->getButtonScreenPosition(1));  // the popup's veil takes it
    // This call goes past the veil, which stops only touches, so it tests the map's own guard
    // against a second popup.
    map->onEnterGame(1);                   // and a second entry opens nothing
    int popups = 0;
    // Looking up the tag would give one popup even if two were there, so the children are counted
    // by name.
    for (engine::Node* child : map->getChildren()) popups += child->getName() == "lever_play";
    EXPECT_EQ(popups, 1);
    // Closing is not immediate: the popup gets half a second before the map is expected to be rid
    // of it.
    static_cast<LeverPlayLayer*>(map->getChildByTag(MetaScreens::kTagPlay))->closePopup();
    run(0.5f);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr);

    tap(map->getButtonScreenPosition(3));
    // The locked notice uses the same tag as the sign-in popup, so the name has to be checked to
    // tell "locked" from "login".
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagSignIn), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagSignIn)->getName(), "locked");
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr);
}

TEST_F(MapTest, DragsScrollFlingsGlideAndTheEndsSpringBack) {
    writeLevels(60);
    CUserInfo::sharedUserInfo()->setUnlocks(30);
    LeversMain* map = showMap();
    // Scroll values run from 0 at the bottom of the map to negative numbers further up, so a map
    // opened at level 30 starts well below zero.
    const float start = map->getScrollY();
    ASSERT_LT(start, -1000) << "the map opens at the newest level";

    // A touch on a button that moves 11 up scrolls instead of entering; 10 still enters.
    const Vec2 button = map->getButtonScreenPosition(30);
    drag(button, 11, 1);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr);
    EXPECT_NEAR(map->getScrollY(), start + 11, 0.01);
    // The button is looked up again because the drag before has moved the map by 11.
    drag(map->getButtonScreenPosition(30), 10, 1);
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagPlay), nullptr);
    // The popup is taken out directly, without its closing, so that the flings below reach the map
    // and not the veil.
    map->getChildByTag(MetaScreens::kTagPlay)->removeFromParent();

    struct Fling {
        float step, moved;
    };
    // A slow release leaves just the finger's way, 3 * 4 = 12. At 20 a move the finger covers 80
    // and the glide adds 600, so the map ends 680 further on.
    for (const Fling& f : {Fling{3, 3 * 4}, Fling{20, 20 * 4 + 600}}) {
        const float before = map->getScrollY();
        drag({320, 300}, f.step * 4, 4);  // four moves of `step`, let go: speed `step`
        // The glide runs after the finger is lifted and needs this time to finish. Measured
        // earlier, the fast case would come out short.
        run(0.45f);
        EXPECT_NEAR(map->getScrollY() - before, f.moved, 0.5) << "speed " << f.step;
    }

    // Beyond the bottom the map moves an eleventh of the finger's way and springs back.
    map->setcurrentPos(0, false);
    ASSERT_FLOAT_EQ(map->getScrollY(), 0);
    // All ten moves are 11 long. The first counts in full, the other nine are divided by eleven:
    // 11 + 99 / 11 = 20, where a map without resistance would stand at 110.
    drag({320, 300}, 110, 10);  // the first 11 reach past the end, the other 99 move it 9
    EXPECT_NEAR(map->getScrollY(), 20, 0.01);
    run(0.25f);
    EXPECT_FLOAT_EQ(map->getScrollY(), 0);

    // The wheel moves 120 a step towards the top, never past it.
    engine::Director::getInstance()->injectScroll(320, 568, 0, 2);
    run(0.3f);
    EXPECT_NEAR(map->getScrollY(), -240, 0.01);
    // 500 steps would ask for 60000, far more than the map is high, so the scroll has to stop
    // exactly at its lowest value.
    engine::Director::getInstance()->injectScroll(320, 568, 0, 500);
    run(0.3f);
    EXPECT_FLOAT_EQ(map->getScrollY(), map->getLowestScroll());
}

// ---- The start popup ------------------------------------------------------------------------

TEST_F(MapTest, PlayWithoutEnergyOpensTheShopDoorAndNeverStartsTheLevel) {
    writeLevels(10);
    // The full-energy flag goes off before the count is set, so that the empty count is what the
    // play button meets.
    CUserInfo::sharedUserInfo()->setAllFullEnergy(false);
    CUserInfo::sharedUserInfo()->setEnergys(0);
    LeversMain* map = showMap();
    map->openLeverPlayLayer(1);
    run(0.6f);
    ASSERT_TRUE(press(map->getChildByTag(MetaScreens::kTagPlay), "Button_play"));
    run(3);
    // Scene tags tell the screens apart throughout these tests: 1 is home, 2 the map and 3 the
    // game.
    EXPECT_EQ(runningTag(), 2) << "still the map";
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getEnergys(), 0u);
    // The start popup has to be gone as well, so that the shop does not open on top of it.
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr);
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagEnergyShop), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagEnergyShop)->getName(), "energy_shop");
}

TEST_F(MapTest, PlayWithEnergyStartsTheLevelWithoutTakingAny) {
    writeLevels(10);
    CUserInfo::sharedUserInfo()->setAllFullEnergy(false);
    CUserInfo::sharedUserInfo()->setEnergys(3);
    LeversMain* map = showMap();
    map->openLeverPlayLayer(1);
    run(0.6f);
    ASSERT_TRUE(press(map->getChildByTag(MetaScreens::kTagPlay), "Button_play"));
    // The time is cut short on purpose: after 1.7 seconds the loading screen is up but the game
    // has not replaced the map yet, and the map pointer can still be used.
    run(1.7f);
    EXPECT_TRUE(played("sounds/SFX/power_consume.mp3"));
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagLoading), nullptr) << "the loading screen is on";
    run(2);
    EXPECT_EQ(runningTag(), 3) << "the game screen";
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getEnergys(), 3u);
}

// ---- Gates ----------------------------------------------------------------------------------

TEST_F(MapTest, AReachedRewardGateGivesItsRewardOnceForGood) {
    writeLevels(10);
    writeGates("3,reward,1,30,gems,Reach level 3 for 30 gems,\n");
    // Both visits run the same setup, including the flag for a new level. The one difference the
    // second time is what the player's saved data remembers about the gate.
    auto comeBackFromAWin = [this] {
        CUserInfo::sharedUserInfo()->setUnlocks(3);
        CUserInfo::sharedUserInfo()->setIsUnlockNewLever(true);
        return showMap(LeversMain::createForRoute({.level = 3, .open = false, .justUnlocked = true, .fromWin = true}));
    };
    LeversMain* map = comeBackFromAWin();
    run(1.1f);  // the marker's walk, then the gate
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagUnlockTip), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagUnlockTip)->getName(), "rotary_result");
    // The count column of the gate's row, 30, arrives in the coins, and the bubble over the gate
    // goes away with it.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 30u);
    EXPECT_EQ(map->getBubble(3), nullptr);
    run(5.5f);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagUnlockTip), nullptr) << "it closes by itself";

    engine::Director::resetForTests();
    MainLooper::destroyForTests();
    MainLooper::sharedLooper();
    // The restart makes the second visit depend on saved data, so a gate remembered just in memory
    // would pay again and the coins would read 60.
    restart();
    map = comeBackFromAWin();
    // Longer than the 1.1 seconds after which the first visit showed its reward, so a late second
    // one would be caught too.
    run(2);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagUnlockTip), nullptr);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 30u) << "a gate's reward is given once";
}

TEST_F(MapTest, AReachedUnlockGateShowsItsTipThenFliesTheIconToItsButton) {
    writeLevels(10);
    writeGates("2,unlock,101,0,sign,Sign-in opens at 2,560;980\n");
    CUserInfo::sharedUserInfo()->setUnlocks(2);
    CUserInfo::sharedUserInfo()->setIsUnlockNewLever(true);
    LeversMain* map = showMap(LeversMain::createForRoute({.level = 2, .open = false, .justUnlocked = true}));
    // Before any time passes the marker stands on the level just left, index 0, and then walks to
    // index 1.
    EXPECT_NEAR(map->getMarker()->getPositionX(), LeverPositions::leverPoint(0).x - 10, 0.01) << "from level 1";
    run(1.05f);
    EXPECT_NEAR(map->getMarker()->getPositionX(), LeverPositions::leverPoint(1).x - 10, 0.01) << "to level 2";
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagUnlockTip), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagUnlockTip)->getName(), "tip_unlock");
    // Showing the gate uses up the flag, so a later map does not play the same unlocking again.
    EXPECT_FALSE(CUserInfo::sharedUserInfo()->getIsUnlockNewLever());
    tap({320, 200});  // a lifted finger closes the tip
    ASSERT_NE(map->getChildByName("unlock_icon"), nullptr);
    EXPECT_EQ(map->getBubble(2), nullptr);
    // The icon needs its flight time. After it the icon is removed, the sign-in button shows and
    // the sign-in popup opens.
    run(1.0f);
    EXPECT_EQ(map->getChildByName("unlock_icon"), nullptr);
    EXPECT_TRUE(map->getFloatLayer()->widget("Button_Login")->isVisible());
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagSignIn), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagSignIn)->getName(), "login");
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr) << "the sign-in comes first";
}

TEST_F(MapTest, TheFirstVisitOfADayOffersTheSignInOnceThePlayerHasPlayed) {
    writeLevels(10);
    writeGates("2,unlock,101,0,sign,Sign-in opens at 2,560;980\n");
    // Level 3 lies past the gate at level 2, so the sign-in is already open and no gate is being
    // reached on this visit.
    CUserInfo::sharedUserInfo()->setUnlocks(3);
    setPlain("FirstPlayGameTY_2", "false");
    LeversMain* map = showMap();
    // The visit's day is stored as year, month and day run together. The second map below finds
    // that same day and leaves the popup out.
    EXPECT_EQ(plain("LAST_PLAY_TIME_DATE_KEYTY_2"), "20240310");
    ASSERT_NE(map->getChildByTag(MetaScreens::kTagSignIn), nullptr);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagSignIn)->getName(), "login");
    engine::Director::resetForTests();
    MainLooper::destroyForTests();
    MainLooper::sharedLooper();
    map = showMap();
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagSignIn), nullptr) << "once a day";
}

// ---- Routes and flags -----------------------------------------------------------------------

TEST_F(MapTest, TheNextLevelStartsAtOnceOnlyWithEnergy) {
    writeLevels(10);
    CUserInfo::sharedUserInfo()->setAllFullEnergy(false);
    CUserInfo::sharedUserInfo()->setUnlocks(4);
    CUserInfo::sharedUserInfo()->setEnergys(0);
    // With `open` set the map goes straight for the level, without the start popup. Lacking
    // energy, it stays visible and offers the shop.
    LeversMain* map = showMap(LeversMain::createForRoute({.level = 4, .open = true, .fromWin = true}));
    run(3);
    EXPECT_EQ(runningTag(), 2) << "no energy: no level";
    EXPECT_TRUE(map->getContainer()->isVisible());
    EXPECT_NE(map->getChildByTag(MetaScreens::kTagEnergyShop), nullptr) << "the energy shop instead";

    engine::Director::resetForTests();
    MainLooper::destroyForTests();
    MainLooper::sharedLooper();
    // The player is kept and given energy, so the second half differs from the first in nothing
    // but the count.
    CUserInfo::sharedUserInfo()->setEnergys(2);
    map = showMap(LeversMain::createForRoute({.level = 4, .open = true, .fromWin = true}));
    EXPECT_FALSE(map->getContainer()->isVisible()) << "hidden under the loading screen";
    run(3);
    ASSERT_EQ(runningTag(), 3);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getEnergys(), 2u);
}

TEST_F(MapTest, TheBackKeyAndTheBackButtonGoHome) {
    writeLevels(10);
    LeversMain* map = showMap();
    ASSERT_TRUE(press(map->getFloatLayer()->getLayout(), "Button_back"));
    // The change of screen takes effect on a later frame, not inside the tap.
    frames(2);
    EXPECT_EQ(runningTag(), 1);
    // The map is put back in place of the home screen first. Without this the tag would still be 1
    // from the button and the key would prove nothing.
    map = showMap();
    engine::Director::getInstance()->injectKeyReleased(engine::KeyCode::KEY_BACK);
    frames(2);
    EXPECT_EQ(runningTag(), 1);
}

TEST_F(MapTest, TheFloatLayerShowsEnergyWithItsCountdownBelowTheMaximum) {
    writeLevels(10);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    LeversMain* map = showMap();
    LeverFloatLayer* overlay = map->getFloatLayer();
    EXPECT_FALSE(overlay->widget("Button_energy")->isBright()) << "full: dimmed";
    EXPECT_FALSE(overlay->widget("BitmapLabel_timer")->isVisible());
    user->setAllFullEnergy(false);
    // Taking 2 from a full bar leaves 3, so full is 5 here.
    user->addEnergy(-2);
    map->startEnergyGetter();
    // The first tick shows 30:00 and takes a second off, the second shows 29:59. Waiting for just
    // one tick would still read 30:00.
    run(2.05f);  // each tick shows the countdown, then counts it down
    EXPECT_TRUE(overlay->widget("Button_energy")->isBright());
    EXPECT_TRUE(overlay->widget("BitmapLabel_timer")->isVisible());
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(overlay->widget("BitmapLabel_timer"))->getString(), "29:59");
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(overlay->widget("EnergyCount"))->getString(), "3");
    // No time is run after this: the coin label has to follow the change at once.
    user->addCoins(7, false);
    EXPECT_EQ(static_cast<engine::ui::TextBMFont*>(overlay->widget("BitmapLabel_Coin"))->getString(), "7");
}

TEST_F(MapTest, AFullEnergyButtonTakesItsTapItselfAndSaysSo) {
    // With 30 levels open the map opens on level 30, and level 26 lies under the energy bar:
    // the dimmed button must not let its tap through to the level below.
    writeLevels(30);
    CUserInfo::sharedUserInfo()->setUnlocks(30);
    LeversMain* map = showMap();
    run(0.5f);
    engine::ui::Widget* energy = map->getFloatLayer()->widget("Button_energy");
    ASSERT_NE(energy, nullptr);
    const Vec2 at = energy->getParent()->convertToWorldSpace(energy->getPosition());
    bool levelBelow = false;
    // A button centre within 60 of the energy button's centre counts as lying under it.
    for (int n = 1; n <= 30; ++n) levelBelow = levelBelow || map->getButtonScreenPosition(n).distance(at) < 60;
    ASSERT_TRUE(levelBelow) << "no level under the energy bar: the test shows nothing";

    // press asks only whether the widget is visible, not whether it is bright, so it taps a dimmed
    // button as well.
    ASSERT_TRUE(press(map->getFloatLayer()->getLayout(), "Button_energy"));
    frames(2);
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagPlay), nullptr) << "the tap went through to a level";
    EXPECT_EQ(map->getChildByTag(MetaScreens::kTagSignIn), nullptr);
    EXPECT_FALSE(energy->isBright()) << "full: still dimmed";
    bool said = false;
    // The toast is a child of the running scene and not of the map. Its text is compared with the
    // string table, so rewording the message does not break the test.
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* toast = dynamic_cast<common::Toast*>(child)) said = said || toast->getText() == Strings::sharedStrings()->getStringForKey("energy_full");
    }
    EXPECT_TRUE(said) << "a tap on the full bar says the energy is full";
}

TEST_F(MapTest, AnOpenEnergyShopCountsDownWithTheMap) {
    writeLevels(10);
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    user->setEnergys(2);
    LeversMain* map = showMap();
    map->startEnergyGetter();
    MetaScreens::openEnergyShop(map);
    engine::Node* shop = map->getChildByTag(MetaScreens::kTagEnergyShop);
    ASSERT_NE(shop, nullptr);
    auto timerOf = [](engine::Node* root) {
        // Without a label both readings would be "(none)", and the check below that the time has
        // changed would fail.
        auto* label = engine::ui::Helper::seekWidgetByName<engine::ui::TextBMFont>(root, "BitmapLabel_timer");
        return label != nullptr ? label->getString() : std::string("(none)");
    };
    const std::string opened = timerOf(shop);
    // Three ticks of one second, with a little to spare so that the third is surely in.
    run(3.05f);
    EXPECT_NE(timerOf(shop), opened) << "the shop's countdown stood still";
    EXPECT_EQ(timerOf(shop), timerOf(map->getFloatLayer()->getLayout())) << "the shop and the bar disagree";
}

TEST_F(MapTest, AMapLeftAloneRestsItsAnimationsUntilTheNextTouch) {
    writeLevels(10);
    LeversMain* map = showMap();
    run(LeversMain::kRestAfterSeconds - 1);
    EXPECT_FALSE(map->isResting());
    // A wheel event of zero moves nothing but restarts the wait. After the next run nearly twice
    // the limit has passed since the map opened, yet it is one second short since this input.
    engine::Director::getInstance()->injectScroll(320, 568, 0, 0);  // any input counts
    run(LeversMain::kRestAfterSeconds - 1);
    EXPECT_FALSE(map->isResting());
    // Now half a second past the limit, counted from the wheel event.
    run(1.5f);
    ASSERT_TRUE(map->isResting());
    const float y = map->getMarker()->getPositionY();
    run(0.4f);
    EXPECT_FLOAT_EQ(map->getMarker()->getPositionY(), y) << "the marker stands still";
    tap({320, 600});
    run(0.2f);
    EXPECT_FALSE(map->isResting());
    EXPECT_NE(map->getMarker()->getPositionY(), y) << "and bobs again";
}

// ---- Bad input ------------------------------------------------------------------------------

TEST_F(MapTest, AMapWithoutItsPicturesLayoutsOrGatesStillOpensAndPlays) {
    useContent(false);  // only the test folder: levels, nothing else
    writeLevels(10);
    LeversMain* map = showMap();
    // The levels come from the test folder, so their number holds although pictures, layouts and
    // gates are gone.
    EXPECT_EQ(map->getLevelCount(), 10);
    run(0.5f);
    tap(map->getButtonScreenPosition(1));
    // Without its layout the start popup starts the level as its play button would.
    run(4);
    EXPECT_EQ(runningTag(), 3);
}

}  // namespace
