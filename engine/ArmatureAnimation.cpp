/*
 * Plays one movement at a time on an armature's bones. Both play methods end in start, which
 * resets the play head and poses the first frame; update then advances the head in frames,
 * collects the events passed, poses the bones and calls the callbacks last. A null movement is a
 * valid state that starts and completes on the next update. A generation counter, raised by start
 * and stop, lets dispatch notice that a callback has changed the playback and drop the remaining
 * events.
 */
#include "engine/ArmatureAnimation.h"

#include <cmath>

#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Bone.h"
#include "engine/Director.h"

namespace engine {

namespace {

// Frames closer than this to a keyframe or the end count as reached (float frame lengths).
constexpr double kFrameEpsilon = 1e-4;
// Passes of a looping movement reported in one update; beyond it the head just wraps.
constexpr int kMaxPassesPerUpdate = 1000;

// The pose of a track at frame `head`, relative to the bone's rest pose.
BonePose sampleTrack(const MovementTrack& track, double head) {
    // Needs at least one keyframe, in ascending frame order. A head before the first or past the
    // last keyframe holds that end's pose.
    const std::vector<BoneKeyframe>& frames = track.frames;
    if (head <= frames.front().frame) return frames.front().pose;
    for (size_t k = 0; k + 1 < frames.size(); ++k) {
        const BoneKeyframe& a = frames[k];
        const BoneKeyframe& b = frames[k + 1];
        // Passing over pairs the head has left also skips two keyframes on the same frame, so the
        // division below never has a zero divisor. With keyframes at 0 and 10, head 4 gives t =
        // 0.4 before easing.
        if (head >= b.frame) continue;
        if (a.easing == TweenEasing::Step) return a.pose;
        float t = static_cast<float>((head - a.frame) / (b.frame - a.frame));
        return lerpPose(a.pose, b.pose, applyTweenEasing(a.easing, t));
    }
    return frames.back().pose;
}

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature) : armature_(armature) {}

// ---- Playing --------------------------------------------------------------------------------

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    const auto& data = armature_->getArmatureData();
    int index = data ? data->findMovement(movementName) : -1;
    if (data && index < 0)
        ArmatureDataManager::getInstance()->logMissingOnce(
            "movement:" + data->name + "/" + movementName,
            "armature \"" + data->name + "\" has no movement \"" + movementName + "\"; it completes at once");
    // The pointer leads into the armature's record, which the armature keeps alive through its
    // shared pointer.
    start(index >= 0 ? &data->movements[static_cast<size_t>(index)] : nullptr, movementName, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int movementIndex, int durationTo, int loop) {
    const auto& data = armature_->getArmatureData();
    if (data && movementIndex >= 0 && movementIndex < static_cast<int>(data->movements.size())) {
        const MovementData& movement = data->movements[static_cast<size_t>(movementIndex)];
        start(&movement, movement.name, durationTo, loop);
        return;
    }
    if (data)
        ArmatureDataManager::getInstance()->logMissingOnce(
            "movement:" + data->name + "/#" + std::to_string(movementIndex),
            "armature \"" + data->name + "\" has no movement " + std::to_string(movementIndex) +
                "; it completes at once");
    // A null movement still goes through start, so callers get their start and complete events
    // even for a bad index or an empty armature.
    start(nullptr, std::string(), durationTo, loop);
}

void ArmatureAnimation::start(const MovementData* movement, const std::string& movementID, int durationTo, int loop) {
    // Cancels events of the previous movement that dispatch may still be working through when a
    // callback calls play.
    ++generation_;
    movement_ = movement;
    movementID_ = movementID;
    head_ = 0;
    playedFrames_ = 0;
    nextEvent_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The start event waits for the next update, so a callback set right after play still receives
    // it.
    startPending_ = true;
    // A negative loop takes the record's setting, 0 plays once and a positive value loops. A
    // movement of zero duration never loops, since its head could not move on by wrapping.
    loop_ = movement && movement->duration > 0 && (loop < 0 ? movement->loop : loop > 0);
    blendFrames_ = movement ? (durationTo < 0 ? movement->durationTo : durationTo) : 0;
    blendFrom_.clear();
    // Captured before applyPose overwrites the bones: these are the poses the blend starts from.
    if (blendFrames_ > 0)
        for (Bone* bone : armature_->getBones()) blendFrom_.push_back(bone->getPose());
    applyPose();
}

// Sends no complete event and leaves the head and the bones where they are.
void ArmatureAnimation::stop() {
    ++generation_;
    playing_ = false;
    startPending_ = false;
}

void ArmatureAnimation::pause() { paused_ = true; }

void ArmatureAnimation::resume() { paused_ = false; }

// ---- State ----------------------------------------------------------------------------------

int ArmatureAnimation::getMovementCount() const {
    const auto& data = armature_->getArmatureData();
    return data ? static_cast<int>(data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (const auto& data = armature_->getArmatureData())
        for (const MovementData& m : data->movements) names.push_back(m.name);
    return names;
}

// The tolerance makes a head of 2.99995 report frame 3 instead of 2.
int ArmatureAnimation::getCurrentFrameIndex() const { return static_cast<int>(std::floor(head_ + kFrameEpsilon)); }

int ArmatureAnimation::getRawDuration() const { return movement_ ? movement_->duration : 0; }

float ArmatureAnimation::getDurationSeconds() const { return movement_ ? movement_->getDurationSeconds() : 0.0f; }

// ---- Driving --------------------------------------------------------------------------------

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_) return;
    // A callback may drop the last reference to the armature, which owns this object; the
    // reference keeps both alive until update returns.
    RefPtr<Armature> keep(armature_);
    uint64_t generation = generation_;
    std::vector<Pending> pending;
    if (startPending_) {
        startPending_ = false;
        pending.push_back({false, MovementEventType::START, 0, 0});
    }
    if (!movement_) {
        playing_ = false;
        complete_ = true;
        pending.push_back({false, MovementEventType::COMPLETE, 0, 0});
        dispatch(pending, generation);
        return;
    }

