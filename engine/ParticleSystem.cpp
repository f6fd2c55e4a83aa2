/*
 * Simulates a particle effect frame by frame from a definition it may share with others.
 * initWithDefinition has to succeed first, since the run, the settings and the views all read
 * definition_; it schedules update and starts the run. Each update moves the live particles,
 * sweeps out the dead, emits new ones through emitOne and may finally take the node off its
 * parent. Positions are stored in the space named by the position type, and getParticleViews
 * brings them back to node space for drawing.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Random.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// A draw in [-1, 1] from the particles' random source.
float spread() { return static_cast<float>(Random::source("particles").drand48() * 2.0 - 1.0); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The braces fix the order of the four draws, red to alpha, so a seed gives the same colour again.
// Each channel is clamped: 0.9 with a variance of 0.3 and a draw of 0.5 gives 1.05, stored as 1.
Color4F varied(const Color4F& base, const Color4F& variance) {
    return {clamp01(base.r + variance.r * spread()), clamp01(base.g + variance.g * spread()),
            clamp01(base.b + variance.b * spread()), clamp01(base.a + variance.a * spread())};
}

}  // namespace

bool ParticleSystem::initWithDefinition(std::shared_ptr<const ParticleDefinition> definition) {
    if (!definition) return false;
    definition_ = std::move(definition);
    ownsDefinition_ = false;
    scheduleUpdate();
    // Recorded so that onEnter does not schedule the update a second time.
    updateScheduled_ = true;
    resetSystem();
    return true;
}

// ---- Running --------------------------------------------------------------------------------

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    // An effect that can emit nothing (an empty definition) has finished from the start.
    active_ = definition_->maxParticles > 0 && definition_->effectiveEmissionRate() > 0 &&
              definition_->duration != 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// ---- Settings -------------------------------------------------------------------------------

ParticleDefinition& ParticleSystem::editable() {
    // Copies on the first write, because the definition may come from the cache and serve other
    // systems. The const_cast below is valid since the copy was created as a non-const object.
    if (!ownsDefinition_) {
        definition_ = std::make_shared<ParticleDefinition>(*definition_);
        ownsDefinition_ = true;
    }
    return const_cast<ParticleDefinition&>(*definition_);
}

void ParticleSystem::setDuration(float seconds) { editable().duration = seconds < 0 ? kParticleDurationInfinity : seconds; }
// Zero or less ends as 0, which effectiveEmissionRate reads as maxParticles / life, so this is no
// way to switch emission off; stopSystem is.
void ParticleSystem::setEmissionRate(float perSecond) { editable().emissionRate = std::max(0.0f, perSecond); }
// The setters do not work out active_ again: a system that began with a maximum of 0 needs
// resetSystem after this before it emits.
void ParticleSystem::setTotalParticles(int count) { editable().maxParticles = std::max(0, count); }
void ParticleSystem::setPositionType(PositionType type) { editable().positionType = type; }
void ParticleSystem::setGravity(const Vec2& gravity) { editable().gravity = gravity; }
void ParticleSystem::setStartColor(const Color4F& color) { editable().startColor = color; }
void ParticleSystem::setEndColor(const Color4F& color) { editable().endColor = color; }

// ---- Particles ------------------------------------------------------------------------------

Vec2 ParticleSystem::emissionOrigin() const {
    switch (definition_->positionType) {
        case PositionType::FREE: return getNodeToWorldTransform().apply({0, 0});
        case PositionType::RELATIVE: return getNodeToParentTransform().apply({0, 0});
        case PositionType::GROUPED: return {0, 0};
    }
    return {0, 0};
}

void ParticleSystem::emitOne() {
    const ParticleDefinition& d = *definition_;
    Particle p;
    p.timeToLive = std::max(0.0f, d.life + d.lifeVariance * spread());
    p.origin = emissionOrigin();
    p.position = p.origin + Vec2(d.positionVariance.x * spread(), d.positionVariance.y * spread());
    float angle = (d.angle + d.angleVariance * spread()) * std::numbers::pi_v<float> / 180.0f;
    float speed = d.speed + d.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = d.radialAccel + d.radialAccelVariance * spread();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVariance * spread();
    // A particle with no life would divide by zero in the rates below. 1 is used instead, and the
    // next update removes the particle anyway.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * spread());
    // With the marker, the end size is the varied start size, so deltaSize is 0 and no draw is
    // taken for endSizeVariance. Otherwise 8 shrinking to 2 over 3 seconds gives -2 per second.
    float endSize = d.endSize == kParticleSizeEqualToStart ? p.size : std::max(0.0f, d.endSize + d.endSizeVariance * spread());
    p.deltaSize = (endSize - p.size) / life;
    p.color = varied(d.startColor, d.startColorVariance);
    Color4F end = varied(d.endColor, d.endColorVariance);
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};
    p.rotation = d.startSpin + d.startSpinVariance * spread();
    float endSpin = d.endSpin + d.endSpinVariance * spread();
    p.deltaRotation = (endSpin - p.rotation) / life;
    particles_.push_back(p);
}

std::vector<ParticleView> ParticleSystem::getParticleViews() const {
    AffineTransform toNode;
    // Undoes the space chosen in emissionOrigin, so the two switches must stay in step. GROUPED
    // positions are in node space already.
    switch (definition_->positionType) {
        case PositionType::FREE: toNode = getWorldToNodeTransform(); break;
        case PositionType::RELATIVE: toNode = getParentToNodeTransform(); break;
        case PositionType::GROUPED: break;
    }
    std::vector<ParticleView> views;
    views.reserve(particles_.size());
    for (const Particle& p : particles_) views.push_back({toNode.apply(p.position), p.size, p.rotation, p.color});
    return views;
}

// ---- Node -----------------------------------------------------------------------------------

void ParticleSystem::update(float dt) {
    const ParticleDefinition& d = *definition_;
    if (!particles_.empty()) noteDrawChange();  // they move, or the last ones go
    // Age and move the live particles; the dead leave in order.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 1e-6f) continue;
        Vec2 radial;
        Vec2 offset = p.position - p.origin;
        // A particle still on its origin has no direction, and dividing by a zero length would
        // spoil its position for good.
        if (offset.length() > 1e-6f) radial = offset / offset.length();
        // radial turned a quarter counter-clockwise with y up: (1, 0) gives (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = d.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes first and the position then uses the new value; swapping the two alters
        // the paths.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.rotation += p.deltaRotation * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= 1e-6f; }),
                     particles_.end());

    // Emit for this frame, then end the run when its duration is over.
    if (active_) {
        // At 50 per second the interval is 0.02, so a frame of 0.05 emits 2 and carries 0.01 over
        // to the next. The small tolerance in the loop keeps rounding from delaying a due particle
        // by a frame.
        double interval = 1.0 / d.effectiveEmissionRate();
        emitCounter_ += dt;
        while (emitCounter_ >= interval - 1e-9 && static_cast<int>(particles_.size()) < d.maxParticles) {
            emitOne();
            noteDrawChange();
            emitCounter_ -= interval;
        }
        // While the system is full, the backlog is held to one interval. Without this, 2 seconds
        // at the limit with 50 per second would owe 100 particles, released in a burst as places
        // free up.
        if (static_cast<int>(particles_.size()) >= d.maxParticles) emitCounter_ = std::min(emitCounter_, interval);
        elapsed_ += dt;
        // Follows the emission, so the last frame of the duration still emits.
        if (d.duration != kParticleDurationInfinity && elapsed_ >= d.duration - 1e-6f) stopSystem();
    }

    // Comes last so that nothing here touches the system after its parent has let go of it.
    if (autoRemoveOnFinish_ && isFinished() && getParent()) removeFromParent();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A cleanup (removal) drops the update; a system added again carries on.
    if (!updateScheduled_) {
        scheduleUpdate();
        updateScheduled_ = true;
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (renderer && !particles_.empty()) renderer->drawParticles(*this, nodeToWorld);
}

void ParticleSystem::cleanup() {
    Node::cleanup();
    // Must go with the loss of the scheduled update, or onEnter would skip scheduling and a system
    // added again would stand still.
    updateScheduled_ = false;
}

}  // namespace engine
