/*
 * Builds the two popups from one class: the flag each factory passes to initInfo picks the popup's
 * name, its layout and whether the two labels are filled. When init fails, the factory deletes the
 * layer and returns nullptr.
 */
#include "app/InfoLayer.h"


InfoLayer* InfoLayer::createHelp() {
    auto* layer = new InfoLayer();
    if (!layer->initInfo(false)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

InfoLayer* InfoLayer::createAbout() {
    auto* layer = new InfoLayer();
    if (!layer->initInfo(true)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool InfoLayer::initInfo(bool about) {
    if (!Layer::init() || !initPopup(about ? "about" : "help",
                                     layoutName(about ? "GUI/SugarFair_About_%d.json" : "GUI/SugarBee_Help_%d.json"),
                                     kVeilAlpha)) {
        return false;
    }
    // Both popups close the same way; only the last argument differs.
    onButton("Button_close", [this] { closePopup(); }, about);
    if (about) {
        setText(widget("Label_appname"), kAppName);
        setText(widget("Label_vername"), kVersionName);
    }
    return true;
}
