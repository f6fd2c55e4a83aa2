// The offers around the map and the level: free gems and the gift box pay only for a watched
// video, the in-level gift, the reward cards, the energy shop and the free energy's answers.
#include <chrono>
#include <set>
#include <thread>

#include "MetaFixture.h"
#include "meta/AdLayer.h"
#include "meta/EnergyShopLayer.h"
#include "meta/FreegetEnergyLayer.h"
#include "meta/GiftLayer.h"
#include "meta/GiftShopFreeLayer.h"
#include "meta/MetaServices.h"
#include "meta/RewardLayer.h"
#include "meta/RotaryResultLayer.h"

namespace {

// Plays the offers as a player would and compares the player store before and after. Most tests
// set the store and the ad answer, open a screen, add a popup, let it settle, press a widget and
// run the clock before checking. The store is a singleton, so values carry over between the cases
// of one test unless a case sets them again. Some handlers are also called directly, to check that
// they refuse a repeated or early call by themselves.
TEST_F(MetaTest, FreeGemsPayTenForEachWatchedVideoOnly) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    struct Case {
        platform::AdAnswer answer;
        unsigned coins;
        int freeLeft;
    };
    // The cases build on each other: the aborted video leaves 0 gems and 20 free plays, the first
    // watched one makes 10 and 19, the second 20 and 18. Their order matters.
    for (Case c : {Case{platform::AdAnswer::Abort, 0, 20}, Case{platform::AdAnswer::Complete, 10, 19},
                   Case{platform::AdAnswer::Complete, 20, 18}}) {
        // Set before the popup is made, because adsAnswer() stops the services and starts the ad
        // manager again.
        adsAnswer(c.answer);
        open();
        auto* popup = GiftShopFreeLayer::create(false);
        screen->addChild(popup, 10);
        seconds(2.1f);
        ASSERT_TRUE(popup->isGetOn());
        ASSERT_TRUE(press(popup, "Button_get"));
        EXPECT_FALSE(popup->widget("Button_close")->isEnabled());  // while the video runs
        seconds(1.0f);
        EXPECT_EQ(user->getCoins(), c.coins);
        EXPECT_EQ(user->getVideoPlayFreeCount(), c.freeLeft);
        // The gems are due within a second, but the close button may take longer to come back. It
        // has to come back after an aborted video as well.
        seconds(5.0f);
        EXPECT_TRUE(popup->widget("Button_close")->isEnabled());
    }
    restart();  // saved
    // Fetched anew and not through `user`, which was obtained before the restart. The 20 gems are
    // two watched videos at 10 each.
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 20u);
}

TEST_F(MetaTest, TheGiftBoxOpensOnceItHasLandedAndPaysForAWatchedVideo) {
    open();
    int done = 0;
    auto* box = GiftLayer::create([&done] { ++done; });
    screen->addChild(box, 10);
    frames(2);
    // Called directly, so this checks that onOpen() itself refuses, not just that the button is
    // out of reach.
    box->onOpen();  // still dropping in: nothing
    seconds(0.3f);
    EXPECT_FALSE(box->isOpened());
    seconds(1.0f);
    ASSERT_TRUE(press(box, "Button_Open"));
    seconds(0.5f);
    ASSERT_TRUE(box->isOpened());
    // The drawn type is random, so the amount is compared with the one listed for that type. The
    // grant is read here, while the box is still on the screen.
    const RewardGrant& grant = box->getGrant();
    EXPECT_TRUE(grant.known);
    EXPECT_EQ(grant.amount, GiftLayer::getCountByGiftType(grant.type));
    EXPECT_FALSE(box->widget("Button_Open")->isVisible());
    tap(320, 100);
    seconds(0.5f);
    EXPECT_EQ(panel("gift"), nullptr);
    EXPECT_EQ(done, 1);

    // Closed early: the box stays shut and nothing is granted.
    adsAnswer(platform::AdAnswer::Abort);
    auto* shut = GiftLayer::create();
    screen->addChild(shut, 10);
    seconds(1.5f);
    // Read only now, because the first box may already have paid gems.
    const unsigned coins = CUserInfo::sharedUserInfo()->getCoins();
    press(shut, "Button_Open");
    seconds(1.0f);
    EXPECT_FALSE(shut->isOpened());
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), coins);
}

