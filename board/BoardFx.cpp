#include "board/BoardFx.h"

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "common/SoundPlayer.h"

#if __has_include("engine/Sprite.h")
#include "engine/Sprite.h"
#define TIVRA_BOARD_HAS_SPRITE 1
#endif

namespace boardfx {

engine::Node* createPicture(const std::string& file) {
#ifdef TIVRA_BOARD_HAS_SPRITE
    if (engine::Node* sprite = engine::Sprite::create(file)) return sprite;
#endif
    engine::Node* node = engine::Node::create();
    node->setContentSize({70, 70});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setName(file);
    return node;
}

engine::Node* playAnimation(engine::Node* parent, const AnimationSpec& spec, engine::Vec2 position, int z,
                            std::function<void(const std::string&)> onFrameEvent,
                            std::function<void()> onComplete, int tag) {
    if (!parent) return nullptr;
    engine::Node* node = engine::Node::create();
    node->setName(spec.armature + "/" + spec.clip);
    node->setPosition(position);
    parent->addChild(node, z, tag);
    if (spec.loop) return node;
    // No skeletal animation to play: the clip completes at the next frame.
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
    return node;
}

void playSound(const std::string& file) { GC_PLAY_EFFECT(file, false); }

}  // namespace boardfx
