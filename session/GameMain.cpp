#include "session/GameMain.h"

GameMain* GameMain::create(bool showGiftPanel, int level) {
    auto* screen = new GameMain();
    if (!screen->init(showGiftPanel, level)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool GameMain::init(bool gift, int lever) {
    if (!MainLayer::init()) {
        return false;
    }
    level = lever;
    showGiftPanel = gift;
    return true;
}

void GameMain::setLeversMode(int mode) { leversMode = mode == LEVERS_MODE_CHALLENGE ? LEVERS_MODE_CHALLENGE : LEVERS_MODE_NORMAL; }
