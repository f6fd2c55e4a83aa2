// InfoLayer: the home screen's two reading popups: the help ("help", how to play) and the
// about ("about", the game's name and version). "Button_close" closes either.
//
//   home->addChild(InfoLayer::createHelp(), 333);
#pragma once

#include <string>

#include "meta/MetaPopup.h"

class InfoLayer : public MetaPopup {
public:
    // The game's name and version as the about popup shows them.
    static constexpr const char* kAppName = "Tivra";
    static constexpr const char* kVersionName = "1.0.0";

    // "GUI/SugarBee_Help_%d.json", autoreleased.
    static InfoLayer* createHelp();
    // "GUI/SugarFair_About_%d.json" with "Label_appname" and "Label_vername" filled in;
    // closing plays "sounds/tap.mp3". Autoreleased.
    static InfoLayer* createAbout();

private:
    InfoLayer() = default;
    bool initInfo(bool about);
};
