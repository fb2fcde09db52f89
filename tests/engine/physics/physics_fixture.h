// Shared scene pieces for the physics tests: hex floor tiles placed on the level grid, a character
// capsule with its feet at the object's origin, and a behaviour that records trigger callbacks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hex_prism_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/world/hex_grid.h"
#include "tests/support/headless_world.h"

namespace tt::test {

inline constexpr float kStep = 0.02f;
inline constexpr float kTileHeight = 0.35f;
inline constexpr float kCapsuleRadius = 0.3f;
inline constexpr float kCapsuleHeight = 1.2f;

// World position of the top centre of cell (column, row) at storey height `y`.
inline engine::Vector3 CellPosition(int column, int row, float y = 0.0f) {
    return Korvane::HexGrid::CellPosition({column, row}, y);
}

// A tile whose top face is at the object's origin, as the tile mesh is built.
inline engine::HexPrismCollider& MakeTile(const engine::Vector3& top, const std::string& name = "Tile") {
    auto& go = engine::GameObject::Create(name);
    go.SetTag("Platform");
    go.transform().SetPosition(top);
    auto& hex = go.AddComponent<engine::HexPrismCollider>(
        engine::HexPrismCollider::CornerRadiusFor(Korvane::HexGrid::HEX_WIDTH_HALF), kTileHeight);
    hex.SetCenter({0.0f, -kTileHeight * 0.5f, 0.0f});
    return hex;
}

struct Character {
    engine::GameObject* object;
    engine::Rigidbody* body;
    engine::CapsuleCollider* capsule;
};

inline Character MakeCharacter(const engine::Vector3& feet, const std::string& name = "Character") {
    auto& go = engine::GameObject::Create(name);
    go.transform().SetPosition(feet);
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    auto& capsule = go.AddComponent<engine::CapsuleCollider>(kCapsuleRadius, kCapsuleHeight);
    capsule.SetCenter({0.0f, kCapsuleHeight * 0.5f, 0.0f});
    return {&go, &body, &capsule};
}

struct TriggerRecorder : engine::Behaviour {
    struct Entry {
        bool enter;
        std::string other;
    };
    std::vector<Entry> log;
    void OnTriggerEnter(engine::Collider& other) override {
        log.push_back({true, other.gameObject().name()});
    }
    void OnTriggerExit(engine::Collider& other) override {
        log.push_back({false, other.gameObject().name()});
    }
    int enters() const {
        int n = 0;
        for (const auto& e : log) n += e.enter ? 1 : 0;
        return n;
    }
    int exits() const { return static_cast<int>(log.size()) - enters(); }
};

// Calls MovePosition by a fixed velocity every physics step, as the player's stick does.
struct Mover : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    engine::Vector3 velocity{0.0f};
    void FixedUpdate() override {
        if (body && velocity != engine::Vector3(0.0f))
            body->MovePosition(transform().position() + velocity * engine::Time::fixedDeltaTime());
    }
};

class PhysicsTest : public HeadlessWorld {
protected:
    // Exactly one physics step.
    void Step() { StepFrame(kStep); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
};

}  // namespace tt::test
