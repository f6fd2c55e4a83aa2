/*
 * Turns a reward type and amount into a popup and pays the reward out at most once. Both factories
 * go through initWith, which settles the amount and the picture paths before buildView makes
 * sprites from them. The payout waits for onEnter, so a popup that is created but never added to a
 * running scene grants nothing. The granted_ flag links the two: it starts true for a reward paid
 * elsewhere and turns true on the first entry otherwise.
 */
#include "meta/RotaryResultLayer.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/UILayout.h"
#include "engine/UIWidget.h"
#include "session/UITips.h"

namespace {

constexpr const char* kLayout = "GUI/SugarFair_RotaryReward.json";

std::string iconPicture(int type) {
    char name[64];
    std::snprintf(name, sizeof name, "GUI/rotary/rotary_reward_%d.png", rewardPictureIndex(type));
    return name;
}

}  // namespace

RotaryResultLayer* RotaryResultLayer::create(int type, int amount, bool cheer, bool temporary) {
    auto* popup = new RotaryResultLayer();
    if (!popup->initWith(type, amount, cheer, temporary, false)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// The grant is stored before initWith, and passing true for `granted` makes onEnter skip the
// payout.
RotaryResultLayer* RotaryResultLayer::createGranted(const RewardGrant& granted, bool cheer) {
    auto* popup = new RotaryResultLayer();
    popup->grant_ = granted;
    if (!popup->initWith(granted.type, granted.amount, cheer, false, true)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RotaryResultLayer::initWith(int type, int amount, bool cheer, bool temporary, bool granted) {
    if (!engine::Layer::init()) return false;
    type_ = type;
    // Any negative amount takes the type's default, while 0 is kept and later hides the label.
    amount_ = amount < 0 ? rewardDefaultAmount(type) : amount;
    if (type == 12) amount_ = 50;  // always fifty gems
    cheer_ = cheer;
    temporary_ = temporary;
    granted_ = granted;
    icon_ = iconPicture(type);
    description_ = descriptionPicture(type);
    // The paths above must be set by now, since buildView creates both sprites from them.
    if (!initPopup("rotary_result", kLayout, 178, false)) return false;
    buildView();
    return true;
}

// Every language but 1 shares a single picture. In language 1, types 3 and 12 both use picture 1,
// and anything above 108 uses 108, so type 111 gives "rotary_reward_label_108.png".
std::string RotaryResultLayer::descriptionPicture(int type) {
    if (language() != 1) return "GUI/rotary/rotary_reward_label_00.png";
    int index = (type == 3 || type == 12) ? 1 : type;
    if (index > 108) index = 108;
    char name[64];
    std::snprintf(name, sizeof name, "GUI/rotary/rotary_reward_label_%d.png", index);
    return name;
}

bool RotaryResultLayer::isAmountShown() const { return type_ != 13 && type_ != 14 && type_ != 111 && amount_ > 0; }

void RotaryResultLayer::setStrSpIcon(const std::string& path) {
    icon_ = path;
    // The sprite exists once buildView has run, so a call after create swaps the picture on show.
    if (iconSprite_ != nullptr) iconSprite_->setTexture(path);
}

void RotaryResultLayer::setStrSpDes(const std::string& path) {
    description_ = path;
    if (desSprite_ != nullptr) desSprite_->setTexture(path);
}

void RotaryResultLayer::buildView() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (const char* stars : {"armature/get_star/jianglixingxing/get_star.plist",
                              "armature/get_star/jianglixingxing/get_star2.plist"}) {
        auto* particles = engine::ParticleSystemQuad::create(stars);
        if (particles != nullptr) {
            particles->setPosition(win.width / 2, win.height / 2 + 50);
            addChild(particles, 0);
        }
    }
    engine::ui::Widget* circle = widget("Image_Circle");
    engine::ui::Widget* ribbon = widget("Image_RewardBg");
    if (circle != nullptr) {
        circle->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));
    }
    // The icon sits on the halo; it does not turn with it.
    iconSprite_ = engine::Sprite::create(icon_);
    const engine::Vec2 iconAt = circle != nullptr ? circle->getPosition() : engine::Vec2(win.width / 2, win.height / 2 + 50);
    iconSprite_->setPosition(iconAt);
    const float iconScale = type_ == 111 ? 1.0f : 1.8f;
    iconSprite_->setScale(iconScale);
    layout_->addChild(iconSprite_, 5);
    iconSprite_->runAction(UITips::getOpenAction(iconScale));

    // The description and amount hang on the ribbon, so they grow with it from half to full size;
    // without a ribbon they go straight on the layout.
    engine::Node* holder = ribbon != nullptr ? static_cast<engine::Node*>(ribbon) : layout_;
    const bool chinese = language() == 1;
    desSprite_ = engine::Sprite::create(description_);
    desSprite_->setPosition(chinese ? engine::Vec2(215, 80) : engine::Vec2(243, 80));
    holder->addChild(desSprite_, 2);
    if (isAmountShown()) {
        char text[32];
        std::snprintf(text, sizeof text, "*%d", amount_);
        auto* label = engine::Label::createWithBMFont("GUI/fonts/fontLotteryResult.fnt", text);
        label->setName("amount");
        if (chinese) {
            label->setPosition(type_ == 2 ? 390 : 382, 80);
        } else {
            label->setPosition(243, 150);
            label->setScale(1.2f);
        }
        holder->addChild(label, 3);
    }
    if (ribbon != nullptr) {
        ribbon->setScale(0.5f);
        ribbon->runAction(engine::ScaleTo::create(0.2f, 1.0f));
    }

    // A touch that ends anywhere closes it.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch; otherwise onTouchEnded would not be called.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        // A further touch during the closing must not cheer a second time.
        if (isClosing()) return;
        if (cheer_ && onCheer_) onCheer_();
        closePopup();
    };
    // On the layout, drawn above the veil, so it hears the touch before the veil swallows it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layout_);
    engine::Director::getInstance()->getKeyboardFocus()->addTapAnywhere(layout_, "tap_close", holder);
}

void RotaryResultLayer::onEnter() {
    MetaPopup::onEnter();
    // The flag is set before the payout, so entering a scene again cannot pay twice. The amount
    // passed is the settled one, so type 12 grants the same 50 that it shows.
    if (!granted_) {
        granted_ = true;
        grant_ = grantReward(type_, amount_, temporary_);
    }
    // The delay is read here, so setAutoClose has to be called before the popup is added. A timed
    // close does not call onCheer_; only a touch does.
    if (autoClose_ > 0) {
        scheduleOnce([this](float) { closePopup(); }, autoClose_, "autoClose");
    }
}
