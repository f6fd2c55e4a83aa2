// The day's challenge run: plays and gems to start, the run moving on with wins and back to
// the first level with a loss, and the finishing reward granted exactly once.
#include "PlayerFixture.h"
#include "player/CopyDlicProgress.h"

namespace {

TEST_F(PlayerStoreTest, ARunStartsWithAPlayOrThirtyGems) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCopyDlicPlayCount(1);
    user->setCoins(29);
    EXPECT_TRUE(CopyDlicProgress::startWithPlay());
    EXPECT_EQ(user->getCopyDlicPlayCount(), 0);
    EXPECT_FALSE(CopyDlicProgress::startWithPlay());
    EXPECT_FALSE(CopyDlicProgress::startWithGems());
    EXPECT_EQ(user->getCoins(), 29u);
    user->setCoins(31);
    EXPECT_TRUE(CopyDlicProgress::startWithGems());
    EXPECT_EQ(user->getCoins(), 1u);
    restart();
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCopyDlicPlayCount(), 0);
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 1u);
}

TEST_F(PlayerStoreTest, WinsLeadOnALossGoesBackAndTheLastWinFinishesOnce) {
    CUserInfo* user = CUserInfo::sharedUserInfo();
    user->setCoins(0);
    for (int level = 1; level <= 3; ++level) {
        const CopyDlicProgress::Won won = CopyDlicProgress::levelWon(level, 7);
        EXPECT_EQ(won.next, level + 1);
        EXPECT_FALSE(won.finished);
    }
    EXPECT_EQ(user->getCopyDlicCurLever(), 4);
    CopyDlicProgress::levelLost();
    EXPECT_EQ(user->getCopyDlicCurLever(), 1);

    for (int level = 1; level < 7; ++level) CopyDlicProgress::levelWon(level, 7);
    const CopyDlicProgress::Won last = CopyDlicProgress::levelWon(7, 7);
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.next, 8);
    EXPECT_TRUE(user->getCopyDlicPassed());
    EXPECT_EQ(user->getCoins(), 100u);
    EXPECT_EQ(user->getToolNum(2), 2u);  // the new profile's one and the reward's
    EXPECT_TRUE(user->getOneDayFullEnergy());
    EXPECT_FALSE(CopyDlicProgress::startWithPlay());  // finished for today

    EXPECT_FALSE(CopyDlicProgress::levelWon(7, 7).finished);  // no second reward
    EXPECT_EQ(user->getCoins(), 100u);
    restart();
    EXPECT_TRUE(CUserInfo::sharedUserInfo()->getCopyDlicPassed());
    EXPECT_EQ(CUserInfo::sharedUserInfo()->getCoins(), 100u);
}

}  // namespace
