/*
 * Builds the base of the end-of-level panels. initPanel loads the layout first, then lets
 * _widgetInit find the widgets in it, and writes the level last because the label is unknown until
 * then. Lookups accept missing widgets. While the panel is in the scene, onEnter and onExit switch
 * the owner's pause button off and on.
 */
#include "session/GameOverLayer.h"

#include "engine/UIHelper.h"
#include "engine/UILayout.h"
#include "engine/UITextBMFont.h"
#include "session/GameMain.h"
#include "session/SessionServices.h"
#include "session/UITips.h"

using namespace engine;
using engine::ui::Helper;

bool GameOverLayer::initPanel(GameMain* owner, int lever, const std::string& layoutFile, const char* fallback) {
    if (!Layer::init()) return false;
    game = owner;
    level = lever;
    layoutRoot = UITips::loadLayout(layoutFile, fallback);
    addChild(layoutRoot, 1);
    UITips::widgetRunOpenAction(layoutRoot);
    _widgetInit();
    setLever(lever);  // the layout's label shows the level played
    return true;
}

void GameOverLayer::_widgetInit() {
    panelRoot = Helper::seekWidgetByName(layoutRoot, "Panel_root");
    // A layout without Panel_root is searched from its own root.
    if (!panelRoot) panelRoot = layoutRoot;
    levelLabel = Helper::seekWidgetByName<ui::TextBMFont>(panelRoot, "BitmapLabel_lever");
    onRelease("Button_close", [this] { onClickClose(); });
}

ui::Widget* GameOverLayer::onRelease(const std::string& name, std::function<void()> action) {
    ui::Widget* widget = Helper::seekWidgetByName(panelRoot ? static_cast<Node*>(panelRoot) : layoutRoot, name);
    if (!widget) return nullptr;
    // The action is moved into the listener, so whatever it captures must live as long as the
    // widget.
    widget->addTouchEventListener([action = std::move(action)](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::ENDED) action();
    });
    return widget;
}

void GameOverLayer::setLever(int lever) {
    level = lever;
    if (levelLabel) levelLabel->setString(std::to_string(lever));
}

ui::Widget* GameOverLayer::getCollectBg() const {
    return Helper::seekWidgetByName(panelRoot ? static_cast<Node*>(panelRoot) : layoutRoot, "Image_bg_collects");
}

void GameOverLayer::onEnter() {
    Layer::onEnter();
    if (game) game->setPauseButtonEnabled(false);
    SessionServices::get()->close("banner");
}

void GameOverLayer::onExit() {
    if (game) game->setPauseButtonEnabled(true);
    Layer::onExit();
}