    // The head counts frames, not seconds: dt 0.5 at frame rate 24 and speed scale 1 advances it
    // by 12.
    double step = static_cast<double>(dt) * movement_->frameRate * speedScale_;
    head_ += step;
    // Unlike the head, this count is not wrapped by a loop, so a blend longer than one pass
    // carries on instead of starting over.
    playedFrames_ += step;
    const int duration = movement_->duration;
    const std::vector<FrameEventData>& events = movement_->events;
    // One long step may cover several passes. With duration 20 and a looping head at 50, two
    // passes finish with a loop event each, and the third stops at frame 10.
    for (int passes = 0;; ++passes) {
        int current = std::min(static_cast<int>(std::floor(head_ + kFrameEpsilon)), duration);
        // Relies on events sorted by frame, as it stops at the first one not yet reached. The
        // index moves only forward within a pass, so an event is queued once per pass.
        while (nextEvent_ < events.size() && events[nextEvent_].frame <= head_ + kFrameEpsilon)
            pending.push_back({true, MovementEventType::START, nextEvent_++, current});
        if (head_ + kFrameEpsilon < duration) break;
        if (!loop_) {
            // Drops the overshoot, so the final pose and frame index are those of the end.
            head_ = duration;
            playing_ = false;
            complete_ = true;
            pending.push_back({false, MovementEventType::COMPLETE, 0, duration});
            break;
        }
        pending.push_back({false, MovementEventType::LOOP_COMPLETE, 0, duration});
        // The tolerance can end a pass slightly early: 19.99995 - 20 would leave the head negative
        // without the lower bound.
        head_ = std::max(0.0, head_ - duration);
        nextEvent_ = 0;
        if (passes >= kMaxPassesPerUpdate) {
            head_ = std::fmod(head_, duration);
            break;
        }
    }
    // A movement with a pose rate shows its poses on the clock's ticks only (its play head and
    // events keep their timing); its last pose once it completes.
    if (movement_->poseRate <= 0 || !playing_ ||
        Director::getInstance()->getClockTick(movement_->poseRate) != posedTick_)
        applyPose();
    if (movement_->poseRate > 0 && playing_) Director::getInstance()->noteClockTicks(movement_->poseRate, false);
    // Comes last so that a callback calling play is not undone by the rest of this update.
    dispatch(pending, generation);
}

void ArmatureAnimation::applyPose() {
    const auto& data = armature_->getArmatureData();
    if (!data || !movement_) return;
    // Remembered so that update can skip posing while the clock stays on the same tick.
    if (movement_->poseRate > 0) posedTick_ = Director::getInstance()->getClockTick(movement_->poseRate);
    std::vector<BonePose> poses;
    poses.reserve(data->bones.size());
    // Bones without a track in this movement return to their rest pose rather than keep the
    // previous movement's.
    for (const BoneData& bone : data->bones) poses.push_back(bone.rest);
    for (const MovementTrack& track : movement_->tracks) {
        size_t i = static_cast<size_t>(track.boneIndex);
        poses[i] = composePose(data->bones[i].rest, sampleTrack(track, head_));
    }
    // The captured poses are matched by index, so blending is skipped if their number differs.
    // With 5 blend frames and 2 played, t is 0.4.
    bool blending = blendFrames_ > 0 && playedFrames_ < blendFrames_ && blendFrom_.size() == poses.size();
    float t = blending ? static_cast<float>(playedFrames_ / blendFrames_) : 1.0f;
    for (size_t i = 0; i < poses.size(); ++i) {
        Bone* bone = armature_->getBoneAt(static_cast<int>(i));
        if (!bone) continue;
        if (blending) {
            BonePose mixed = lerpPose(blendFrom_[i], poses[i], t);
            // The display is not mixed; it switches to the new movement's at once.
            mixed.display = poses[i].display;
            bone->setPose(mixed);
        } else {
            bone->setPose(poses[i]);
        }
    }
}

void ArmatureAnimation::dispatch(const std::vector<Pending>& pending, uint64_t generation) {
    for (const Pending& p : pending) {
        // Checked before each event, which also ensures that movement_ below is still the one the
        // event indexes refer to.
        if (generation_ != generation) return;  // stopped, replaced or cleaned up by a callback
        if (p.frameEvent) {
            if (!frameCallback_) continue;
            const FrameEventData& event = movement_->events[p.eventIndex];
            FrameEventCallback callback = frameCallback_;  // the callback may replace itself
            std::string name = event.name;
            callback(armature_->getBoneAt(event.boneIndex), name, event.frame, p.currentFrame);
        } else {
            if (!movementCallback_) continue;
            MovementEventCallback callback = movementCallback_;
            // Copied because a callback that starts another movement reassigns movementID_ while
            // the argument is in use.
            std::string id = movementID_;
            callback(armature_, p.type, id);
        }
    }
}

}  // namespace engine
