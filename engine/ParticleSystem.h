// ParticleSystem: a node that emits and moves particles on the director's virtual clock.
//
// While active, the system emits at its emission rate (up to its maximum of live particles)
// for its duration (-1: until stopSystem), then lives on until its last particle dies. Each
// particle starts at the system's origin (spread by the position variance) with a life, a
// direction and a speed, and then falls under gravity with radial and tangential acceleration
// while its size, colour and spin move from their start to their end values over its life.
// Every random draw comes from `Random::source("particles")`, so a seed replays an effect.
// A finished system (not active, no particle left) with auto-removal on removes itself from
// its parent in that frame.
//
// Drawing (the front end): `getParticleViews()` gives each live particle's position in the
// system's node space, its size (diameter), spin and colour; draw `getTexturePath()` (or a
// plain dot when it is "") under getNodeToWorldTransform(), additively when `isAdditive()`.
// Concrete systems are made through ParticleSystemQuad::create (ParticleSystemQuad.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleDefinition.h"

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

// One live particle, in the space its position type keeps it in.
struct Particle {
    Vec2 position;
    Vec2 origin;  // where it was emitted, same space (radial and tangential acceleration)
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, deltaColor;  // per second
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
};

// What a renderer needs of a particle, in the system's node space.
struct ParticleView {
    Vec2 position;
    float size = 0;      // diameter
    float rotation = 0;  // degrees, clockwise
    Color4F color;
};

// ---- The system -----------------------------------------------------------------------------

class ParticleSystem : public Node {
public:
    // Starts with `definition` (shared, not copied until a setter changes it), active.
    bool initWithDefinition(std::shared_ptr<const ParticleDefinition> definition);
    using Node::init;

    // ---- Running ----------------------------------------------------------------------------

    // Starts emitting again from the beginning; live particles are dropped.
    void resetSystem();
    // Stops emitting; live particles live out their lives.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return active_; }
    // True when not emitting and no particle is left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    // Removes the system from its parent once it has finished.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Seconds emitted so far in this run.
    float getElapsed() const { return elapsed_; }

    // ---- Settings (the definition's, changeable per system) ---------------------------------

    const ParticleDefinition& getDefinition() const { return *definition_; }
    float getDuration() const { return definition_->duration; }
    void setDuration(float seconds);
    float getEmissionRate() const { return definition_->effectiveEmissionRate(); }
    void setEmissionRate(float perSecond);
    int getTotalParticles() const { return definition_->maxParticles; }
    void setTotalParticles(int count);
    PositionType getPositionType() const { return definition_->positionType; }
    void setPositionType(PositionType type);
    Vec2 getGravity() const { return definition_->gravity; }
    void setGravity(const Vec2& gravity);
    void setStartColor(const Color4F& color);
    void setEndColor(const Color4F& color);
    // The texture name as the file gives it, and the file to draw ("" for plain dots).
    const std::string& getTextureName() const { return definition_->texture; }
    std::string getTexturePath() const { return definition_->texturePath(); }
    bool isAdditive() const { return definition_->additive; }

    // ---- Particles --------------------------------------------------------------------------

    size_t getParticleCount() const { return particles_.size(); }
    // Live particles in their own space (see PositionType); valid until the next update.
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Live particles in this node's space, for drawing.
    std::vector<ParticleView> getParticleViews() const;

    // ---- Node -------------------------------------------------------------------------------

    // Ages and moves the particles, then emits; runs every frame while the system is running.
    void update(float dt) override;
    void onEnter() override;
    void cleanup() override;
    // Hands the system to Renderer::drawParticles while it has live particles.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    ParticleDefinition& editable();
    void emitOne();
    // Where a particle emitted now starts, in the space of the position type.
    Vec2 emissionOrigin() const;

    std::shared_ptr<const ParticleDefinition> definition_;
    bool ownsDefinition_ = false;  // a private copy after a setter
    std::vector<Particle> particles_;
    bool active_ = false;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    double emitCounter_ = 0;
    bool updateScheduled_ = false;
};

}  // namespace engine
