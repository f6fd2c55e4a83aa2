/*
 * Puts pictures, armature clips, particles and sounds on the board, and keeps their callbacks
 * coming when there is no renderer. playAnimation makes the node and hands it to playClip, which
 * plays a real armature when drawing and otherwise times the clip with a ClipClock child; a clip
 * that can't be found completes at the next action step instead, unless it should loop. Headless
 * looks whose end nobody waits for become bare nodes in a shared list, and sweepStandIns has to be
 * called in later frames to take them away.
 */
#include "board/BoardFx.h"

#include <cctype>
#include <cmath>
#include <set>

#include "common/ComfortSettings.h"
#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"

namespace boardfx {

namespace {

// playClip finds the clock of the clip before by this tag and removes it, so two clocks never
// report on one node.
constexpr int kClockTag = 0x636c6b;
// As the animation's own play head: frames this close to an event or the end count as reached.
constexpr double kFrameEpsilon = 1e-4;

// The size test must come first: for a shorter `s` the unsigned subtraction would wrap and compare
// would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Loads the file that defines `armature` unless it is loaded; false when no file defines it.
bool ensureArmature(const std::string& armature) {
    auto* manager = engine::ArmatureDataManager::getInstance();
    if (armature.empty()) return false;
    if (manager->getArmatureData(armature)) return true;
    // Kept for the life of the process, so a missing armature costs the file search once and not
    // at every effect.
    static std::set<std::string> missing;  // names no file was found for
    if (missing.count(armature)) return false;
    std::vector<std::string> paths = {"armature/" + armature + "/" + armature + ".ExportJson"};
    // "bug_3" lives in "armature/bug/bug_3/".
    const auto cut = armature.find_last_of('_');
    // Adds a second path only when a digit follows the last underscore: "bug_3" gets one,
    // "bug_red" does not. The cast is needed because isdigit is undefined for negative char
    // values.
    if (cut != std::string::npos && cut + 1 < armature.size() && std::isdigit(static_cast<unsigned char>(armature[cut + 1])))
        paths.push_back("armature/" + armature.substr(0, cut) + "/" + armature + "/" + armature + ".ExportJson");
    auto* files = engine::FileUtils::getInstance();
    // A file can load without defining this armature, hence the second look in the manager.
    for (const std::string& path : paths)
        if (files->isFileExist(path) && manager->addArmatureFileInfo(path) && manager->getArmatureData(armature)) return true;
    missing.insert(armature);
    return false;
}

// The movement `clip` of `armature`, null when there is none.
const engine::MovementData* findMovement(const std::string& armature, const std::string& clip) {
    if (!ensureArmature(armature)) return nullptr;
    auto data = engine::ArmatureDataManager::getInstance()->getArmatureData(armature);
    const int index = data ? data->findMovement(clip) : -1;
    // Points into the armature's own data, so it is good only as long as that data stays loaded
    // and its movement list unchanged.
    return index >= 0 ? &data->movements[static_cast<size_t>(index)] : nullptr;
}

bool hasClip(engine::Armature* armature, const std::string& clip) {
    if (armature->isEmpty()) return false;
    for (const std::string& name : armature->getAnimation()->getMovementNames())
        if (name == clip) return true;
    return false;
}

// The clip completes at the next action step: its listed events, then its completion.
void completeSoon(engine::Node* node, const AnimationSpec& spec, std::function<void(const std::string&)> onFrameEvent,
                  std::function<void()> onComplete) {
    // Copied, as the spec may be a temporary that is gone when the action runs; playAnimation
    // passes such a one for particles.
    auto events = spec.frameEvents;
    const bool removeAfter = spec.removeOnComplete;
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0),
         engine::CallFuncN::create([events, onFrameEvent, onComplete, removeAfter](engine::Node* self) {
             // A callback may remove the node from its parent; without this reference it could be
             // destroyed before the lines below use it.
             engine::RefPtr<engine::Node> keep(self);
             if (onFrameEvent)
                 for (const std::string& e : events) onFrameEvent(e);
             if (onComplete) onComplete();
             if (removeAfter) self->removeFromParent();
         })}));
}

