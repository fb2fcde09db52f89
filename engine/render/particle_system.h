// A small CPU particle burst (coin pickup sparkle, tile dust): particles start at the object's
// position, fly out upward in a cone, fall under gravity and fade from the start to the end
// colour over their life. Simulated in Update with the scaled frame time, so it pauses with the
// game; its own random stream keeps the game's shared random numbers untouched.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/math/math.h"

namespace engine {

class RenderRegistry;

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
};

class ParticleSystem : public Behaviour {
public:
    // Upper bound on live particles of one system, so a stuck loop cannot grow without end.
    static constexpr int kMaxParticles = 512;

    ParticleSystem();
    ~ParticleSystem() override;

    int burstCount() const { return burstCount_; }
    void SetBurstCount(int count) { burstCount_ = count; }
    float lifetime() const { return lifetime_; }
    void SetLifetime(float seconds) { lifetime_ = seconds; }
    float startSpeed() const { return speed_; }
    void SetStartSpeed(float speed) { speed_ = speed; }
    float gravity() const { return gravity_; }  // downward acceleration, units/s²
    void SetGravity(float g) { gravity_ = g; }
    float startSize() const { return size_; }
    void SetStartSize(float size) { size_ = size; }
    float spreadAngle() const { return spread_; }  // half angle of the cone around up, degrees
    void SetSpreadAngle(float degrees) { spread_ = degrees; }
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }
    bool playOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool value) { playOnEnable_ = value; }

    // Emits burstCount particles.
    void Play();
    void Emit(int count);
    // Stops and removes every particle.
    void Stop();
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override { Clear(); }
    void Update() override;
    // Advances the particles by `dt` seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

private:
    friend class RenderRegistry;
    void OnAttached() override;

    int burstCount_ = 12;
    float lifetime_ = 0.6f;
    float speed_ = 2.5f;
    float gravity_ = 6.0f;
    float size_ = 0.12f;
    float spread_ = 50.0f;
    Color startColor_{1.0f, 0.9f, 0.3f, 1.0f};
    Color endColor_{1.0f, 0.6f, 0.1f, 0.0f};
    bool playOnEnable_ = false;
    std::vector<Particle> particles_;
    RandomGenerator random_;
    RenderRegistry* registry_ = nullptr;
    int registryIndex_ = -1;
};

}  // namespace engine
