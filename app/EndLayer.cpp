/*
 * Builds the exit question in a single init pass: it loads the cat's armature data, opens the
 * popup base with its layout, wires the buttons by name and adds the cat a moment later. The
 * confirm button leads to MainLayer::endGame and the other two to closePopup.
 */
#include "app/EndLayer.h"

#include "common/MainLayer.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UILayout.h"
#include "session/UITips.h"

using namespace engine;

EndLayer* EndLayer::create() {
    auto* layer = new EndLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool EndLayer::init() {
    // Registered before the timer below, where Armature::create asks for "UI_five_cat" by name.
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_five_cat/UI_five_cat.ExportJson");
    if (!Layer::init() || !initPopup("end", layoutName("GUI/SugarBee_End_%d.json"), kVeilAlpha)) {
        return false;
    }
    if (!onButton("Button_qd", [] { MainLayer::endGame(); }, false)) {
        // Without the question there is nothing to confirm: leaving the home screen ends the game.
        scheduleOnce([](float) { MainLayer::endGame(); }, 0.0f, "no layout");
        // True although nothing can be shown: false would make create() delete the layer, and the
        // exit scheduled on it with it.
        return true;
    }
    onButton("Button_qx", [this] { closePopup(); }, false);
    onButton("Button_close", [this] { closePopup(); }, false);
    scheduleOnce(
        [this](float) {
            Armature* cat = Armature::create("UI_five_cat");
            cat->setPosition({140, 546});
            cat->setScale(0.5f);
            cat->getAnimation()->play("UI_five_cat", -1, 1);
            layout_->addChild(cat, 22, "cat");
            cat->runAction(UITips::getOpenAction());
        },
        0.13f, "cat");
    return true;
}
