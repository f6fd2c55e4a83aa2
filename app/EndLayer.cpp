#include "app/EndLayer.h"

#include <cstdio>

#include "common/MainLayer.h"
#include "session/UITips.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/ArmatureAnimation.h"
#include "engine/ArmatureDataManager.h"
#include "engine/UILayout.h"
#include "player/ConfigManage.h"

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
    ArmatureDataManager::getInstance()->addArmatureFileInfo("armature/UI_five_cat/UI_five_cat.ExportJson");
    char name[48];
    std::snprintf(name, sizeof name, "GUI/SugarBee_End_%d.json", ConfigManage::getLanguageIndex());
    if (!initPopup("end", name, 229)) {
        return false;
    }
    if (layout_ == nullptr) {
        // Without the question there is nothing to confirm: leaving the home screen ends the game.
        scheduleOnce([](float) { MainLayer::endGame(); }, 0.0f, "no layout");
        return true;
    }
    bindRelease("Button_qd", [] { MainLayer::endGame(); });
    bindClose("Button_qx", false);
    bindClose("Button_close", false);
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
