#include "app/InfoLayer.h"

#include <cstdio>

#include "engine/UIText.h"
#include "engine/UITextBMFont.h"
#include "player/ConfigManage.h"

using namespace engine;

namespace {
void setText(ui::Widget* widget, const std::string& text) {
    if (auto* plain = dynamic_cast<ui::Text*>(widget)) {
        plain->setString(text);
    } else if (auto* bm = dynamic_cast<ui::TextBMFont*>(widget)) {
        bm->setString(text);
    }
}
}  // namespace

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
    char name[48];
    std::snprintf(name, sizeof name, about ? "GUI/SugarFair_About_%d.json" : "GUI/SugarBee_Help_%d.json",
                  ConfigManage::getLanguageIndex());
    if (!initPopup(about ? "about" : "help", name, 229)) {
        return false;
    }
    if (layout_ == nullptr) {
        scheduleOnce([this](float) { close(); }, 1.5f, "no layout");
        return true;
    }
    bindClose("Button_close", about);
    if (about) {
        setText(widget("Label_appname"), kAppName);
        setText(widget("Label_vername"), kVersionName);
    }
    return true;
}
