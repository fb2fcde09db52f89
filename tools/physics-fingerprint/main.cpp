// physics-fingerprint: runs one fixed physics scene (a patch of hex tiles, capsules dropped on it
// and pushed across, tiles switched off under them, a ball thrown at the pile) and prints the poses
// and velocities of every body at each second as hexadecimal float bits, one line per sample. The
// desktop build and the browser build (under node) must print the same text.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hex_prism_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/application.h"

namespace {

constexpr float kTileHeight = 0.35f;

struct Pusher : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    engine::Vector3 velocity{0.0f};
    void FixedUpdate() override {
        if (body) body->MovePosition(transform().position() + velocity * engine::Time::fixedDeltaTime());
    }
};

engine::Vector3 Cell(int column, int row) {
    return {1.02f * static_cast<float>(column) + ((row & 1) != 0 ? 0.51f : 0.0f), 0.0f,
            0.88f * static_cast<float>(row)};
}

void Append(std::string& line, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[10];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(bits));
    line += text;
}

}  // namespace

int main() {
    engine::ApplicationOptions options;
    options.frameDelta = 0.02;
    engine::Application app(options);

    std::vector<engine::HexPrismCollider*> tiles;
    for (int row = -3; row <= 3; ++row) {
        for (int column = -3; column <= 3; ++column) {
            auto& tile = engine::GameObject::Create("Tile");
            tile.transform().SetPosition(Cell(column, row));
            auto& hex = tile.AddComponent<engine::HexPrismCollider>();
            hex.SetHeight(kTileHeight);
            hex.SetCenter({0.0f, -kTileHeight * 0.5f, 0.0f});
            tiles.push_back(&hex);
        }
    }
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        auto& character = engine::GameObject::Create("Character" + std::to_string(i));
        character.transform().SetPosition({0.35f * static_cast<float>(i) - 0.9f,
                                           1.0f + 0.6f * static_cast<float>(i),
                                           0.15f * static_cast<float>(i)});
        auto& body = character.AddComponent<engine::Rigidbody>();
        body.SetFreezeRotation(true);
        auto& capsule = character.AddComponent<engine::CapsuleCollider>(0.3f, 1.2f);
        capsule.SetCenter({0.0f, 0.6f, 0.0f});
        if (i % 2 == 0) {
            auto& pusher = character.AddComponent<Pusher>();
            pusher.body = &body;
            pusher.velocity = {static_cast<float>(i % 3) - 1.0f, 0.0f,
                               0.4f * static_cast<float>(i % 4) - 0.6f};
        }
        bodies.push_back(&body);
    }
    auto& ball = engine::GameObject::Create("Ball");
    ball.transform().SetPosition({-4.0f, 2.5f, 0.3f});
    auto& ballBody = ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>(0.25f);
    ballBody.SetVelocity({7.0f, 1.5f, 0.0f});
    bodies.push_back(&ballBody);

    for (int second = 1; second <= 6; ++second) {
        app.StepSeconds(1.0);
        // Every third tile drops out after the second second, as tiles drop under running feet.
        if (second == 2)
            for (std::size_t t = 0; t < tiles.size(); t += 3) tiles[t]->SetEnabled(false);
        std::string line = std::to_string(second) + ":";
        for (engine::Rigidbody* body : bodies) {
            const engine::Vector3 p = body->transform().position();
            const engine::Vector3 v = body->velocity();
            line += ' ';
            for (float value : {p.x, p.y, p.z, v.x, v.y, v.z}) Append(line, value);
        }
        std::puts(line.c_str());
    }
    return 0;
}
