// ParticleSystemQuad: the particle system the game creates, each particle drawn as a textured
// square. All behaviour is ParticleSystem's (ParticleSystem.h).
//
// Example:
//   auto* chips = ParticleSystemQuad::create("armature/danke/danke/danke_suipian/danke_suipian.plist");
//   chips->setAutoRemoveOnFinish(true);
//   chips->setPosition(stone->getPosition());
//   board->addChild(chips, 3);
#pragma once

#include <memory>
#include <string>

#include "engine/ParticleSystem.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
public:
    // A system from a ".plist" file, autoreleased and active. A missing or malformed file is
    // logged once and gives an empty system that has finished at once (never null).
    static ParticleSystemQuad* create(const std::string& plistFile);
    // A system from settings built in code.
    static ParticleSystemQuad* createWithDefinition(const ParticleDefinition& definition);

    ParticleSystemQuad() = default;
    bool init(const std::string& plistFile);
    bool init(std::shared_ptr<const ParticleDefinition> definition) { return initWithDefinition(std::move(definition)); }
    using ParticleSystem::init;
};

}  // namespace engine
