// Particles (.plist): the definition read, then a system made from it and run for a second.
#include "FuzzKit.h"
#include "engine/ParticleDefinition.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::ParticleDefinition definition;
    std::string error;
    if (!engine::parseParticlePlist(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist", definition,
                                    error))
        return 0;
    if (engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::createWithDefinition(definition)) {
        for (int frame = 0; frame < 60; ++frame) system->update(1.0f / 60);
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
