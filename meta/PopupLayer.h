// PopupLayer: the base of the game's popups: a dark veil that keeps touches from the screen
// below, a layout that pops open at the window's centre, and a close that shrinks it away and
// removes the popup 0.37 s later. A popup's node is named as the simulator and the tests know
// it ("lever_play", "locked", "end", ...).
//
//   class HelpLayer : public PopupLayer { ... };
//   bool HelpLayer::init() {
//       if (!initPopup("help", "GUI/SugarBee_Help_0.json", 229)) return false;
//       bindClose("Button_close", false);
//       return true;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace engine::ui {
class Layout;
class Widget;
}  // namespace engine::ui

class PopupLayer : public engine::Layer {
public:
    // Plays the close animation and removes the popup after it; a second call does nothing.
    virtual void close();
    bool isClosing() const { return closing_; }

    // A black veil of `alpha` over the whole window, added to `parent` at z-order `z`; it
    // claims and swallows every touch, so nothing below a popup can be touched.
    static engine::LayerColor* addVeil(engine::Node* parent, uint8_t alpha, int z = 0);
    // Seconds the close animation takes; a popup is removed after it.
    static constexpr float kCloseSeconds = 0.37f;

    // The widget of the layout named `name`, or null (also without a layout).
    engine::ui::Widget* widget(const std::string& name) const;
    engine::ui::Layout* getLayout() const { return layout_; }

protected:
    PopupLayer() = default;
    // Names the popup, puts the veil of `veilAlpha` under it and loads `layoutFile`, opened
    // with the shared animation. False only when the layer itself cannot be made; a layout
    // that cannot be read leaves getLayout() null (logged by the reader).
    bool initPopup(const std::string& name, const std::string& layoutFile, uint8_t veilAlpha);
    // A release on `widget` closes the popup (with "sounds/tap.mp3" when `tapSound`).
    void bindClose(const char* widget, bool tapSound);
    // A release on `widget` calls `action`.
    void bindRelease(const char* widget, std::function<void()> action);

    engine::ui::Layout* layout_ = nullptr;
    bool closing_ = false;
};
