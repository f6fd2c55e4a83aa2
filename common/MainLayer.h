// MainLayer: the base of the four full-screen screens (home 1, level map 2, game session 3,
// challenge map 4). The most recently built screen is the current one: it receives the
// looper's messages and its one-second tick, which drives the energy regeneration and the
// profile's countdowns once the screen has entered the stage.
//
// Example: a screen change.
//   auto* map = LeversMain::create();
//   engine::Director::getInstance()->replaceScene(MainLayer::createScene(map));
#pragma once

#include <functional>
#include <string>

#include "engine/Scene.h"

class MainLayer : public engine::Layer {
public:
    // ---- Screens ----
    // A new scene holding `layer` as its only child, tagged `tag`.
    static engine::Scene* createScene(engine::Layer* layer, int tag);
    // The same with the screen's own Tag().
    static engine::Scene* createScene(MainLayer* layer);
    // The current screen (the most recently built one still alive); null before the first.
    static MainLayer* getInstance();
    // Saves the profile and the level list (in one write) and ends the engine's main loop.
    static void endGame();

    // The screen's kind: 1 home, 2 level map, 3 game session, 4 challenge map.
    virtual int Tag() = 0;
    // One message from the looper (code, two integers, payload). Codes a screen does not
    // handle are ignored.
    virtual void handleMessage(int what, int param1, int param2, engine::Ref* obj) = 0;
    // The one-second tick, called by the looper every second; does nothing before the screen
    // has entered. Overrides call the base first.
    virtual void mainLoop(float dt);
    // The display refresh, called with 1 at the start of each tick.
    virtual void secondChanged(int seconds) {}

    // ---- Energy getter ----
    // Turns the countdown on when energy is below the maximum and it is off.
    void startEnergyGetter();
    // Turns it off and restarts the countdown at 1800 seconds.
    void stopEnergyGetter();
    bool isEnergyGetterOn() const { return energyGetterOn; }
    bool hasEntered() const { return entered; }

    // ---- Gem orders ----
    // Buys gem order `order` (energy and boosters, minus its price in gems, saved; message 2
    // with the order). The price when bought, 0 when the order is unknown or too dear.
    int orderByIndex(int order);

    // Where the toast texts of the orders come from ("order_ok", "order_not_exit"); the
    // start-up wires the string table. Without one the key itself is shown.
    static void setTextLookup(std::function<std::string(const std::string& key)> lookup);
    // Analytics of the orders: ("use", item 6, price) for energy bought, ("buy", order, price)
    // for every order bought. Without one nothing is sent.
    static void setOrderEventHook(std::function<void(const std::string& kind, int item, int price)> hook);

    // Sets `entered` and starts the energy getter.
    void onEnter() override;

protected:
    MainLayer();
    // Saves the profile and the level list, in one write.
    ~MainLayer() override;

    // The most recently built screen; cleared when that screen is destroyed.
    static MainLayer* m_pInstance;
    bool energyGetterOn = false;  // the regeneration countdown is running
    bool entered = false;         // the screen has been on show at least once
};
