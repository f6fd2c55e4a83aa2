#include "board/BoardFx.h"

#include <cctype>
#include <set>

#include "common/SoundPlayer.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"

namespace boardfx {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Loads the file that defines `armature` unless it is loaded; false when no file defines it.
bool ensureArmature(const std::string& armature) {
    auto* manager = engine::ArmatureDataManager::getInstance();
    if (armature.empty()) return false;
    if (manager->getArmatureData(armature)) return true;
    static std::set<std::string> missing;  // names no file was found for
    if (missing.count(armature)) return false;
    std::vector<std::string> paths = {"armature/" + armature + "/" + armature + ".ExportJson"};
    // "bug_3" lives in "armature/bug/bug_3/".
    const auto cut = armature.find_last_of('_');
    if (cut != std::string::npos && cut + 1 < armature.size() && std::isdigit(static_cast<unsigned char>(armature[cut + 1])))
        paths.push_back("armature/" + armature.substr(0, cut) + "/" + armature + "/" + armature + ".ExportJson");
    auto* files = engine::FileUtils::getInstance();
    for (const std::string& path : paths)
        if (files->isFileExist(path) && manager->addArmatureFileInfo(path) && manager->getArmatureData(armature)) return true;
    missing.insert(armature);
    return false;
}

bool hasClip(engine::Armature* armature, const std::string& clip) {
    if (armature->isEmpty()) return false;
    for (const std::string& name : armature->getAnimation()->getMovementNames())
        if (name == clip) return true;
    return false;
}

// The clip completes at the next frame: its listed events, then its completion.
void completeSoon(engine::Node* node, const AnimationSpec& spec, std::function<void(const std::string&)> onFrameEvent,
                  std::function<void()> onComplete) {
    auto events = spec.frameEvents;
    const bool removeAfter = spec.removeOnComplete;
    node->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0),
         engine::CallFuncN::create([events, onFrameEvent, onComplete, removeAfter](engine::Node* self) {
             engine::RefPtr<engine::Node> keep(self);
             if (onFrameEvent)
                 for (const std::string& e : events) onFrameEvent(e);
             if (onComplete) onComplete();
             if (removeAfter) self->removeFromParent();
         })}));
}

}  // namespace

engine::Node* createPicture(const std::string& file) {
    if (engine::Node* sprite = engine::Sprite::create(file)) return sprite;
    engine::Node* node = engine::Node::create();
    node->setContentSize({70, 70});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setName(file);
    return node;
}

engine::Node* createAnimation(const std::string& armature) {
    engine::Armature* node = ensureArmature(armature) ? engine::Armature::create(armature) : engine::Armature::create();
    node->setName(armature);
    return node;
}

void playClip(engine::Node* animation, const AnimationSpec& spec, std::function<void(const std::string&)> onFrameEvent,
              std::function<void()> onComplete) {
    auto* armature = dynamic_cast<engine::Armature*>(animation);
    if (!armature) return;
    engine::ArmatureAnimation* anim = armature->getAnimation();
    armature->stopAllActions();  // a pending fallback completion of the clip before
    if (!hasClip(armature, spec.clip)) {
        anim->stop();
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
    if (endsWith(spec.armature, ".plist")) {
        engine::Node* node = showParticles(parent, spec.armature, position, z, tag);
        node->setName(spec.armature + "/" + spec.clip);
        if (onFrameEvent || onComplete) completeSoon(node, {spec.armature, "", spec.frameEvents, false, false},
                                                     std::move(onFrameEvent), std::move(onComplete));
        return node;
    }
    engine::Node* node = createAnimation(spec.armature);
    node->setName(spec.armature + "/" + spec.clip);
    node->setPosition(position);
    parent->addChild(node, z, tag);
    playClip(node, spec, std::move(onFrameEvent), std::move(onComplete));
    return node;
}

engine::Node* showParticles(engine::Node* parent, const std::string& plistFile, engine::Vec2 position, int z, int tag) {
    if (!parent) return nullptr;
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(plistFile);
    particles->setName(plistFile);
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
    parent->addChild(particles, z, tag);
    return particles;
}

void playSound(const std::string& file) { GC_PLAY_EFFECT(file, false); }

}  // namespace boardfx