// Times a clip headless: the play head of the clip's animation, without its bones. It moves by
// dt x frame rate each update and reports the frame events and the end at the frames the
// animation itself reports them. A child of the node the clip plays on.
class ClipClock : public engine::Node {
public:
    static ClipClock* create(const engine::MovementData* movement, const AnimationSpec& spec,
                             std::function<void(const std::string&)> onFrameEvent, std::function<void()> onComplete) {
        auto* clock = new ClipClock();
        clock->init();
        clock->movement_ = movement;
        // Loops only when the spec and the clip both say so. A length of 0 must not loop, as
        // wrapping would then never bring the head below the end.
        clock->loop_ = spec.loop && movement->duration > 0 && movement->loop;
        clock->removeAfter_ = spec.removeOnComplete;
        clock->onFrameEvent_ = std::move(onFrameEvent);
        clock->onComplete_ = std::move(onComplete);
        clock->autorelease();
        return clock;
    }
    void onEnter() override {
        engine::Node::onEnter();
        scheduleUpdate();
    }
    // Works in two steps: first the head moves and the events it passed are collected, then the
    // callbacks run, so that they meet a clock whose state is already settled. At 24 frames a
    // second and a dt of 1/60 the head moves 0.4 frames, and an event at frame 2 is reported in
    // the fifth update.
    void update(float dt) override {
        if (!playing_) return;
        // A callback may remove this clock from its node; the reference keeps it alive to the end
        // of the update.
        engine::RefPtr<ClipClock> keep(this);
        const double step = static_cast<double>(dt) * movement_->frameRate * speedScale_;
        head_ += step;
        const int duration = movement_->duration;
        const auto& events = movement_->events;
        std::vector<const std::string*> pending;
        bool complete = false;
        // One pass for each time the end is crossed. With a duration of 10 and the head going from
        // 9.8 to 10.2, the first pass takes the events up to frame 10, the head wraps to 0.2, and
        // the second pass takes an event at frame 0.
        for (int passes = 0;; ++passes) {
            // Stops at the first event not yet due, so it relies on the events being in ascending
            // order of frame.
            while (nextEvent_ < events.size() && events[nextEvent_].frame <= head_ + kFrameEpsilon)
                pending.push_back(&events[nextEvent_++].name);
            if (head_ + kFrameEpsilon < duration) break;
            if (!loop_) {
                head_ = duration;
                playing_ = false;
                complete = true;
                break;
            }
            // The end counts as reached slightly early, so the difference can fall just below
            // zero: 9.99995 - 10 becomes 0.
            head_ = std::max(0.0, head_ - duration);
            nextEvent_ = 0;
            // Bounds the work when a huge dt meets a very short clip: the events of the remaining
            // rounds are dropped and only the place within the clip is kept.
            if (passes >= 1000) {
                head_ = std::fmod(head_, duration);
                break;
            }
        }
        for (const std::string* name : pending) {
            if (!getParent()) return;  // stopped or replaced by a callback
            if (onFrameEvent_) onFrameEvent_(*name);
        }
        if (!complete || !getParent()) return;
        // Taken before the callback, which may detach the clock or drop the node; the removals
        // below still need the node alive.
        engine::RefPtr<engine::Node> owner(getParent());
        auto onComplete = onComplete_;
        if (onComplete) onComplete();
        removeFromParent();
        // Happens even when the callback has started another clip on the node, so a node meant to
        // play on needs removeOnComplete off.
        if (removeAfter_) owner->removeFromParent();
    }

private:
    const engine::MovementData* movement_ = nullptr;
    // Counted in frames of the clip, not in seconds.
    double head_ = 0;
    // The first event not yet reported in the current round; back to 0 at each wrap.
    size_t nextEvent_ = 0;
    bool playing_ = true;
    bool loop_ = false;
    bool removeAfter_ = true;
    float speedScale_ = 1;
    std::function<void(const std::string&)> onFrameEvent_;
    std::function<void()> onComplete_;
};