// There are two ways on to the level: through the reward, where the callback waits until the
// reward popup is closed, and through the play button, where it runs at once.
TEST_F(MetaTest, TheInLevelGiftGoesOnOnceWithOrWithoutItsReward) {
    open();
    int started = 0;
    auto* gift = AdLayer::create(12, [&started] { ++started; });
    screen->addChild(gift, 223);
    seconds(1.0f);
    ASSERT_TRUE(press(gift, "Button_openAd"));
    // No time is run after the press, so the reward popup must already be on the screen when the
    // touch returns.
    auto* reward = dynamic_cast<RotaryResultLayer*>(panel("rotary_result"));
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getShownAmount(), AdLayer::getCountByGiftType(reward->getType()));
    EXPECT_EQ(started, 0);
    seconds(1.0f);
    tap(320, 100);
    seconds(0.5f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(panel("ad"), nullptr);

    auto* play = AdLayer::create(13, [&started] { ++started; });
    screen->addChild(play, 223);
    seconds(1.0f);
    ASSERT_TRUE(press(play, "Button_Play"));
    // A second call right after the press must not start the level again: the count goes from 1 to
    // 2, and a repeat would make it 3.
    play->onPlay();
    EXPECT_EQ(started, 2);
    const std::pair<int, int> amounts[] = {{1, 10}, {2, 1}, {3, 10}, {4, 1}, {5, 5}, {7, 1}, {0, 1}};
    for (auto [type, amount] : amounts) EXPECT_EQ(AdLayer::getCountByGiftType(type), amount) << type;
}

TEST_F(MetaTest, ThePickedCardPaysAndTheOthersOnlyShow) {
    // Set for the same level the cards are made for; the pick must move it from waiting to taken.
    CLeversInfo::sharedLeversList()->getItemByLever(5)->rewardFlag = REWARD_WAITING;
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    open();
    auto* cards = RewardLayer::create(5);
    screen->addChild(cards, 10);
    seconds(1.0f);
    ASSERT_TRUE(press(cards, "Button_card_1"));
    // The amount is random, so it is read from the card. The picked card stays within 1 to 3,
    // while the cards revealed later may also show 4 or 10.
    const int gems = cards->shownGems(1);
    EXPECT_GE(gems, 1);
    EXPECT_LE(gems, 3);
    EXPECT_EQ(user->getCoins(), static_cast<unsigned>(gems));
    EXPECT_EQ(CLeversInfo::sharedLeversList()->getItemByLever(5)->rewardFlag, REWARD_TAKEN);
    cards->pick(0);  // one pick only
    EXPECT_EQ(user->getCoins(), static_cast<unsigned>(gems));
    seconds(1.0f);
    ASSERT_NE(panel("reward_gem"), nullptr);
    tap(320, 100);
    seconds(1.0f);
    // A set drops duplicates, so amounts such as 2, 4 and 4 would leave a size of 2 and fail.
    const std::set<int> shown = {cards->shownGems(0), cards->shownGems(1), cards->shownGems(2)};
    EXPECT_EQ(shown.size(), 3u);  // three different amounts
    for (int g : shown) EXPECT_TRUE(g == 1 || g == 2 || g == 3 || g == 4 || g == 10) << g;
    // Checked again after the reveal, so a payment for the other two cards would show up here.
    EXPECT_EQ(user->getCoins(), static_cast<unsigned>(gems));
}

