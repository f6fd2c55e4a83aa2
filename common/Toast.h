// Toast: a short text bubble that rises from the bottom edge to the centre of the window,
// stays for its display time, fades out and removes itself.
//
// Example: common::Toast::makeText(scene, "Bought!", 1)->show();
#pragma once

#include <string>

#include "engine/Node.h"

namespace common {

class Toast : public engine::Node {
public:
    static constexpr float kRiseSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.5f;

    // A hidden toast added to `scene` at z-order 1000, at the bottom centre of the window.
    // Duration kind 1 stays 2.5 s, any other kind 1.5 s. Owned by the scene; null without one.
    static Toast* makeText(engine::Node* scene, const std::string& text, int durationKind);

    // Shows it and runs its rise, stay, fade and removal.
    void show();

    const std::string& getText() const { return text_; }
    float getDisplayTime() const { return displayTime_; }

private:
    Toast() = default;
    bool initWithText(const std::string& text, int durationKind);

    std::string text_;
    float displayTime_ = 1.5f;
};

}  // namespace common
