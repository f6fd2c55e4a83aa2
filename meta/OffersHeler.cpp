/*
 * Decides what gifts and videos hand out by dealing from two decks that are made on first use and
 * then kept, so their places carry over from one popup to the next. The gift deck is fixed in
 * code, the video deck comes from a table.
 */
#include "meta/OffersHeler.h"

#include <memory>

#include "engine/Log.h"
#include "meta/RewardDeck.h"
#include "player/CSVParser.h"
#include "player/GC_Tool.h"

namespace {

// Returns the pointer by reference so that callers can create the deck and resetForTests can drop
// it.
std::unique_ptr<RewardDeck>& giftDeck() {
    static std::unique_ptr<RewardDeck> deck;
    return deck;
}

std::unique_ptr<RewardDeck>& videoDeck() {
    static std::unique_ptr<RewardDeck> deck;
    return deck;
}

}  // namespace

int OffersHeler::getLotteryRewardType() {
    if (!giftDeck()) {
        giftDeck() = std::make_unique<RewardDeck>("offers");
        std::vector<int> cards = {0, 2, 1};
        cards.insert(cards.end(), 10, 4);
        cards.push_back(5);
        cards.insert(cards.end(), 6, 7);
        giftDeck()->setCards(std::move(cards));
    }
    return giftDeck()->deal();
}

std::vector<int> OffersHeler::readVideoDeck(const std::string& path) {
    std::vector<int> cards;
    CSVParser table(path);
    for (size_t r = 1; r < table.getRowCount(); ++r) {
        const int type = GC_Tool::stringToInt(table.getCell(r, 0));
        const int count = GC_Tool::stringToInt(table.getCell(r, 2));
        // A negative count would turn into a huge size in the cast below. A row with type 4 and
        // count 3 adds 4, 4, 4; a count of 0 adds nothing and is not logged.
        if (count < 0 || count > 1000) {
            engine::logWarn("offers", "%s row %zu: count %d is out of range; the row is skipped", path.c_str(), r, count);
            continue;
        }
        cards.insert(cards.end(), static_cast<size_t>(count), type);
    }
    return cards;
}

int OffersHeler::getGameVideoRewardType() {
    if (!videoDeck()) videoDeck() = std::make_unique<RewardDeck>("offers");
    // An empty deck is read again at each call, so a failed read is not remembered.
    if (videoDeck()->empty()) {
        videoDeck()->setCards(readVideoDeck(kVideoDeckPath));
        if (videoDeck()->empty()) {
            engine::logError("offers", "%s is missing or holds no rewards; the video pays gems", kVideoDeckPath);
            return 1;
        }
    }
    return videoDeck()->deal();
}

void OffersHeler::resetForTests() {
    giftDeck().reset();
    videoDeck().reset();
}

std::string OffersHeler::getTimesegment() { return "12,14;18,21"; }