// Headless stand-ins of looks that end, with the frame they were made in.
struct StandIn {
    // Holds a reference, so the sweep can still ask for the parent of a node that others have
    // removed meanwhile.
    engine::RefPtr<engine::Node> node;
    uint64_t frame = 0;
};
std::vector<StandIn>& standIns() {
    static std::vector<StandIn> list;
    return list;
}

// A bare node in the place of a look nothing draws.
engine::Node* standIn(engine::Node* parent, const std::string& name, engine::Vec2 position, int z, int tag, bool ends) {
    // `ends` enters the node in the list for the sweep; without it the node stays until someone
    // else removes it.
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setPosition(position);
    parent->addChild(node, z, tag);
    if (ends) standIns().push_back({engine::RefPtr<engine::Node>(node), engine::Director::getInstance()->getTotalFrames()});
    return node;
}

}  // namespace

// Asked anew at each call, so the answer follows the Director's present renderer.
bool isDrawing() { return engine::Director::getInstance()->getRenderer() != nullptr; }

engine::Node* createPicture(const std::string& file) {
    if (engine::Node* sprite = engine::Sprite::create(file)) return sprite;
    // Without a sprite the caller still gets a node with a size and a centred anchor, which can be
    // placed and scaled like a picture.
    engine::Node* node = engine::Node::create();
    node->setContentSize({70, 70});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setName(file);
    return node;
}

// The result is not null even for an unknown armature: when drawing it is an empty Armature, which
// playClip treats as lacking the clip. The name matters, because headless playClip looks the clip
// up by it.
engine::Node* createAnimation(const std::string& armature) {
    engine::Node* node = nullptr;
    if (isDrawing()) node = ensureArmature(armature) ? engine::Armature::create(armature) : engine::Armature::create();
    else node = engine::Node::create();
    node->setName(armature);
    return node;
}

// Replaces whatever clip the node was playing; the callbacks of the earlier clip no longer come.
// They are not called from within this function, so the caller has its node in hand before the
// first one arrives.
void playClip(engine::Node* animation, const AnimationSpec& spec, std::function<void(const std::string&)> onFrameEvent,
              std::function<void()> onComplete) {
    if (!animation) return;
    auto* armature = dynamic_cast<engine::Armature*>(animation);
    if (!armature) {
        // Headless: a clock when the clip's timing decides something, nothing otherwise.
        animation->stopAllActions();
        animation->removeChildByTag(kClockTag);
        if (!onFrameEvent && !onComplete) return;
        const engine::MovementData* movement = findMovement(animation->getName(), spec.clip);
        if (!movement) {
            // A missing clip that should loop reports nothing, since a loop has no end to report.
            if (!spec.loop) completeSoon(animation, spec, std::move(onFrameEvent), std::move(onComplete));
            return;
        }
        animation->addChild(ClipClock::create(movement, spec, std::move(onFrameEvent), std::move(onComplete)), 0, kClockTag);
        return;
    }
    engine::ArmatureAnimation* anim = armature->getAnimation();
    armature->stopAllActions();  // a pending fallback completion of the clip before
    if (!hasClip(armature, spec.clip)) {
        anim->stop();
        // Cleared, or the handlers of the clip before would remain on the animation.
        anim->setFrameEventCallFunc({});
        anim->setMovementEventCallFunc({});
        if (!spec.loop) completeSoon(armature, spec, std::move(onFrameEvent), std::move(onComplete));
        return;
    }
    const bool removeAfter = spec.removeOnComplete;
    anim->setFrameEventCallFunc([onFrameEvent](engine::Bone*, const std::string& name, int, int) {
        if (onFrameEvent) onFrameEvent(name);
    });
    anim->setMovementEventCallFunc(
        [onComplete, removeAfter](engine::Armature* self, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            // onComplete may drop the last other reference to the armature, which is still needed
            // for the removal after it.
            engine::RefPtr<engine::Armature> keep(self);
            if (onComplete) onComplete();
            if (removeAfter) self->removeFromParent();
        });
    anim->play(spec.clip, -1, spec.loop ? -1 : 0);
}

