/*
 * Builds the locked-level notice from its layout on the shared popup base and wires both buttons
 * to closePopup; if init fails, create returns null.
 */
#include "meta/LockedLayer.h"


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
    if (!Layer::init() || !initPopup("locked", layoutName("GUI/SugarBee_Lock_%d.json"), kVeilAlpha)) {
        return false;
    }
    onButton("Button_ok", [this] { closePopup(); }, true);
    onButton("Button_close", [this] { closePopup(); }, false);
    return true;
}
