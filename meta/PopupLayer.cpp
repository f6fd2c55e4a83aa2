/*
 * Gives popups a shared life: initPopup stacks a touch-blocking veil and a layout, the bind calls
 * hook layout buttons to actions, and close runs the way out once. A subclass calls initPopup
 * first, since widget() and the bind calls find nothing until layout_ is set.
 */
#include "meta/PopupLayer.h"

#include "common/SoundPlayer.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "session/UITips.h"
#include "engine/ActionInstant.h"
#include "engine/UIHelper.h"
#include "engine/UILayoutReader.h"

using namespace engine;

bool PopupLayer::initPopup(const std::string& name, const std::string& layoutFile, uint8_t veilAlpha) {
    if (!Layer::init()) {
        return false;
    }
    setName(name);
    PopupLayer::addVeil(this, veilAlpha);
    layout_ = ui::UILayoutReader::widgetFromJsonFile(layoutFile);
    if (layout_ != nullptr) {
        addChild(layout_, 1);
        UITips::widgetRunOpenAction(layout_);
    }
    return true;
}

ui::Widget* PopupLayer::widget(const std::string& name) const {
    return layout_ != nullptr ? ui::Helper::seekWidgetByName(layout_, name) : nullptr;
}

void PopupLayer::bindClose(const char* name, bool tapSound) {
    bindRelease(name, [this, tapSound] {
        if (tapSound) GC_PLAY_EFFECT("sounds/tap.mp3", false);
        close();
    });
}

// A name the layout lacks is skipped silently. Acting on ENDED alone means a press by itself, or a
// cancelled touch, does nothing.
void PopupLayer::bindRelease(const char* name, std::function<void()> action) {
    if (ui::Widget* button = widget(name)) {
        button->addTouchEventListener([action = std::move(action)](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::ENDED) action();
        });
    }
}

void PopupLayer::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (layout_ != nullptr) {
        layout_->runAction(UITips::getCloseAction());
    }
    // The removal is timed on the popup itself, so it also happens when no layout was loaded.
    runAction(Sequence::create({DelayTime::create(kCloseSeconds), RemoveSelf::create()}));
}

LayerColor* PopupLayer::addVeil(Node* parent, uint8_t alpha, int z) {
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, alpha));
    veil->setName("veil");
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Returning true claims the touch; a listener that declines it would swallow nothing.
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, veil);
    if (parent != nullptr) {
        parent->addChild(veil, z);
    }
    return veil;
}
