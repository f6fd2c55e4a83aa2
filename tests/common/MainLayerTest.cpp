// The screen base: scenes and the current screen, the energy getter and the one-second tick,
// and buying gem orders.
#include "ScreenFixture.h"

#include "player/GC_Tool.h"
#include "player/ScrambledRecord.h"

namespace {

TEST_F(ScreenTest, ScenesCarryTheScreensTagAndTheNewestScreenIsCurrent) {
    TestScreen* first = TestScreen::create(1);
    engine::Scene* scene = MainLayer::createScene(first);
    EXPECT_EQ(scene->getTag(), 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(MainLayer::getInstance(), first);
    engine::Director::getInstance()->runWithScene(scene);

    TestScreen* second = TestScreen::create(3);
    EXPECT_EQ(MainLayer::getInstance(), second);  // current from the moment it is built
    CUserInfo::sharedUserInfo()->setStars(44);
    engine::Director::getInstance()->replaceScene(MainLayer::createScene(second));
    frames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getTag(), 3);
    // The screen left was destroyed and saved the profile.
    Json::Value record;
    ASSERT_EQ(ScrambledRecord::read("TY_2", record, Json::objectValue), ScrambledRecord::ReadResult::Parsed);
    EXPECT_EQ(record["stars"].asUInt(), 44u);
    EXPECT_EQ(MainLayer::getInstance(), second);

    engine::Director::resetForTests();  // the last screen goes: nothing is current any more
    EXPECT_EQ(MainLayer::getInstance(), nullptr);
    engine::Director::getInstance()->advance(2.0f);  // the tick finds no screen and does nothing
}

TEST_F(ScreenTest, TheTickRegainsEnergyWhenTheCountdownIsOver) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    user->setEnergys(3);
    TestScreen* screen = runScreen();
    ASSERT_TRUE(screen->isEnergyGetterOn());
    user->setEnergySeconds(0);
    screen->mainLoop(1.0f);
    EXPECT_EQ(user->getEnergys(), 4u);
    EXPECT_EQ(user->getEnergySeconds(), 1800u);
    EXPECT_TRUE(screen->isEnergyGetterOn());  // still below the maximum
    EXPECT_EQ(screen->secondsShown, 1);
    frames(3);
    ASSERT_FALSE(screen->received.empty());
    EXPECT_EQ(screen->received[0].what, 3);
    Json::Value record;
    ScrambledRecord::read("TY_2", record, Json::objectValue);
    EXPECT_EQ(record["energys"].asUInt(), 4u);  // saved
}

TEST_F(ScreenTest, OneEnergyTakes1801TicksAndTheGetterStopsAtTheMaximum) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setEnergys(4);
    TestScreen* screen = runScreen();
    ASSERT_TRUE(screen->isEnergyGetterOn());
    for (int i = 0; i < 1800; ++i) screen->mainLoop(1.0f);
    EXPECT_EQ(user->getEnergys(), 4u);
    EXPECT_EQ(user->getEnergySeconds(), 0u);
    screen->mainLoop(1.0f);
    EXPECT_EQ(user->getEnergys(), 5u);
    EXPECT_FALSE(screen->isEnergyGetterOn());
    EXPECT_EQ(GC_Tool::energyTimeText(static_cast<int>(user->getEnergySeconds())), "30:00");

    // At the maximum the getter stays off and nothing is added.
    screen->startEnergyGetter();
    EXPECT_FALSE(screen->isEnergyGetterOn());
    for (int i = 0; i < 2000; ++i) screen->mainLoop(1.0f);
    EXPECT_EQ(user->getEnergys(), 5u);
}

TEST_F(ScreenTest, TheTickCountsDownTheTaskGiftAndTheFullEnergyDayToZero) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setSecondTaskGift(2);
    user->setSecondFullEnergyLeft(3);
    TestScreen* screen = runScreen();
    for (int i = 0; i < 5; ++i) screen->mainLoop(1.0f);
    EXPECT_EQ(user->getSecondTaskGift(), 0);
    EXPECT_EQ(user->getSecondFullEnergyLeft(), 0);
    EXPECT_EQ(screen->secondsShown, 5);

    // And through the looper's own timer, once a second of virtual time.
    user->setSecondTaskGift(10);
    engine::Director::getInstance()->advance(4.0f);
    EXPECT_EQ(user->getSecondTaskGift(), 6);
}

TEST_F(ScreenTest, GemOrdersAreBoughtOnlyWithEnoughGems) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    user->setEnergys(2);
    user->setCoins(20);
    std::vector<std::string> events;
    MainLayer::setOrderEventHook([&events](const std::string& kind, int item, int price) {
        events.push_back(kind + " " + std::to_string(item) + " " + std::to_string(price));
    });
    TestScreen* screen = runScreen();
    ASSERT_TRUE(screen->isEnergyGetterOn());

    EXPECT_EQ(screen->orderByIndex(9), 0);  // unknown: a toast and nothing else
    EXPECT_EQ(screen->orderByIndex(3), 0);  // 68 gems: too dear
    EXPECT_EQ(user->getCoins(), 20u);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(screen->orderByIndex(0), 17);
    EXPECT_EQ(user->getCoins(), 3u);
    EXPECT_EQ(user->getEnergys(), 7u);
    EXPECT_FALSE(screen->isEnergyGetterOn());  // energy reached the maximum
    EXPECT_EQ(events, (std::vector<std::string>{"use 6 17", "buy 0 17"}));

    user->setCoins(8);
    EXPECT_EQ(screen->orderByIndex(2), 8);
    EXPECT_EQ(user->getToolNum(1), 2u);
    frames(4);
    ASSERT_EQ(screen->received.size(), 2u);
    EXPECT_EQ(screen->received[0].what, 2);
    EXPECT_EQ(screen->received[0].param1, 0);
    EXPECT_EQ(screen->received[1].param1, 2);
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getToolNum(1), 2u);  // saved with the gems
    MainLayer::setOrderEventHook(nullptr);
}

}  // namespace
