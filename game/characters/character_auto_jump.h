// The sensor ahead of a character's feet. It records the ground colliders ("Ground" or "Platform")
// it has met, once each. Nothing else in the game reads it: hops over gaps come from the tile rules.
// It is no collider of the simulation: every physics step it asks the grid for the cell under it on
// the character's storey, and a standing tile its small sphere dips into counts as met.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Collider;
}

class BaseCharacterBehaviour;

class CharacterAutoJump : public engine::Behaviour {
public:
    static constexpr std::string_view GROUND_TAG = "Ground";
    static constexpr std::string_view PLATFORM_TAG = "Platform";
    // The sensor's reach: a sphere of this radius around its object's position.
    static constexpr float kRadius = 0.15f;

    void Init(BaseCharacterBehaviour* owner) { characterController = owner; }
    bool IsGroundInFront() const { return isGroundInFront; }
    // Compared by identity only, never dereferenced.
    const std::vector<const engine::Collider*>& GroundColliders() const { return groundColliders; }

    void Awake() override;
    void FixedUpdate() override;
    // A collider met by the sensor.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool isGroundInFront = false;
    std::vector<const engine::Collider*> groundColliders;
    // The ground collider met last, while the map of that moment stands (a level load may put
    // another collider at its address): the sensor stays over one tile for many steps, and meeting
    // it again changes nothing.
    const engine::Collider* lastMet_ = nullptr;
    std::uint64_t lastMetMap_ = 0;
    BaseCharacterBehaviour* characterController = nullptr;
};
