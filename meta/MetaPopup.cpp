/*
 * Gives popups their common frame: a dark veil, a touch barrier, a layout read from JSON, and
 * opening and closing animations. A derived class calls initPopup first, since that sets layout_,
 * which the widget lookups and button wiring search. closePopup starts the shrinking and a delayed
 * removal; leaving the scene then runs the stored onClose_ callback.
 */
#include "meta/MetaPopup.h"

#include <cstdio>

#include "common/MainLayer.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "engine/UITextAtlas.h"
#include "engine/UITextBMFont.h"
#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UILayoutReader.h"
#include "player/ConfigManage.h"
#include "session/UITips.h"

namespace {

constexpr int kCloseActionTag = 9001;

}  // namespace

// Language index 1 gives 1 and any other index gives 0, so layout names end in one of two numbers.
int MetaPopup::language() { return ConfigManage::getLanguageIndex() == 1 ? 1 : 0; }

// The pattern must hold exactly one %d: with language 1, "GUI/SugarBee_Lock_%d.json" becomes
// "GUI/SugarBee_Lock_1.json". A result longer than 159 characters is cut off.
std::string MetaPopup::layoutName(const char* pattern) {
    char name[160];
    std::snprintf(name, sizeof name, pattern, language());
    return name;
}

// Returns true even when the layout cannot be read, because an empty one of window size takes its
// place. layout_ is therefore set after this call, and a popup without its artwork can still be
// closed.
bool MetaPopup::initPopup(const std::string& panel, const std::string& layoutFile, uint8_t veilAlpha,
                          bool openAnimation) {
    setName(panel);
    if (veilAlpha > 0) {
        addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, veilAlpha)), -1);
    }
    // The popup takes every touch, so nothing below it can be touched while it is open.
    auto* swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    layout_ = engine::ui::UILayoutReader::widgetFromJsonFile(layoutFile);
    if (layout_ == nullptr) {
        engine::logError("meta", "%s: layout %s cannot be read; the popup closes at a touch", panel.c_str(),
                         layoutFile.c_str());
        layout_ = engine::ui::Layout::create();
        layout_->setContentSize(engine::Director::getInstance()->getWinSize());
        layout_->setTouchEnabled(true);
        layout_->addClickEventListener([this](engine::Ref*) { closePopup(); });
    }
    addChild(layout_, 1);
    if (openAnimation) UITips::widgetRunOpenAction(layout_);  // pops open about the window's centre
    return true;
}

void MetaPopup::onExit() {
    if (onClose_) {
        // The callback is moved out and the member cleared before the call, so it runs once even
        // if it leads back here or sets a new onClose_.
        std::function<void()> call = std::move(onClose_);
        onClose_ = nullptr;
        call();
    }
    engine::Layer::onExit();
}

void MetaPopup::closePopup() {
    // Repeated taps during the shrinking must not queue a second removal.
    if (closing_) return;
    closing_ = true;
    if (layout_ != nullptr) {
        // An opening animation still running would work against the shrinking, so it is stopped
        // first.
        layout_->stopAllActions();
        engine::FiniteTimeAction* shrink = UITips::getCloseAction();
        shrink->setTag(kCloseActionTag);
        layout_->runAction(shrink);
    }
    // The removal runs on the popup itself and not on layout_, so stopping the layout's actions
    // cannot cancel it.
    runAction(engine::Sequence::create({engine::DelayTime::create(kCloseSeconds), engine::RemoveSelf::create()}));
}

engine::ui::Widget* MetaPopup::widget(const std::string& name) {
    engine::ui::Widget* found = engine::ui::Helper::seekWidgetByName(layout_, name);
    // Each missing name is logged once per popup. The bars on both sides keep names apart:
    // "|Image_day_1|" is not found inside "|Image_day_10|".
    if (found == nullptr && missingLogged_.find("|" + name + "|") == std::string::npos) {
        missingLogged_ += "|" + name + "|";
        engine::logWarn("meta", "%s: the layout has no widget %s", getName().c_str(), name.c_str());
    }
    return found;
}

bool MetaPopup::onButton(const std::string& name, std::function<void()> fn, bool sound) {
    engine::ui::Widget* button = widget(name);
    if (button == nullptr) return false;
    button->setTouchEnabled(true);
    button->addClickEventListener([fn = std::move(fn), sound](engine::Ref*) {
        if (sound) GC_PLAY_EFFECT("sounds/tap.mp3", false);
        fn();
    });
    return true;
}

engine::Node* MetaPopup::panelShown() const {
    if (!layout_) return nullptr;
    // Searches directly instead of through widget(), so a layout without Image_bg causes no
    // warning; the whole layout is returned then.
    if (engine::ui::Widget* bg = engine::ui::Helper::seekWidgetByName(layout_, "Image_bg")) return bg;
    return layout_;
}

void MetaPopup::setButtonOn(engine::ui::Widget* button, bool on) {
    if (button == nullptr) return;
    button->setBright(on);
    button->setEnabled(on);
}

// Climbs from this popup to the nearest MainLayer and adds the new popup there, one z above the
// branch holding this one. If that branch is at z 50, the new popup goes to 51, even when this
// popup sits deeper inside it.
void MetaPopup::openOver(engine::Node* popup, int tag) {
    if (popup == nullptr) return;
    // The child of the screen that holds this popup, and the screen.
    engine::Node* top = this;
    engine::Node* screen = getParent();
    while (screen != nullptr && dynamic_cast<MainLayer*>(screen) == nullptr) {
        top = screen;
        screen = screen->getParent();
    }
    // With no MainLayer above, the new popup becomes a child of this one and is removed along with
    // it.
    if (screen == nullptr) {
        addChild(popup, 1000, tag);
        return;
    }
    screen->addChild(popup, top->getLocalZOrder() + 1, tag);
}

// Tries the three text widget types in turn; a null widget or one of another type fails every cast
// and is left alone.
void MetaPopup::setText(engine::ui::Widget* widget, const std::string& text) {
    if (auto* bm = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bm->setString(text);
    } else if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(widget)) {
        atlas->setString(text);
    } else if (auto* tt = dynamic_cast<engine::ui::Text*>(widget)) {
        tt->setString(text);
    }
}
