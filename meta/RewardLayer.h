// RewardLayer: the reward cards, the other offer after a win of a reward level: three cards
// lie face down; the one the player picks turns over and gives 1, 2 or 3 gems at once (the
// level's reward is then taken), shown in the gem popup; once that closes, the other cards
// turn over to show what they held, without giving it. Panel name: reward.
//
// Example: game->addChild(RewardLayer::create(12, [game] { game->goOn(); }), 40);
#pragma once

#include <functional>
#include <vector>

#include "meta/MetaPopup.h"

class RewardLayer : public MetaPopup {
public:
    static constexpr const char* kLayout = "GUI/SugarBee_Reward_%d.json";
    static constexpr int kCards = 3;

    // The cards after a win of `level`; `onDone` runs once they have left. Autoreleased.
    static RewardLayer* create(int level, std::function<void()> onDone = nullptr);

    // Picks card `index` (0 to 2); later picks do nothing.
    void pick(int index);
    // The gems a card shows once turned (0 while face down).
    int shownGems(int index) const { return shown_[static_cast<size_t>(index)]; }
    int pickedCard() const { return picked_; }

private:
    RewardLayer() = default;
    bool initWith(int level, std::function<void()> onDone);
    void turnOver(int index, int gems);
    void turnTheOthers();

    int level_ = 0;
    int picked_ = -1;
    std::vector<int> shown_ = std::vector<int>(kCards, 0);
};
