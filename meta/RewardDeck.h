// RewardDeck: a shuffled deck of reward types dealt one by one; when every card has been dealt
// it is shuffled again and dealing starts over. The gift box and the in-level video rewards
// draw from such decks, so that over a round every type comes up as often as the deck holds it.
//
// Shuffles draw from one seedable random source, so a seed replays the deals.
//
// Example:
//   RewardDeck deck("offers");
//   deck.setCards({1, 1, 1, 5});
//   int type = deck.deal();
#pragma once

#include <string>
#include <vector>

class RewardDeck {
public:
    // A deck shuffled with the random source of `purpose` (engine::Random::source).
    explicit RewardDeck(std::string purpose);

    // Replaces the cards and shuffles them; dealing starts at the first.
    void setCards(std::vector<int> cards);
    bool empty() const { return cards_.empty(); }
    size_t size() const { return cards_.size(); }
    // The next card; -1 for an empty deck. After the last card the deck is shuffled again.
    int deal();

private:
    void shuffle();

    std::string purpose_;
    std::vector<int> cards_;
    size_t next_ = 0;
};
