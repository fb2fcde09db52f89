/*
 * Emits, moves and ages short-lived particles, asking for updates only while some are alive.
 * Emit() switches updates on, and Update() switches them off once Simulate() has removed the last
 * particle. Particles keep their own positions, so they do not follow the object after emission.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/render_registry.h"

namespace engine {

// The seed is fixed, so systems with equal settings and calls throw the same pattern.
ParticleSystem::ParticleSystem() : random_(0x5eed) {
    particles_.reserve(32);
}

ParticleSystem::~ParticleSystem() {
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->particleSystems, this, registryIndex_);
}

void ParticleSystem::OnAttached() {
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->particleSystems, this, registryIndex_);
    // Updated only while it has particles: most systems (one per tile) wait idle.
    SetUpdateWanted(false);
}

void ParticleSystem::OnEnable() {
    if (playOnEnable_) Play();
}

void ParticleSystem::Play() {
    Emit(burstCount_);
}

void ParticleSystem::Stop() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (gameObject_ == nullptr) return;
    const Vector3 origin = transform().position();
    const float maxTilt = std::clamp(spread_, 0.0f, 180.0f) * math::Deg2Rad;
    // Particles beyond the cap are dropped: with 510 alive, a burst of 12 adds 2.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < kMaxParticles; ++i) {
        const float yaw = random_.Range(0.0f, 2.0f * math::PI);
        // The square root keeps directions from crowding around the axis: a value of 0.25 gives
        // half of maxTilt, 25 degrees at the default spread.
        const float tilt = maxTilt * std::sqrt(random_.Value());
        const Vector3 dir(std::sin(tilt) * std::cos(yaw), std::cos(tilt), std::sin(tilt) * std::sin(yaw));
        Particle p;
        p.position = origin;
        p.velocity = dir * speed_ * random_.Range(0.6f, 1.0f);
        p.lifetime = std::max(0.01f, lifetime_ * random_.Range(0.75f, 1.0f));
        p.size = size_ * random_.Range(0.7f, 1.0f);
        particles_.push_back(p);
    }
    if (!particles_.empty()) SetUpdateWanted(true);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
    if (particles_.empty()) SetUpdateWanted(false);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f || particles_.empty()) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes first, so the move already includes this step's gravity.
        p.velocity.y -= gravity_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    // The lifetime test avoids a division by zero and yields the end colour instead.
    return Color::Lerp(startColor_, endColor_, p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f);
}

}  // namespace engine
