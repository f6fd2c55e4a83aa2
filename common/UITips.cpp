/*
 * Builds the scale animations popups share and the veil that blocks touches beneath them; nothing
 * is kept between calls, as each one creates new actions or a new veil.
 */
#include "common/UITips.h"

#include "common/SoundPlayer.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Event.h"

using namespace engine;

void UITips::widgetRunOpenAction(Node* node) {
    if (node == nullptr) {
        return;
    }
    const Size win = Director::getInstance()->getWinSize();
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition({win.width / 2, win.height / 2});
    node->setScale(0.5f);
    node->runAction(getOpenAction());
    GC_PLAY_EFFECT("sounds/SFX/tan.mp3", false);
}

FiniteTimeAction* UITips::getOpenAction() {
    return Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.17f, 0.98f), ScaleTo::create(0.16f, 1.0f)});
}

FiniteTimeAction* UITips::getDelayOpenAction() {
    return Sequence::create({DelayTime::create(0.13f), getOpenAction()});
}

FiniteTimeAction* UITips::getCloseAction() {
    // Ends at half size, not zero, so the node still shows until its owner removes it. The two
    // steps add up to 0.37 s and must stay equal to kCloseSeconds.
    return Sequence::create({ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.17f, 0.5f)});
}

Action* UITips::getNormalBtnAction(float s) {
    // Both scalings are multiplied by `s`: a button at 0.8 swings between 0.824 by 0.752 and 0.8
    // by 0.8, instead of jumping to full size.
    return RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 1.03f * s, 0.94f * s), ScaleTo::create(0.3f, s, s)}));
}

LayerColor* UITips::addVeil(Node* parent, uint8_t alpha, int z) {
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, alpha));
    veil->setName("veil");
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, veil);
    // With a null parent the veil comes back unattached, and the caller has to add it.
    if (parent != nullptr) {
        parent->addChild(veil, z);
    }
    return veil;
}
