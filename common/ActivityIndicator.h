// ActivityIndicator: the busy overlay shown while the game waits for a network answer. A dark
// veil over the whole window with a spinning picture in its middle; it takes every touch, so
// nothing below it can be touched while it is shown. The back key or cancelIndicator()
// takes it away.
//
//   ActivityIndicator::create();            // shown at once over the running scene
//   ...                                      // the answer arrives
//   ActivityIndicator::cancelIndicator();
#pragma once

#include "engine/Scene.h"
#include "engine/Sprite.h"

// ---- Types ----------------------------------------------------------------------------------

class ActivityIndicator : public engine::LayerColor {
public:
    // The running scene's child tag of every indicator.
    static constexpr int kTag = 8080;
    // Its z-order in the scene, and the spinning picture's in the indicator.
    static constexpr int kZOrder = 1;
    static constexpr int kPictureZOrder = 2;
    // The spinning picture and its turn per second (degrees, clockwise).
    static constexpr const char* kPicture = "common/Indicator.png";
    static constexpr float kDegreesPerSecond = -360.0f;

    // ---- Showing and hiding ---------------------------------------------------------------

    // Builds an indicator and adds it to the running scene (which owns it) at kZOrder with
    // kTag. Null, with a log line, when no scene is running.
    static ActivityIndicator* create();
    // Removes the running scene's first child with kTag, with its actions; nothing when none.
    static void cancelIndicator();

    // The spinning picture.
    engine::Sprite* getPicture() const { return picture_; }

    // Registers the touch and back-key listeners.
    void onEnter() override;

private:
    ActivityIndicator() = default;
    bool initIndicator();

    engine::Sprite* picture_ = nullptr;  // a child
    bool listening_ = false;
};
