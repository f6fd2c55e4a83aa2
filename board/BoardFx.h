// BoardFx: how the board shows pictures, plays named animations and plays sounds.
//
// One narrow seam between the board's rules and the engine's drawing and audio, so that the
// board never crashes on missing content and runs exactly the same headless:
// - `createPicture(file)` makes the node that shows a picture (a placeholder when the picture
//   cannot be found; the engine logs the name once).
// - `playAnimation(...)` plays a named clip of a skeletal animation on a parent node and calls
//   back on its frame events and its completion. Until skeletal animations are available to the
//   board, and whenever an animation file is missing, the clip completes at once: its listed
//   frame events fire, then its completion, at the next frame.
// - `playSound(file)` plays a sound effect through the game's effect player (its switch and
//   its limiter: one file sounds at most once every 120 ms).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace boardfx {

// ---- Pictures -------------------------------------------------------------------------------

// A new node showing the picture `file`, centred on its position; autoreleased.
engine::Node* createPicture(const std::string& file);

// ---- Animations -----------------------------------------------------------------------------

struct AnimationSpec {
    std::string armature;                  // the animation file's name ("jineng4")
    std::string clip;                      // the clip ("zengjia2")
    std::vector<std::string> frameEvents;  // the frame events the clip carries, in order
    bool loop = false;                     // a looping clip never completes
    bool removeOnComplete = true;          // the node is removed when the clip completes
};

// Adds a node playing the clip to `parent` at `position` with z-order `z` and tag `tag`, and
// returns it (owned by `parent`). `onFrameEvent` hears each frame event by name; `onComplete`
// runs when the clip completes (before the node is removed). Both may be empty.
engine::Node* playAnimation(engine::Node* parent, const AnimationSpec& spec, engine::Vec2 position, int z,
                            std::function<void(const std::string&)> onFrameEvent = {},
                            std::function<void()> onComplete = {}, int tag = engine::kInvalidTag);

// ---- Sounds ---------------------------------------------------------------------------------

// Plays the effect `file` ("sounds/SFX/match3.mp3").
void playSound(const std::string& file);

}  // namespace boardfx
