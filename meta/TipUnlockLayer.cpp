/*
 * Builds a veil, a layout with a rotating circle and two particle effects, then adds an icon and a
 * description picture when setUnlockInfo is called. The timer started on entering and a lifted
 * finger both end in close(), which takes effect once. Widgets the layout lacks leave null
 * pointers, and the code that places the icon and description checks for them.
 */
#include "meta/TipUnlockLayer.h"

#include <cstdio>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"
#include "engine/UIHelper.h"
#include "engine/UILayoutReader.h"
#include "player/ConfigManage.h"

using namespace engine;

namespace {
constexpr const char* kLayout = "GUI/SugarFair_RotaryReward.json";
constexpr const char* kGenericLabel = "GUI/rotary/rotary_reward_label_00.png";
}  // namespace

TipUnlockLayer* TipUnlockLayer::create() {
    auto* layer = new TipUnlockLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TipUnlockLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    setName("tip_unlock");
    // Its own listener below takes every touch (and closes it), so the veil is only a colour.
    addChild(LayerColor::create(Color4B(0, 0, 0, 178)), 0, "veil");
    const Size win = Director::getInstance()->getWinSize();
    layout_ = ui::UILayoutReader::widgetFromJsonFile(kLayout);
    if (layout_ != nullptr) {
        addChild(layout_, 1);
        circle_ = ui::Helper::seekWidgetByName(layout_, "Image_Circle");
        rewardBg_ = ui::Helper::seekWidgetByName(layout_, "Image_RewardBg");
    }
    // Both effects sit 50 points above the screen's centre, where the icon also goes when there is
    // no circle.
    for (const char* stars : {"armature/get_star/jianglixingxing/get_star.plist",
                              "armature/get_star/jianglixingxing/get_star2.plist"}) {
        ParticleSystemQuad* particles = ParticleSystemQuad::create(stars);
        particles->setPosition({win.width / 2, win.height / 2 + 50});
        addChild(particles, 2);
    }
    if (circle_ != nullptr) {
        // One full turn every 3 seconds, for as long as the popup lives.
        circle_->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
    }
    // A finger lifted anywhere closes it; it keeps every touch from the map below.
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    touch->onTouchEnded = [this](Touch*, Event*) { close(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    Director::getInstance()->getKeyboardFocus()->addTapAnywhere(this, "tap_close", rewardBg_ ? static_cast<Node*>(rewardBg_) : layout_);
    return true;
}

// The timer starts here and not in init(), so a setAutoClose() made between create() and
// addChild() still counts. Zero or a negative value starts no timer.
void TipUnlockLayer::onEnter() {
    Layer::onEnter();
    if (autoClose_ > 0) {
        scheduleOnce([this](float) { close(); }, autoClose_, "auto close");
    }
}

// The flag is set before the callback runs, so a touch, the timer or the callback itself calling
// close() again does nothing.
void TipUnlockLayer::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    unschedule("auto close");
    retain();  // the callback may open the next popup on the same parent
    if (onClose_) {
        // Moved to a local so that whatever the callback captured is freed once it has run, rather
        // than with the popup.
        auto callback = std::move(onClose_);
        callback();
    }
    // Removed after the callback, which therefore still finds the popup and its icon on the
    // parent. The release comes last because it may delete this object.
    removeFromParent();
    release();
}

// Replaces an icon shown earlier. The icon overshoots, dips and settles: with scale 1.8 and
// popFactor 1.1 it goes to 1.98, then 1.764, then 1.8, in 0.53 seconds altogether.
void TipUnlockLayer::showIcon(const std::string& path, float scale, float popFactor) {
    if (icon_ != nullptr) {
        icon_->removeFromParent();
    }
    icon_ = Sprite::create(path);
    const Size win = Director::getInstance()->getWinSize();
    Vec2 at{win.width / 2, win.height / 2 + 50};
    if (circle_ != nullptr && circle_->getParent() != nullptr) {
        // The circle lives inside the layout and the icon directly on this layer, so the position
        // is converted to world space. That matches this layer's own space as long as the layer is
        // not moved or scaled.
        at = circle_->getParent()->convertToWorldSpace(circle_->getPosition());
    }
    icon_->setPosition(at);
    icon_->setScale(scale);
    addChild(icon_, 3, "icon");
    icon_->runAction(Sequence::create({ScaleTo::create(0.2f, scale * popFactor), ScaleTo::create(0.17f, scale * 0.98f),
                                       ScaleTo::create(0.16f, scale)}));
}

// The picture at path is used for Chinese only; other languages get the generic label, placed 23
// points further right. Without the reward background there is nothing to hang it on, and the call
// does nothing.
void TipUnlockLayer::showDescription(const std::string& path, bool chinese) {
    if (rewardBg_ == nullptr) {
        return;
    }
    if (description_ != nullptr) {
        description_->removeFromParent();
    }
    description_ = Sprite::create(chinese ? path : kGenericLabel);
    description_->setPosition({chinese ? 220.0f : 243.0f, 80.0f});
    rewardBg_->addChild(description_, 1, "description");
}

void TipUnlockLayer::setUnlockInfo(const _UnlockInfo& info) {
    ConfigManage* config = ConfigManage::getInstance();
    showIcon(config->getUnlockResIcon(info.type), 1.8f, 1.1f);
    // Language index 1 is the one treated as Chinese.
    showDescription(config->getUnlockResDes(info.type), ConfigManage::getLanguageIndex() == 1);
}
