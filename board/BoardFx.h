// BoardFx: how the board shows pictures, plays named animations and particles, and plays sounds.
//
// One narrow seam between the board and the engine's drawing and audio, so that the board never
// crashes on missing content, and does no drawing work when nothing draws:
// - `isDrawing()`: a renderer is attached to the director (the window, a screenshot). Headless
//   (tests, the simulator, benchmarks) nothing draws, and the board then spends nothing on
//   looks that decide nothing.
// - `createPicture(file)` makes the node that shows a picture (a placeholder when the picture
//   cannot be found; the engine logs the name once). Pictures are made headless too: they cost
//   nothing per frame, and a board made headless can still be drawn later.
// - `createAnimation(armature)` makes a skeletal animation node; the file defining it is loaded
//   on first use ("armature/NAME/NAME.ExportJson", or "armature/GROUP/NAME/NAME.ExportJson" for
//   names such as "bug_3" and "xiaochu_2"). `playClip` plays one of its clips and calls back on
//   the clip's frame events and its completion. When the armature or the clip cannot be found,
//   the clip completes at the next action step: its listed frame events fire, then its
//   completion. Headless an animation node is a bare node: a clip with callbacks is timed by a
//   clip clock that keeps the clip's own frame timing exactly (its events and its end come at
//   the very frames the animation would give them); a clip without callbacks plays nothing.
// - `showParticles(parent, file, ...)` shows a particle effect from a ".plist" file that removes
//   itself when it has finished; `playAnimation` with a ".plist" name does the same. Headless it
//   is a bare node of the same name, gone at the board's next frame.
// - `playSound(file)` plays a sound effect through the game's effect player (its switch and
//   its limiter: one file sounds at most once every 120 ms).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace boardfx {

// ---- Types ----------------------------------------------------------------------------------

struct AnimationSpec {
    std::string armature;                  // the animation file's name ("jineng4"), or a ".plist"
    std::string clip;                      // the clip ("zengjia2")
    std::vector<std::string> frameEvents;  // the frame events the clip carries, in order (used
                                           // when the clip cannot be played)
    bool loop = false;                     // a looping clip never completes
    bool removeOnComplete = true;          // the node is removed when the clip completes
};

// ---- Drawing or not ---------------------------------------------------------------------------

// Whether anything draws: a renderer is attached to the director.
bool isDrawing();

// ---- Pictures -------------------------------------------------------------------------------

// A new node showing the picture `file`, centred on its position; autoreleased.
engine::Node* createPicture(const std::string& file);

// ---- Animations -----------------------------------------------------------------------------

// A new animation node of `armature`, showing its rest pose and playing nothing; autoreleased.
// Headless a bare node named `armature`.
engine::Node* createAnimation(const std::string& armature);

// Plays `spec.clip` on a node made by createAnimation (spec.armature is not read). A clip that
// was playing on it stops without its events. `onFrameEvent` hears each frame event by name;
// `onComplete` runs when the clip completes (before the node is removed when
// spec.removeOnComplete). Both may be empty.
void playClip(engine::Node* animation, const AnimationSpec& spec,
              std::function<void(const std::string&)> onFrameEvent = {}, std::function<void()> onComplete = {});

// Adds a node playing the clip to `parent` at `position` with z-order `z` and tag `tag`, and
// returns it (owned by `parent`). A ".plist" name shows those particles instead (the clip is
// ignored; its completion is when the particles have finished).
engine::Node* playAnimation(engine::Node* parent, const AnimationSpec& spec, engine::Vec2 position, int z,
                            std::function<void(const std::string&)> onFrameEvent = {},
                            std::function<void()> onComplete = {}, int tag = engine::kInvalidTag);

// ---- Particles ------------------------------------------------------------------------------

// Adds the particle effect `plistFile` to `parent` at `position` (z-order `z`, tag `tag`); it
// removes itself when its last particle is gone (at the next frame when the file is missing).
// Returns the node (owned by `parent`).
engine::Node* showParticles(engine::Node* parent, const std::string& plistFile, engine::Vec2 position, int z,
                            int tag = engine::kInvalidTag);

// Removes the headless stand-ins of finished looks (the board calls it once a frame).
void sweepStandIns();

// ---- Moves ----------------------------------------------------------------------------------

// The squash of a landing or arriving candy: to (`sx`, `sy`) over 0.1 s, back to 1 over 0.4 s
// with an elastic ease. Headless the same time passes on the node without the scaling.
void squash(engine::Node* node, float sx, float sy);

// ---- Sounds ---------------------------------------------------------------------------------

// Plays the effect `file` ("sounds/SFX/match3.mp3").
void playSound(const std::string& file);

}  // namespace boardfx
