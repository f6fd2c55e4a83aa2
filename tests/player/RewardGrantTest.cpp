// Granting rewards by type: what each type adds to the profile, defaults, the temporary flag,
// the extra-moves notification and the save.
#include "player/RewardGrant.h"

#include "tests/player/PlayerFixture.h"

namespace {

// The profile is zeroed before each test, so the tests can compare the whole profile with the
// amounts a grant should add. The `user` pointer is good only until `restart()`, after which it
// has to be fetched again.
class RewardGrantTest : public PlayerStoreTest {
protected:
    void SetUp() override {
        PlayerStoreTest::SetUp();
        user = CUserInfo::sharedUserInfo();
        user->setAllFullEnergy(false);
        // Two is a start that tells the two effects on energy apart: adding 3 gives 5, while a
        // full-energy day gives 10.
        user->setEnergys(2);
        for (int i = 0; i < 5; ++i) user->setToolNum(0, i);
        user->setCoins(0);
    }
    CUserInfo* user = nullptr;
};

// An `amount` of -1 asks for the type's default. `coins`, `energy` and `tools` hold what is
// gained, not totals, and `tools` uses the same index as `setToolNum`.
struct Case {
    int type, amount;
    int coins, energy;
    std::array<int, 5> tools;
    bool fullDay;
};

TEST_F(RewardGrantTest, EachTypeGrantsWhatItNames) {
    const Case cases[] = {
        {0, -1, 0, 0, {0, 0, 0, 1, 0}, false},     // bomb, default 1
        {0, 3, 0, 0, {0, 0, 0, 3, 0}, false},
        {1, -1, 10, 0, {0, 0, 0, 0, 0}, false},    // gems, default 10
        {3, 25, 25, 0, {0, 0, 0, 0, 0}, false},
        {2, -1, 0, 0, {0, 0, 1, 0, 0}, false},     // colour changer
        {4, 2, 0, 0, {0, 2, 0, 0, 0}, false},      // hammers
        {5, 3, 0, 3, {0, 0, 0, 0, 0}, false},      // energy
        {6, 5, 0, 0, {0, 0, 0, 0, 0}, false},      // nothing
        {7, -1, 0, 0, {1, 0, 0, 0, 0}, false},     // board refresh
        {12, 7, 50, 0, {0, 0, 0, 0, 0}, false},    // always fifty gems
        {14, -1, 0, 0, {0, 0, 0, 0, 1}, false},    // five extra moves booster
        {108, -1, 70, 0, {0, 1, 0, 1, 0}, false},
        {109, -1, 100, 0, {0, 0, 1, 0, 0}, true},
        {110, -1, 100, 0, {2, 0, 0, 2, 0}, true},
        {111, -1, 0, 0, {0, 0, 0, 0, 0}, false},
        {999, 4, 0, 0, {0, 0, 0, 0, 0}, false},    // unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // All cases share one profile, so each must start from the same state. Without this the
        // full-energy day of row 109 and its 100 gems would still be there when row 110 is
        // checked.
        user->setCoins(0);
        user->setEnergys(2);
        user->setSecondFullEnergyLeft(0);
        user->setOneDayFullEnergy(false);
        for (int i = 0; i < 5; ++i) user->setToolNum(0, i);
        const RewardGrant g = grantReward(c.type, c.amount, false);
        EXPECT_EQ(user->getCoins(), static_cast<unsigned>(c.coins));
        EXPECT_EQ(g.coins, c.coins);
        // A full-energy day sets the energy to 10 itself.
        EXPECT_EQ(user->getEnergys(), c.fullDay ? 10u : static_cast<unsigned>(2 + c.energy));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(user->getToolNum(i), static_cast<unsigned>(c.tools[i])) << "booster " << i;
        EXPECT_EQ(g.fullEnergyDay, c.fullDay);
        // Known is not the same as giving something: types 6 and 111 add nothing and are still
        // known.
        EXPECT_EQ(g.known, c.type != 999);
    }
}

TEST_F(RewardGrantTest, TemporaryGrantsAreTakenBackAndTheGrantIsSaved) {
    user->resetTempReward();
    grantReward(1, 12, true);
    grantReward(0, 1, true);
    restart();  // the grant was saved
    user = CUserInfo::sharedUserInfo();
    EXPECT_EQ(user->getCoins(), 12u);
    EXPECT_EQ(user->getToolNum(3), 1u);

    // The profile now owns 12 gems and one bomb. The reset starts a new temporary tally, the two
    // grants raise the totals to 24 and 2, and `removeTempReward` must take back just those,
    // leaving 12 and 1.
    user->resetTempReward();
    grantReward(1, 12, true);
    grantReward(0, 1, true);
    user->removeTempReward();
    EXPECT_EQ(user->getCoins(), 12u);
    EXPECT_EQ(user->getToolNum(3), 1u);
}

TEST_F(RewardGrantTest, ThreeExtraMovesArePostedNotStored) {
    int posts = 0;
    // The lambda holds a reference to the local `posts`, so the observer has to be removed before
    // the test returns. As the count is read after the removal, the post must arrive during
    // `grantReward` itself.
    engine::NotificationCenter::getInstance()->addObserver(this, kRewardAddStep3, [&](engine::Ref*) { ++posts; });
    const RewardGrant g = grantReward(13, -1, true);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(g.extraMoves);
    EXPECT_EQ(user->getCoins(), 0u);
}

TEST(RewardTables, PicturesAndBoosters) {
    EXPECT_EQ(rewardPictureIndex(3), 1);
    EXPECT_EQ(rewardPictureIndex(12), 1);
    // Several types share a picture: 3 and 12 both show picture 1, and 110 borrows that of 108.
    EXPECT_EQ(rewardPictureIndex(110), 108);
    EXPECT_EQ(rewardPictureIndex(4), 4);
    EXPECT_EQ(rewardToolIndex(0), 3);
    EXPECT_EQ(rewardToolIndex(4), 1);
    EXPECT_EQ(rewardToolIndex(7), 0);
    EXPECT_EQ(rewardToolIndex(14), 4);
    // Energy is no booster, so the result is -1, which must not be used as an index into the
    // boosters.
    EXPECT_EQ(rewardToolIndex(5), -1);
}

}  // namespace
