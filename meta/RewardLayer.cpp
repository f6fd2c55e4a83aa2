/*
 * Runs a pick-one-of-three card offer. pick draws the gems, grants them together with the level's
 * taken flag, turns the card and opens the gem popup; that popup's closing calls turnTheOthers,
 * which fills the remaining cards with display-only amounts. picked_ admits one pick and also
 * tells turnTheOthers which card to leave alone. The amounts come from one random source and are
 * drawn when needed, not when the cards are laid out.
 */
#include "meta/RewardLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/UIHelper.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "meta/RewardGemLayer.h"
#include "player/CLeversInfo.h"
#include "player/RewardGrant.h"

namespace {
engine::Rand48& cardsRandom() { return engine::Random::source("cards"); }
}  // namespace

RewardLayer* RewardLayer::create(int level, std::function<void()> onDone) {
    auto* cards = new RewardLayer();
    if (!cards->initWith(level, std::move(onDone))) {
        delete cards;
        return nullptr;
    }
    cards->autorelease();
    return cards;
}

bool RewardLayer::initWith(int level, std::function<void()> onDone) {
    if (!engine::Layer::init()) return false;
    level_ = level;
    if (!initPopup("reward", layoutName(kLayout), kVeilAlpha)) return false;
    setOnClose(std::move(onDone));
    onButton("Button_close", [this] { closePopup(); });
    for (int i = 0; i < kCards; ++i) {
        onButton("Button_card_" + std::to_string(i), [this, i] { pick(i); });
    }
    return true;
}

void RewardLayer::pick(int index) {
    if (picked_ >= 0 || index < 0 || index >= kCards || isClosing()) return;
    // Set before anything is granted, so a second tap stops at the check above and cannot pay
    // twice.
    picked_ = index;
    const int gems = cardsRandom().uniform(1, 3);
    // The gems and the level's taken reward are kept together.
    grantRewardRecorded(1, gems, false, [this] {
        // A level without a list entry still gives its gems; there is just no flag to set.
        if (LeverInfo* info = CLeversInfo::sharedLeversList()->getItemByLever(level_)) {
            info->rewardFlag = REWARD_TAKEN;
            CLeversInfo::sharedLeversList()->stageLeverList();
        }
    });
    MetaServices::bonusGems(gems, 8);
    turnOver(index, gems);
    auto* popup = RewardGemLayer::create(gems);
    // The callback holds a bare this, so the life token is checked before the cards are touched.
    popup->setOnClose([this, life = lifeToken()] {
        if (!life.expired()) turnTheOthers();
    });
    openOver(popup);
}

void RewardLayer::turnTheOthers() {
    // The picked amount leaves the pool and so does each draw, so no two cards show the same
    // number. After a pick of 2 the pool is {1, 3, 4, 10} and two are drawn. Raising kCards past 5
    // would run it dry.
    std::vector<int> left = {1, 2, 3, 4, 10};
    left.erase(std::remove(left.begin(), left.end(), shown_[static_cast<size_t>(picked_)]), left.end());
    for (int i = 0; i < kCards; ++i) {
        if (i == picked_) continue;
        const size_t at = static_cast<size_t>(cardsRandom().uniform(0, static_cast<int>(left.size()) - 1));
        turnOver(i, left[at]);
        left.erase(left.begin() + static_cast<long>(at));
    }
}

void RewardLayer::turnOver(int index, int gems) {
    // Recorded even when the card widget is missing, because turnTheOthers and shownGems read it.
    shown_[static_cast<size_t>(index)] = gems;
    engine::ui::Widget* card = widget("Button_card_" + std::to_string(index));
    if (card == nullptr) return;
    card->setEnabled(false);
    const engine::Size size = card->getContentSize();
    auto* face = engine::Sprite::create("GUI/reward/reward_gem_bg.png");
    face->setName("face");
    face->setPosition(size.width / 2, size.height / 2);
    face->setVisible(false);
    card->addChild(face, 5);
    const engine::Size faceSize = face->getContentSize();
    auto* spark = engine::Sprite::create("GUI/reward/reward_gem_spark.png");
    spark->setPosition(faceSize.width / 2, faceSize.height / 2 + 20);
    spark->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360)));
    face->addChild(spark, 1);
    auto* gem = engine::Sprite::create("GUI/store/gem.png");
    gem->setPosition(faceSize.width / 2, faceSize.height / 2 + 20);
    face->addChild(gem, 2);
    char text[16];
    std::snprintf(text, sizeof text, "*%d", gems);
    auto* label = engine::Label::createWithBMFont("GUI/fonts/fontShopCurrentGem.fnt", text);
    label->setName("gems");
    label->setPosition(faceSize.width / 2, 36);
    face->addChild(label, 3);
    // A quarter turn, the face up, and back.
    const float sx = card->getScaleX();
    // The x scale was saved beforehand, as the first half squeezes it to 0. The face appears at
    // 0.15 s, while the card is edge-on, and the turn ends at 0.3 s.
    card->runAction(engine::Sequence::create({engine::ScaleTo::create(0.15f, 0.0f, card->getScaleY()),
                                              engine::CallFunc::create([face] { face->setVisible(true); }),
                                              engine::ScaleTo::create(0.15f, sx, card->getScaleY())}));
}
