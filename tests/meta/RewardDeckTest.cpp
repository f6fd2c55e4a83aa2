// The reward decks: every card of a round dealt once before the deck is shuffled again, the
// video deck read from its table, and a seed replaying the deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "meta/OffersHeler.h"
#include "meta/RewardDeck.h"

namespace {

// Deals whole rounds from the reward decks and compares how often each type came up, so the checks
// hold for any shuffle. The decks behind OffersHeler outlive a single test, so each test resets
// them before dealing, and seeds the generator where the order matters.
std::map<int, int> countOf(const std::vector<int>& cards) {
    std::map<int, int> counts;
    for (int c : cards) ++counts[c];
    return counts;
}

TEST(RewardDeckTest, TheGiftDeckDealsEveryCardOfARoundOnce) {
    OffersHeler::resetForTests();
    engine::Random::seedAll(3);
    std::vector<int> round1, round2;
    // A round is 20 cards, 1+1+1+10+1+6. Dealing any other number here would mix two rounds and
    // spoil both counts.
    for (int i = 0; i < 20; ++i) round1.push_back(OffersHeler::getLotteryRewardType());
    for (int i = 0; i < 20; ++i) round2.push_back(OffersHeler::getLotteryRewardType());
    const std::map<int, int> expected = {{0, 1}, {1, 1}, {2, 1}, {4, 10}, {5, 1}, {7, 6}};
    EXPECT_EQ(countOf(round1), expected);
    EXPECT_EQ(countOf(round2), expected);
    EXPECT_NE(round1, round2);  // shuffled again between rounds

    // The reset comes with the seed, because the same seed repeats the deals only from the same
    // starting deck.
    OffersHeler::resetForTests();
    engine::Random::seedAll(3);
    std::vector<int> replay;
    for (int i = 0; i < 20; ++i) replay.push_back(OffersHeler::getLotteryRewardType());
    EXPECT_EQ(replay, round1);
}

TEST(RewardDeckTest, TheVideoDeckComesFromItsTable) {
    const auto dir = std::filesystem::temp_directory_path() / ("tivra-deck-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "config");
    // The row with count -2 must add no cards, which leaves a round of 3+1 = 4. The temporary
    // stream closes at the end of this statement, so the table is complete before it is read.
    std::ofstream(dir / "config/MoiveAdConfig.csv") << "type,name,count\n1,gems,3\n5,energy,1\n9,bad,-2\n";
    engine::FileUtils::resetForTests();
    engine::FileUtils::getInstance()->setSearchPaths({dir.string() + "/"});
    OffersHeler::resetForTests();
    std::vector<int> round;
    for (int i = 0; i < 4; ++i) round.push_back(OffersHeler::getGameVideoRewardType());
    EXPECT_EQ(countOf(round), (std::map<int, int>{{1, 3}, {5, 1}}));
    // Added to the same list, so the totals double to 6 and 2 after exactly two rounds.
    for (int i = 0; i < 4; ++i) round.push_back(OffersHeler::getGameVideoRewardType());
    EXPECT_EQ(countOf(round), (std::map<int, int>{{1, 6}, {5, 2}}));

    // Without its table the video pays gems.
    std::filesystem::remove_all(dir);
    engine::FileUtils::resetForTests();
    OffersHeler::resetForTests();
    EXPECT_EQ(OffersHeler::getGameVideoRewardType(), 1);

    RewardDeck empty("offers");
    // An empty deck answers -1, which cannot be mistaken for the types dealt above, all 0 or
    // higher.
    EXPECT_EQ(empty.deal(), -1);
}

}  // namespace
