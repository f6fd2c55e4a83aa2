#include "meta/LockedLayer.h"

#include <cstdio>

#include "player/ConfigManage.h"

LockedLayer* LockedLayer::create() {
    auto* layer = new LockedLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LockedLayer::init() {
    char name[48];
    std::snprintf(name, sizeof name, "GUI/SugarBee_Lock_%d.json", ConfigManage::getLanguageIndex());
    if (!initPopup("locked", name, 229)) {
        return false;
    }
    if (layout_ == nullptr) {
        // Nothing to show: the notice goes away by itself.
        scheduleOnce([this](float) { close(); }, 1.5f, "no layout");
        return true;
    }
    bindClose("Button_ok", true);
    bindClose("Button_close", false);
    return true;
}
