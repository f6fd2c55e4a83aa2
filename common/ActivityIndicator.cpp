/*
 * Lays a half-transparent black layer with a turning picture over the running scene and keeps
 * touches from what lies beneath. create hangs it in the scene under a fixed tag, and
 * cancelIndicator finds it there by that tag, so callers need not keep the pointer. Releasing the
 * back key removes it too.
 */
#include "common/ActivityIndicator.h"

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"


// ---- Showing and hiding ---------------------------------------------------------------------

ActivityIndicator* ActivityIndicator::create() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::logWarn("ActivityIndicator", "no indicator: no scene is running");
        return nullptr;
    }
    auto* indicator = new ActivityIndicator();
    indicator->initIndicator();
    // The scene's reference, taken by addChild, keeps the indicator alive after this, so the
    // returned pointer holds good only while it stays in the scene.
    indicator->autorelease();
    scene->addChild(indicator, kZOrder, kTag);
    return indicator;
}

void ActivityIndicator::cancelIndicator() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // With no indicator in the scene this does nothing, so a repeated call is allowed.
    if (engine::Node* indicator = scene->getChildByTag(kTag)) indicator->removeFromParentAndCleanup(true);
}

bool ActivityIndicator::initIndicator() {
    initWithColor(engine::Color4B(0, 0, 0, 125));
    setPosition(0, 0);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    picture_ = engine::Sprite::create(kPicture);
    picture_->setAnchorPoint({0.5f, 0.5f});
    picture_->setPosition(win.width / 2, win.height / 2);
    addChild(picture_, kPictureZOrder);
    // One-second turns without easing, repeated end to end, give a steady spin.
    picture_->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, kDegreesPerSecond)));
    return true;
}

// ---- Input ----------------------------------------------------------------------------------

void ActivityIndicator::onEnter() {
    LayerColor::onEnter();
    if (listening_) return;  // the listeners stay with the layer and wake with it
    listening_ = true;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Claiming the touch is what makes swallowing work: an unclaimed touch would pass on to the
    // listeners below.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) removeFromParentAndCleanup(true);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}
