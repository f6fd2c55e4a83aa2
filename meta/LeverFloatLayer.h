// LeverFloatLayer: the fixed layer over the level map: energy with its countdown, gems, the
// way back home, and the buttons to the screens around the map (sign-in, challenge levels,
// novice tasks, wheel, free gems, free energy, activity), each shown only when the player may
// use it. The map keeps it up to date; taps go through MetaScreens.
//
//   auto* overlay = LeverFloatLayer::create(map);
//   map->addChild(overlay, 20);
//   overlay->refreshAll();
#pragma once

#include <array>
#include <string>

#include "engine/Scene.h"

namespace engine::ui {
class Layout;
class Widget;
}  // namespace engine::ui

class LeverFloatLayer : public engine::Layer {
public:
    // The layer of the current language ("GUI/SugarBee_Float_%d.json"); `map` is where its
    // popups open. Autoreleased.
    static LeverFloatLayer* create(engine::Node* map);

    // ---- Refreshing ---------------------------------------------------------------------------
    // Everything below.
    void refreshAll();
    // The energy count; at or above the maximum the button is dimmed (a tap says the energy is
    // full) and count and countdown are hidden.
    void refreshEnergy();
    void refreshCoins();
    // The three countdowns: energy, full-energy day, timed task gift.
    void refreshCountdowns();
    // Which buttons of the screens around the map show, their hints, and their stack.
    void refreshMetaButtons();
    // Rebuilds the stack of side buttons (activity, tasks, wheel, free gems) from y 990 down.
    void restackSideButtons();
    // Hides the free-energy button (free energy was granted).
    void hideFreeEnergy();

    // ---- Texts ---------------------------------------------------------------------------
    // "mm:ss" of a countdown in seconds (29:05), and "hh:mm:ss".
    static std::string minutesText(int seconds);
    static std::string hoursText(int seconds);

    // The widget named `name` in the layer, or null.
    engine::ui::Widget* widget(const std::string& name) const;
    engine::ui::Layout* getLayout() const { return layout_; }

private:
    LeverFloatLayer() = default;
    bool initFloat(engine::Node* map);
    void bind(const char* name, void (LeverFloatLayer::*onTap)());
    void onEnergy();
    void onBack();
    void onLogin();
    void onChallenge();
    void onTasks();
    void onRotary();
    void onFreeGem();
    void onFreeEnergy();
    void onActivity();

    engine::Node* map_ = nullptr;  // the screen this layer sits on (its parent)
    engine::ui::Layout* layout_ = nullptr;
};
