// ArmatureAnimation: plays the movements of one armature and reports their events.
//
// Timing, on the director's virtual clock: `play` puts the play head on frame 0; each frame of
// the armature's update moves it by dt × frame rate × speed scale. A movement of D frames
// reaches its end at frame D (D / frame rate seconds after the play when the speed scale is 1).
// Events, reported in this order within a frame:
// - START, in the first update after `play`;
// - every frame event once each time the head reaches its frame (frame events at frame 0 in the
//   first update), in frame order, also when one update jumps over several frames;
// - a looping movement: LOOP_COMPLETE each time the head passes the end (frame events of the
//   next pass follow), never COMPLETE;
// - otherwise COMPLETE once at the end; the last frame's pose stays shown.
// A movement with a pose rate (slow idle loops) moves its bones only when the director's clock
// passes one of its ticks (`Director::getClockTick`), so every such loop of one rate changes on
// the same frames; the play head, the events and the first and last poses are as above.
// Callbacks run after the pose and the state are updated for the frame, so a callback sees a
// consistent animation. A callback may call play, stop, or remove (even release) the armature:
// the armature is retained while events are reported, and events of the same frame still
// waiting are dropped once the movement is stopped, replaced or the armature is cleaned up.
// A movement that cannot be found (a missing file, armature or name) reports START and
// COMPLETE in the first update, whatever its loop flag.
//
// Example:
//   auto* anim = armature->getAnimation();
//   anim->setMovementEventCallFunc([](Armature* a, MovementEventType type, const std::string&) {
//       if (type == MovementEventType::COMPLETE) a->removeFromParent();
//   });
//   anim->setFrameEventCallFunc([](Bone*, const std::string& name, int, int) { if (name == "fashe") fire(); });
//   anim->play("tongse_3");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ArmatureData.h"

namespace engine {

class Armature;
class Bone;

// ---- Types ----------------------------------------------------------------------------------

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// ---- The animation --------------------------------------------------------------------------

class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    // `bone` is the event's bone (null when the armature has no bones); `originFrameIndex` the
    // event's frame, `currentFrameIndex` the frame the play head stands on when it is reported.
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& frameEventName, int originFrameIndex,
                                                  int currentFrameIndex)>;

    // Owned by `armature`, which calls update every frame.
    explicit ArmatureAnimation(Armature* armature);
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // ---- Playing ----------------------------------------------------------------------------

    // Starts the movement from frame 0. `durationTo`: frames over which the bones blend from
    // their current pose (-1: the movement's own "duration_to"); `loop`: -1 the movement's own
    // flag, 0 once, above 0 looping. An unknown name is logged once and completes at once.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    // The same by the movement's index in the file; an index out of range completes at once.
    void playWithIndex(int movementIndex, int durationTo = -1, int loop = -1);
    // Ends the movement where it stands, without events; the pose stays.
    void stop();
    // Holds the play head (events wait too) until resume.
    void pause();
    void resume();
    // Play rate: 1 normal, 2 twice as fast, 0 held.
    void setSpeedScale(float scale) { speedScale_ = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return speedScale_; }

    // ---- State ------------------------------------------------------------------------------

    int getMovementCount() const;
    // Movement names in the file's order.
    std::vector<std::string> getMovementNames() const;
    // The movement last asked for ("" before any), also after it completed or stopped.
    const std::string& getCurrentMovementID() const { return movementID_; }
    // True between play and completion or stop, while not paused.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // True once a movement that does not loop has reached its end.
    bool isComplete() const { return complete_; }
    // The play head in frames within the current pass, and its whole frame.
    float getCurrentFrame() const { return static_cast<float>(head_); }
    int getCurrentFrameIndex() const;
    // The current movement's length in frames and seconds (0 when none).
    int getRawDuration() const;
    float getDurationSeconds() const;
    // Null when no movement is playing or it could not be found.
    const MovementData* getCurrentMovementData() const { return movement_; }

    // ---- Events -----------------------------------------------------------------------------

    void setMovementEventCallFunc(MovementEventCallback callback) { movementCallback_ = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { frameCallback_ = std::move(callback); }

    // ---- Driving (called by the armature) ---------------------------------------------------

    // Moves the play head by `dt` seconds, poses the bones and reports the events.
    void update(float dt);

private:
    struct Pending {
        bool frameEvent = false;
        MovementEventType type = MovementEventType::START;
        size_t eventIndex = 0;
        int currentFrame = 0;
    };
    void start(const MovementData* movement, const std::string& movementID, int durationTo, int loop);
    void applyPose();
    void dispatch(const std::vector<Pending>& pending, uint64_t generation);

    Armature* armature_;
    const MovementData* movement_ = nullptr;  // in the armature's record
    std::string movementID_;
    double head_ = 0;         // frames within the current pass
    double playedFrames_ = 0;  // frames since play, for blending
    size_t nextEvent_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    bool loop_ = false;
    int blendFrames_ = 0;
    std::vector<BonePose> blendFrom_;
    float speedScale_ = 1;
    uint64_t generation_ = 0;  // bumped by play and stop: stale events are dropped
    int64_t posedTick_ = -1;   // the clock tick of the last pose shown (movements with a pose rate)
    MovementEventCallback movementCallback_;
    FrameEventCallback frameCallback_;
};

}  // namespace engine
