/*
 * Turns a plist file or a definition built in code into an autoreleased particle system; both ways
 * end in initWithDefinition.
 */
#include "engine/ParticleSystemQuad.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithDefinition(const ParticleDefinition& definition) {
    // Copies the definition, so the caller's object need not outlive the call.
    return createAutoreleased<ParticleSystemQuad>(std::make_shared<const ParticleDefinition>(definition));
}

bool ParticleSystemQuad::init(const std::string& plistFile) {
    return initWithDefinition(loadParticleDefinition(plistFile));
}

}  // namespace engine
