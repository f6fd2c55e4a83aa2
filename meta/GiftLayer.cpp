/*
 * Runs a gift box that pays out one reward for a video watched to the end. Two flags order the
 * steps: the button works only after the box's first animation has finished, and the reward is
 * granted only once. The watched video draws the type from the gift deck, grants it, and builds
 * the icon, the amount and the bonus effects from the stored grant. After that a touch anywhere
 * closes the box, and the caller's callback is run by the popup's closing.
 */
#include "meta/GiftLayer.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/UILayout.h"
#include "engine/UIWidget.h"
#include "meta/MetaServices.h"
#include "meta/OffersHeler.h"

GiftLayer* GiftLayer::create(std::function<void()> onDone) {
    auto* box = new GiftLayer();
    if (!box->initWith(std::move(onDone))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

int GiftLayer::getCountByGiftType(int type) {
    // A type whose default amount is zero or less still gives 1, so the box is never empty.
    const int amount = rewardDefaultAmount(type);
    return amount > 0 ? amount : 1;
}

bool GiftLayer::initWith(std::function<void()> onDone) {
    if (!engine::Layer::init()) return false;
    if (!initPopup("gift", layoutName(kLayout), kVeilAlpha, false)) return false;
    setOnClose(std::move(onDone));
    onButton("Button_close", [this] { closePopup(); });
    onButton("Button_Open", [this] { onOpen(); });

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    char file[96];
    std::snprintf(file, sizeof file, "armature/libao_%d/libao.ExportJson", language());
    auto* data = engine::ArmatureDataManager::getInstance();
    data->addArmatureFileInfo(file);
    data->addArmatureFileInfo("armature/shousi_UI_tongyong/shousi_UI_tongyong.ExportJson");
    box_ = engine::Armature::create("libao");
    box_->setPosition(win.width / 2, win.height / 2);
    addChild(box_, 2);
    // Set before the animation is played, so its end can't be missed. Any event but the start
    // counts as the end, and the id check keeps the later "open hou" from setting the flag.
    box_->getAnimation()->setMovementEventCallFunc([this](engine::Armature*, engine::MovementEventType type, const std::string& id) {
        if (type != engine::MovementEventType::START && id == "open qian") ready_ = true;
    });
    box_->getAnimation()->play("open qian");
    if (engine::ui::Widget* open = widget("Button_Open")) {
        open->setOpacity(0);
        open->runAction(engine::FadeIn::create(0.33f));
        auto* hand = engine::Armature::create("shousi_UI_tongyong");
        hand->getAnimation()->play("shouzhi");
        hand->setPosition(open->getPositionX() + 104, open->getPositionY());
        hand->setOpacity(0);
        hand->runAction(engine::FadeIn::create(0.33f));
        open->getParent()->addChild(hand, 10);
        hand_ = hand;
    }
    return true;
}

void GiftLayer::onOpen() {
    if (!ready_ || opened_ || isClosing()) return;
    // The callback holds a bare `this`, so the life token goes along to tie it to the popup.
    MetaServices::openVideo(kPlacement, [this](bool watched) {
        if (watched) onVideoWatched();
    }, lifeToken());
}

void GiftLayer::onVideoWatched() {
    if (opened_) return;
    // Set before the grant, so that a second video callback returns above and can't draw another
    // reward from the deck.
    opened_ = true;
    if (engine::ui::Widget* open = widget("Button_Open")) open->setVisible(false);
    if (hand_ != nullptr) hand_->setVisible(false);
    const int type = OffersHeler::getLotteryRewardType();
    grant_ = grantReward(type, getCountByGiftType(type), false);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    char name[64];
    std::snprintf(name, sizeof name, "GUI/rotary/rotary_reward_%d.png", rewardPictureIndex(type));
    auto* icon = engine::Sprite::create(name);
    icon->setName("gift_icon");
    icon->setScale(2.0f);
    // Starts 30 above the middle and rises by 220, ending 250 above it.
    icon->setPosition(win.width / 2, win.height / 2 + 30);
    addChild(icon, 5);
    icon->runAction(engine::MoveBy::create(0.3f, {0, 220}));
    std::snprintf(name, sizeof name, "*%d", grant_.amount);
    auto* amount = engine::Label::createWithBMFont("GUI/fonts/fontLotteryResult.fnt", name);
    amount->setName("gift_amount");
    amount->setScale(0.7f);
    // A child of the icon, so it rises with it and is placed in the icon's unscaled size. The
    // scales multiply: 2.0 times 0.7 draws the text at 1.4.
    amount->setPosition(icon->getContentSize().width + 10, icon->getContentSize().height / 2);
    icon->addChild(amount);
    box_->getAnimation()->play("open hou");
    for (const char* particles : {"armature/libao/plist/caidai0.plist", "armature/libao/plist/star.plist"}) {
        if (auto* p = engine::ParticleSystemQuad::create(particles)) {
            p->setPosition(win.width / 2, win.height / 2 + 100);
            addChild(p, 4);
        }
    }
    // The effects follow what was really granted. A grant with coins shows only the gems;
    // otherwise each tool with a count above zero and the energy are shown.
    if (grant_.coins > 0) {
        MetaServices::bonusGems(grant_.coins, 8);
    } else {
        // The order must match the indexes of the grant's tools, since the loop uses one index for
        // both.
        static const char* kItems[] = {"refresh", "hammer", "dyeing", "bomb", ""};
        for (int t = 0; t < 4; ++t) {
            if (grant_.tools[static_cast<size_t>(t)] > 0) MetaServices::bonusItem(kItems[t], grant_.tools[static_cast<size_t>(t)], 8);
        }
        if (grant_.energy > 0) MetaServices::bonusItem("life", grant_.energy, 8);
    }
    // Then a touch anywhere closes the box.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch, without which onTouchEnded would not be called.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { closePopup(); };
    auto* catcher = engine::Node::create();
    // Placed above the icon and the effects, so with scene graph priority its listener gets a
    // touch before theirs, and swallowing keeps it from the buttons below.
    addChild(catcher, 100);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, catcher);
    engine::Director::getInstance()->getKeyboardFocus()->addTapAnywhere(catcher, "tap_close", panelShown());
}