TEST_F(MetaTest, TheEnergyShopSellsFiveEnergyForSeventeenGems) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    struct Case {
        unsigned coins, energy;
        unsigned coinsAfter, energyAfter;
    };
    // The two sides of the price: 17 gems buy 5 energy, taking 3 to 8 and leaving 0, while 16 are
    // one short and change nothing.
    for (Case c : {Case{17, 3, 0, 8}, Case{16, 3, 16, 3}}) {
        SCOPED_TRACE(c.coins);
        user->setCoins(c.coins);
        user->setEnergys(c.energy);
        open();
        auto* shop = EnergyShopLayer::create();
        screen->addChild(shop, 10, EnergyShopLayer::kTag);
        seconds(1.0f);
        ASSERT_TRUE(press(shop, "Button_ok"));
        // Just two frames, so that the shop can still be asked whether it is closing; it closes
        // after a refusal too.
        frames(2);
        EXPECT_EQ(user->getCoins(), c.coinsAfter);
        EXPECT_EQ(user->getEnergys(), c.energyAfter);
        EXPECT_TRUE(shop->isClosing());
        // Unchanged gems mark the refused purchase, the one case where the toast is expected.
        if (c.coinsAfter == c.coins) {
            EXPECT_EQ(toasts(), std::vector<std::string>{MetaServices::text("gem_short")});
        }
    }
}

TEST_F(MetaTest, FreeEnergyFollowsTheServicesAnswer) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setAllFullEnergy(false);
    struct Case {
        const char* what;
        std::vector<std::string> states;  // answer for the first, then the second segment
        unsigned energy;
        std::string segmentsLeft;
        bool message4;
    };
    // Each case starts with 1 energy and both segments. A grant raises the energy to 5 and removes
    // only the segment that was granted.
    const Case cases[] = {
        {"granted for the first segment", {"1"}, 5, "18,21", true},
        {"no network", {"-1"}, 1, "12,14;18,21", false},
        {"not the first, granted for the second", {"0", "1"}, 5, "12,14", true},
        {"neither", {"0", "0"}, 1, "12,14;18,21", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->setEnergys(1);
        user->setFreegetSegment("12,14;18,21");
        // Shared with the call, which is handed to FreegetEnergyLayer and may be kept beyond this
        // iteration; a reference to a local could dangle.
        auto asked = std::make_shared<std::vector<std::string>>();
        FreegetEnergyLayer::setFreegetCall([asked, states = c.states](const std::string& segment) {
            FreegetEnergyLayer::Answer answer;
            // The number of earlier requests picks the answer. A request beyond the script gets
            // "0" and is still recorded, so the comparison of `asked` below fails.
            answer.state = asked->size() < states.size() ? states[asked->size()] : "0";
            answer.msg = "answer " + answer.state;
            asked->push_back(segment);
            return answer;
        });
        open();
        auto* popup = FreegetEnergyLayer::create();
        screen->addChild(popup, 10);
        seconds(1.0f);
        ASSERT_TRUE(press(popup, "Button_get"));
        // Sleeping gives real time to work done off the director, which seconds() would not. The
        // limit of 200 rounds turns a missing answer into a failed check instead of a hang.
        for (int i = 0; i < 200 && panel("freeget_energy") != nullptr; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frames(1);
        }
        frames(4);
        EXPECT_EQ(panel("freeget_energy"), nullptr);
        EXPECT_EQ(user->getEnergys(), c.energy);
        EXPECT_EQ(user->getFreegetSegment(), c.segmentsLeft);
        const std::vector<std::string> segments = {"12,14", "18,21"};
        // Expects as many segments as there are scripted answers. With "-1" that is only "12,14",
        // so the second must not be asked for once the network has failed.
        EXPECT_EQ(*asked, std::vector<std::string>(segments.begin(), segments.begin() + static_cast<long>(c.states.size())));
        bool heard4 = false;
        for (const auto& m : screen->received) heard4 = heard4 || m.what == 4;
        EXPECT_EQ(heard4, c.message4);
    }
    EXPECT_EQ(FreegetEnergyLayer::segmentTexts("12,14;18,21"), (std::vector<std::string>{"12-14", "18-21"}));
    // The separator has to go along with the segment, whether the first or the last one is
    // removed.
    EXPECT_EQ(FreegetEnergyLayer::removeSegment("12,14;18,21", "12,14"), "18,21");
    EXPECT_EQ(FreegetEnergyLayer::removeSegment("12,14;18,21", "18,21"), "12,14");
}

}  // namespace
