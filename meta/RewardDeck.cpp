/*
 * Deals cards from a shuffled list by moving next_ along it, and reshuffles as the last card goes
 * out, so next_ stays a valid index whenever the deck holds cards.
 */
#include "meta/RewardDeck.h"

#include <utility>

#include "engine/Random.h"

RewardDeck::RewardDeck(std::string purpose) : purpose_(std::move(purpose)) {}

void RewardDeck::setCards(std::vector<int> cards) {
    cards_ = std::move(cards);
    shuffle();
}

// With {1, 1, 1, 5}, each run of four deals from a fresh shuffle holds one 5.
int RewardDeck::deal() {
    if (cards_.empty()) return -1;
    const int card = cards_[next_++];
    if (next_ >= cards_.size()) shuffle();
    return card;
}

void RewardDeck::shuffle() {
    next_ = 0;
    engine::Rand48& random = engine::Random::source(purpose_);
    // Fisher-Yates, from the last card down.
    for (size_t i = cards_.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(random.uniform(0, static_cast<int>(i) - 1));
        std::swap(cards_[i - 1], cards_[j]);
    }
}
