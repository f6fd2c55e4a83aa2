// ArmatureData: the plain records of a skeletal animation file (".ExportJson") and its reader.
//
// A file holds one or more armatures. An armature is a tree of bones (each with a rest pose and
// a list of display pictures) and a list of movements. A movement lasts a whole number of frames
// at the file's frame rate, loops or not, moves bones through keyframes and names frame events
// at given frames. The format is described in docs/animation-format.md.
//
// Keyframe values are relative to the bone's rest pose: positions and rotations add, scales
// multiply; opacity, colour and the display index are absolute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

inline constexpr float kDefaultArmatureFrameRate = 60.0f;

// How a keyframe moves on to the next one.
enum class TweenEasing { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, BackOut, Step };

// A bone's transform and look, in its parent bone's space (y up, rotation in degrees clockwise).
struct BonePose {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    uint8_t opacity = 255;
    Color3B color;
    // Index into the bone's displays; -1 shows nothing.
    int display = 0;
};

struct BoneKeyframe {
    int frame = 0;
    BonePose pose;  // relative to the rest pose, see the header comment
    TweenEasing easing = TweenEasing::Linear;
};

struct BoneData {
    std::string name;
    std::string parent;  // "" for a bone at the armature's root
    int parentIndex = -1;
    int z = 0;  // order among the bones of the same parent
    BonePose rest;
    std::vector<std::string> displays;  // picture names (see ArmatureData::displayPath)
};

// The keyframes of one bone in one movement, sorted by frame.
struct MovementTrack {
    std::string bone;
    int boneIndex = -1;
    std::vector<BoneKeyframe> frames;
};

struct FrameEventData {
    int frame = 0;
    std::string name;
    std::string bone;    // the bone reported with the event; "" means the first bone
    int boneIndex = -1;  // -1 when the armature has no bones
};

struct MovementData {
    std::string name;
    int duration = 0;  // frames
    bool loop = false;
    int durationTo = 0;  // frames of blending from the previous pose when played with -1
    float frameRate = kDefaultArmatureFrameRate;
    // Poses shown per second on the director's clock; 0 poses the bones on every update.
    float poseRate = 0;
    std::vector<MovementTrack> tracks;
    std::vector<FrameEventData> events;  // sorted by frame, file order within a frame

    float getDurationSeconds() const { return frameRate > 0 ? duration / frameRate : 0.0f; }
};

struct ArmatureData {
    std::string name;
    std::string sourceFile;   // the name the file was loaded by
    std::string imageFolder;  // the file's folder, ending in '/', or ""
    float frameRate = kDefaultArmatureFrameRate;
    Size size;  // the armature's content size (0 by 0 when the file gives none)
    std::vector<BoneData> bones;  // parents before children
    std::vector<MovementData> movements;

    // Index of the bone or movement with the name; -1 when none.
    int findBone(const std::string& boneName) const;
    int findMovement(const std::string& movementName) const;
    // The picture file of a display name: a name without '/' lies in the animation file's
    // folder ("glow.png"), a name with one is a path from the content root ("flash/spark.png").
    std::string displayPath(const std::string& displayName) const;
};

// ---- Reading --------------------------------------------------------------------------------

// Parses the text of an animation file. `sourceName` names the file in messages and gives the
// armatures their source and picture folder. False with `error` set when the file is malformed;
// `out` is then left empty.
bool parseArmatureFile(const std::string& text, const std::string& sourceName, std::vector<ArmatureData>& out,
                       std::string& error);

// The eased fraction for `t` in [0, 1].
float applyTweenEasing(TweenEasing easing, float t);
// The easing named in a file ("linear", "sine_in", ... , "step"); false when unknown.
bool tweenEasingFromName(const std::string& name, TweenEasing& out);

// The pose of `rest` moved by a keyframe pose (see the header comment).
BonePose composePose(const BonePose& rest, const BonePose& delta);
// The pose between `a` and `b` at fraction t; the display is `a`'s.
BonePose lerpPose(const BonePose& a, const BonePose& b, float t);

}  // namespace engine