engine::Node* playAnimation(engine::Node* parent, const AnimationSpec& spec, engine::Vec2 position, int z,
                            std::function<void(const std::string&)> onFrameEvent,
                            std::function<void()> onComplete, int tag) {
    if (!parent) return nullptr;
    // Decides how much is made when headless: without callbacks nothing depends on the clip's
    // timing, so no clock is needed.
    const bool callbacks = onFrameEvent || onComplete;
    if (endsWith(spec.armature, ".plist")) {
        engine::Node* node = nullptr;
        if (isDrawing()) node = showParticles(parent, spec.armature, position, z, tag);
        else node = standIn(parent, spec.armature, position, z, tag, !callbacks);
        node->setName(spec.armature + "/" + spec.clip);
        // The last flag removes the node only when headless; drawn particles remove themselves
        // once they finish, later than this completion.
        if (callbacks)
            completeSoon(node, {spec.armature, "", spec.frameEvents, false, !isDrawing()}, std::move(onFrameEvent),
                         std::move(onComplete));
        return node;
    }
    if (!isDrawing() && !callbacks) {
        // A look that ends and decides nothing is not made at all; one that stays (a stone's
        // crack, an effect's loop) is a bare node of its name.
        if (!spec.loop && spec.removeOnComplete) return nullptr;
        return standIn(parent, spec.armature + "/" + spec.clip, position, z, tag, false);
    }
    engine::Node* node = createAnimation(spec.armature);
    node->setName(spec.armature + "/" + spec.clip);
    node->setPosition(position);
    parent->addChild(node, z, tag);
    if (!isDrawing()) {
        // The clock looks the clip up by the armature's name.
        node->setName(spec.armature);
        // Under the combined name findMovement would find no armature, and the clip would complete
        // at once instead of after its real length.
        playClip(node, spec, std::move(onFrameEvent), std::move(onComplete));
        node->setName(spec.armature + "/" + spec.clip);
        return node;
    }
    playClip(node, spec, std::move(onFrameEvent), std::move(onComplete));
    return node;
}

engine::Node* showParticles(engine::Node* parent, const std::string& plistFile, engine::Vec2 position, int z, int tag) {
    if (!parent) return nullptr;
    if (!isDrawing()) return standIn(parent, plistFile, position, z, tag, true);
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(plistFile);
    particles->setName(plistFile);
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles, z, tag);
    return particles;
}

void sweepStandIns() {
    auto& list = standIns();
    if (list.empty()) return;
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    // Compacts the list in place: entries to keep move to the front, and the resize at the end
    // releases the rest.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        StandIn& s = list[i];
        if (s.frame >= frame && s.node->getParent()) {
            list[kept++] = std::move(s);
            continue;
        }
        if (s.node->getParent()) s.node->removeFromParent();
    }
    list.resize(kept);
}

// Either way the node runs one action of 0.5 seconds, so waiting for it takes equally long with
// and without drawing. The drawn form ends at scale 1, the other leaves the scale alone.
void squash(engine::Node* node, float sx, float sy) {
    engine::FiniteTimeAction* squash = nullptr;
    // With reduced motion the piece lands without its bounce, at the same moment.
    if (isDrawing() && !ComfortSettings::get().reducedMotion())
        squash = engine::Sequence::create({engine::ScaleTo::create(0.1f, sx, sy),
                                           engine::EaseElasticOut::create(engine::ScaleTo::create(0.4f, 1.0f, 1.0f))});
    else
        squash = engine::DelayTime::create(0.1f + 0.4f);  // the same end as the two steps'
    node->runAction(squash);
}

void playSound(const std::string& file) { GC_PLAY_EFFECT(file, false); }

}  // namespace boardfx
