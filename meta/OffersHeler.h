// OffersHeler: the game's side of the offers around the map: the two reward decks that decide
// what a gift or a video hands out, the free-energy time segments, and whether sharing exists.
//
// The gift deck holds 20 cards: a bomb (0), a colour changer (2), gems (1), ten hammers (4),
// energy (5) and six board refreshes (7). The video deck is built from "config/MoiveAdConfig.csv"
// (row 0 a header; each row's reward type in column 0, as many times as column 2 says). Both
// live for the process and deal from the "offers" random source.
//
// Example: the gift box after its video.
//   const int type = OffersHeler::getLotteryRewardType();
#pragma once

#include <string>
#include <vector>

class OffersHeler {
public:
    static constexpr const char* kVideoDeckPath = "config/MoiveAdConfig.csv";

    // ---- Decks ----
    // The next type of the gift deck.
    static int getLotteryRewardType();
    // The next type of the video deck, built on first use (and again while it is empty). A
    // missing or empty table is logged and deals gems (type 1), so a watched video still pays.
    static int getGameVideoRewardType();
    // The cards of the video deck's table at `path`, in table order.
    static std::vector<int> readVideoDeck(const std::string& path);
    // Forgets both decks and their places (tests).
    static void resetForTests();

    // ---- Other answers ----
    // The free-energy time segments, "12,14;18,21" (noon to two, six to nine).
    static std::string getTimesegment();
    // Whether the social share exists in this game: it does not.
    static bool isSupportWxShare() { return false; }
};
