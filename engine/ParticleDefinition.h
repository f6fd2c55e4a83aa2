// ParticleDefinition: the settings of a particle effect and the reader of our ".plist" files.
//
// A ".plist" file is an XML property list: one <dict> of <key> names followed by their values
// (<real>, <integer>, <string>, <true/>, <false/>, or an <array> of numbers for points and
// colours). The keys and their meaning are in docs/particle-format.md. Definitions read from
// files are cached by name; a missing or malformed file is logged once and gives an empty
// definition (no particles, finished at once).
#pragma once

#include <memory>
#include <string>

#include "engine/Types.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

// Where live particles are kept, which decides what they follow.
enum class PositionType {
    FREE,      // the world: particles stay where they were emitted when the system moves (trails)
    RELATIVE,  // the system's parent: they follow the parent, not the system's own moves
    GROUPED,   // the system itself: they move with it
};

inline constexpr float kParticleDurationInfinity = -1.0f;
inline constexpr float kParticleSizeEqualToStart = -1.0f;

struct ParticleDefinition {
    std::string sourceFile;  // the name it was loaded by, "" when built in code
    std::string texture;     // picture name (see texturePath); "" draws plain dots
    int maxParticles = 0;
    float duration = kParticleDurationInfinity;  // seconds of emission; -1 forever
    float emissionRate = 0;  // particles per second; 0 means maxParticles / life
    float life = 1, lifeVariance = 0;  // seconds
    // Direction of emission in degrees counter-clockwise from +x (y up), and speed per second.
    float angle = 90, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    Vec2 gravity;  // points per second squared
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    Vec2 positionVariance;  // emission spread around the origin, each way
    float startSize = 8, startSizeVariance = 0;  // diameter in points
    float endSize = kParticleSizeEqualToStart, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;  // degrees, clockwise
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F endColor, endColorVariance{0, 0, 0, 0};
    PositionType positionType = PositionType::FREE;
    bool additive = false;  // additive blending when drawn

    // The emission rate actually used.
    float effectiveEmissionRate() const;
    // The texture's file: a name without '/' lies in the definition file's folder ("dot.png"),
    // a name with one is a path from the content root ("flash/spark.png").
    std::string texturePath() const;
};

// ---- Reading --------------------------------------------------------------------------------

// Parses the text of a ".plist" file. False with `error` set when it is malformed. Unknown keys
// are collected in `unknownKeys` (comma separated) and otherwise ignored.
bool parseParticlePlist(const std::string& text, const std::string& sourceName, ParticleDefinition& out,
                        std::string& error, std::string* unknownKeys = nullptr);

// The definition of a file, read once and cached; never null (an empty definition when the
// file is missing or malformed, logged once by name).
std::shared_ptr<const ParticleDefinition> loadParticleDefinition(const std::string& plistFile);
// Forgets cached definitions and the names already logged (tests, content reloads).
void purgeParticleDefinitions();

}  // namespace engine
