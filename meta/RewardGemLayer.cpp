/*
 * Shows a gem amount over a spinning halo and closes on a touch. Halo, gem animation and label
 * hang on the loaded layout, the last two placed around the halo's position, and the touch
 * listener is tied to that layout too. The amount is for display: no gems are granted here.
 */
#include "meta/RewardGemLayer.h"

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
#include "engine/UILayout.h"
#include "engine/UIWidget.h"

RewardGemLayer* RewardGemLayer::create(int gems) {
    auto* popup = new RewardGemLayer();
    if (!popup->initWith(gems)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RewardGemLayer::initWith(int gems) {
    if (!engine::Layer::init()) return false;
    if (!initPopup("reward_gem", layoutName(kLayout), 178)) return false;
    engine::ui::Widget* circle = widget("Image_Circle");
    if (circle != nullptr) circle->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360)));
    // Without the halo widget the gem and label fall back to a fixed point; the label sits 130
    // below it, so at y 490 for the default 620.
    const engine::Vec2 at = circle != nullptr ? circle->getPosition() : engine::Vec2(320, 620);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_zuanshi/UI_zuanshi.ExportJson");
    auto* gem = engine::Armature::create("UI_zuanshi");
    gem->setPosition(at);
    gem->getAnimation()->play("UI_zuanshi");
    layout_->addChild(gem, 4);
    char text[24];
    std::snprintf(text, sizeof text, "*%d", gems);
    auto* label = engine::Label::createWithBMFont("GUI/fonts/fontShopCurrentGem.fnt", text);
    label->setName("amount");
    label->setPosition(at.x, at.y - 130);
    label->setScale(1.6f);
    layout_->addChild(label, 5);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // The began handler must return true, or onTouchEnded would not be called and a touch would
    // not close the popup.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*, engine::Event*) { closePopup(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layout_);
    engine::Director::getInstance()->getKeyboardFocus()->addTapAnywhere(layout_, "tap_close", gem);
    return true;
}
