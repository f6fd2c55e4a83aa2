// TeachDialog: the speech panel of a lesson step: the panel, the smiling cat, the text picture
// of the step (in the player's language) and, for a step that waits for the player to read,
// a continue button.
#pragma once

#include <string>

#include "engine/Sprite.h"

// ---- The panel ------------------------------------------------------------------------------

class TeachDialog : public engine::Sprite {
public:
    // Tag of the continue button inside the panel.
    static constexpr int kButtonTag = 1991;

    // A panel showing "config/teachTxt_<language>/<text>" (no text picture when `text` is
    // empty), with a continue button when `withBtn`; autoreleased, never null.
    static TeachDialog* create(const std::string& text, bool withBtn);
    using engine::Sprite::init;
    bool init(const std::string& text, bool withBtn);

    // The continue button, null without one.
    engine::Sprite* getButton() const { return button_; }
    // The button's rectangle in window coordinates; empty without a button. Valid once the
    // panel stands where it is shown.
    engine::Rect getButtonWorldRect() const;
    // The text picture's path, empty when there is none.
    const std::string& getTextPicture() const { return textPicture_; }

private:
    engine::Sprite* button_ = nullptr;  // child
    std::string textPicture_;
};
