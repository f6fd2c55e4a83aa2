// MetaPopup: what every popup around the map shares: a dark veil that keeps touches from the
// screen below, its layout from "GUI/", the pop-up opening and the closing (a shrink, then the
// popup removes itself 0.37 s later), both the game's shared popup animations of UITips, and a
// callback when it has left the screen.
//
// Each popup has a panel name, its class name without "Layer" in lower case with underscores
// (LoginLayer is "login"); the node carries it as its name, by which the simulator sees it on
// show.
//
// Example (in a popup's init):
//   if (!initPopup("login", layoutName("GUI/SugarFair_Login_%d.json"), 229)) return false;
//   onButton("Button_close", [this] { closePopup(); });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"

namespace engine::ui {
class Button;
class Layout;
class Widget;
}  // namespace engine::ui

class MetaPopup : public engine::Layer {
public:
    static constexpr float kCloseSeconds = 0.37f;
    static constexpr uint8_t kVeilAlpha = 229;

    // ---- Names ----
    const std::string& panelName() const { return getName(); }
    // `pattern` with its "%d" filled with the language index (1 Chinese, 0 otherwise).
    static std::string layoutName(const char* pattern);
    static int language();

    // ---- Closing ----
    // Shrinks the popup and removes it after kCloseSeconds; later calls do nothing.
    void closePopup();
    bool isClosing() const { return closing_; }
    // Called once, when the popup has left the screen (closed, or taken away with its screen).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    // ---- Widgets ----
    engine::ui::Layout* getLayout() const { return layout_; }
    // The widget of that name in the layout, or null (logged once per popup and name).
    engine::ui::Widget* widget(const std::string& name);
    template <typename T>
    T* widget(const std::string& name) {
        return dynamic_cast<T*>(widget(name));
    }

    // Sets the text of a text widget of any kind (TrueType, bitmap font, character atlas).
    static void setText(engine::ui::Widget* widget, const std::string& text);

    void onExit() override;

protected:
    MetaPopup() = default;
    // Builds the veil (alpha 0: none) and the layout `layoutFile`, and pops the layout open
    // when `openAnimation` (UITips::widgetRunOpenAction, with its sound). A layout that cannot be read is logged and replaced by an empty
    // panel that closes at a touch, so the player is never stuck.
    bool initPopup(const std::string& panel, const std::string& layoutFile, uint8_t veilAlpha, bool openAnimation = true);
    // Calls `fn` when the button `name` is clicked, after the tap sound ("sounds/tap.mp3")
    // when `sound`. False when the layout has no such widget.
    bool onButton(const std::string& name, std::function<void()> fn, bool sound = true);
    // Dims a button and switches its touches off, or brings both back.
    static void setButtonOn(engine::ui::Widget* button, bool on);
    // What the popup shows on its veil: the layout's "Image_bg", else the layout.
    engine::Node* panelShown() const;
    // Shows `popup` above this one, as a child of the screen this popup is on (so every popup
    // is a panel of the screen), or of this popup when it is on no screen.
    void openOver(engine::Node* popup, int tag = -1);
    // A token that lives as long as the popup (for callbacks that may come after it is gone).
    std::weak_ptr<void> lifeToken() const { return life_; }

    engine::ui::Layout* layout_ = nullptr;

private:
    bool closing_ = false;
    std::function<void()> onClose_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    std::string missingLogged_;
};
