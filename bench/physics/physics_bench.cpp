// Cost of a physics step in a level-sized world (1,500 static hex tiles on the level grid in five
// storeys, eleven characters driven by MovePosition every step, each with a front sensor, 60 bricks
// and 40 spinning coins as triggers on the top storey), and its
// heap allocations in steady state; plus the sphere query the idle rule makes, and the cost of
// taking every tile out of the simulation and back (a level reload through the pools).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hex_prism_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "game/world/hex_grid.h"

namespace {

using engine::Vector3;

constexpr int kStoreys = 5;
constexpr int kColumns = 20;
constexpr int kRows = 15;  // 5 × 20 × 15 = 1,500 tiles
constexpr float kStoreyGap = 6.0f;
constexpr int kCharacters = 11;
constexpr int kBricks = 60;
constexpr int kCoins = 40;

Vector3 Cell(int column, int row, float y) {
    return Korvane::HexGrid::CellPosition({column, row}, y);
}

// Runs in circles over the top storey, crossing tile seams all the time.
struct Runner : engine::Behaviour {
    engine::Rigidbody* body = nullptr;
    float phase = 0.0f;
    void FixedUpdate() override {
        const float a = engine::Time::time() * 5.0f + phase;
        const Vector3 v(std::cos(a) * 5.0f, 0.0f, std::sin(a) * 5.0f);
        body->MovePosition(transform().position() + v * engine::Time::fixedDeltaTime());
    }
};

// A coin turning on its tile, as the coin's spin routine does every frame.
struct Spin : engine::Behaviour {
    float angle = 0.0f;
    void Update() override {
        angle = angle >= 360.0f ? 1.0f : angle + 1.0f;
        transform().SetLocalEulerAngles({0.0f, angle, 0.0f});
    }
};

struct Level {
    std::vector<engine::Rigidbody*> bodies;
};

Level BuildLevel() {
    Level level;
    auto& root = engine::GameObject::Create("Level");
    for (int s = 0; s < kStoreys; ++s)
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto& tile = engine::GameObject::Create("Tile", &root.transform());
                tile.SetTag("Platform");
                tile.transform().SetPosition(Cell(c, r, -kStoreyGap * static_cast<float>(s)));
                auto& hex = tile.AddComponent<engine::HexPrismCollider>(
                    engine::HexPrismCollider::CornerRadiusFor(Korvane::HexGrid::HEX_WIDTH_HALF), 0.35f);
                hex.SetCenter({0.0f, -0.175f, 0.0f});
            }
    // Bricks (still) and coins (spinning) lie on the top storey as triggers.
    for (int i = 0; i < kBricks + kCoins; ++i) {
        auto& item = engine::GameObject::Create(i < kBricks ? "Brick" : "Coin", &root.transform());
        item.transform().SetPosition(Cell((i * 7) % kColumns, (i * 3) % kRows, 0.15f));
        item.AddComponent<engine::BoxCollider>(Vector3(0.34f, 0.14f, 0.17f)).SetIsTrigger(true);
        if (i >= kBricks) item.AddComponent<Spin>();
    }
    for (int i = 0; i < kCharacters; ++i) {
        auto& go = engine::GameObject::Create("Character");
        go.transform().SetPosition(Cell(6 + (i % 4) * 3, 4 + (i / 4) * 3, 0.05f));
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.SetFreezeRotation(true);
        go.AddComponent<engine::CapsuleCollider>(0.3f, 1.2f).SetCenter({0.0f, 0.6f, 0.0f});
        auto& sensor = engine::GameObject::Create("Sensor", &go.transform());
        sensor.transform().SetLocalPosition({0.0f, 0.2f, 0.5f});
        sensor.AddComponent<engine::BoxCollider>(Vector3(0.3f)).SetIsTrigger(true);
        auto& runner = go.AddComponent<Runner>();
        runner.body = &body;
        runner.phase = static_cast<float>(i);
        level.bodies.push_back(&body);
    }
    return level;
}

void BM_LevelPhysicsStep(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application app;
    Level level = BuildLevel();
    for (int i = 0; i < 200; ++i) app.StepFrame(0.02);  // settle; let every buffer reach its size
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        app.StepFrame(0.02);  // exactly one physics step, with the runners' FixedUpdate
        allocations += scope.count();
    }
    float lowest = 1e9f;
    for (engine::Rigidbody* b : level.bodies) lowest = std::min(lowest, b->position().y);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["lowest_y"] = lowest;  // stays about 0: nobody fell through the top storey
}
BENCHMARK(BM_LevelPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereOnLevel(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application app;
    Level level = BuildLevel();
    for (int i = 0; i < 20; ++i) app.StepFrame(0.02);
    std::vector<engine::Collider*> found;
    found.reserve(32);
    std::uint64_t allocations = 0, hits = 0;
    for (auto _ : state) {
        tt::bench::AllocationScope scope;
        hits += static_cast<std::uint64_t>(
            engine::Physics::OverlapSphereNonAlloc(level.bodies[0]->position(), 0.5f, found));
        allocations += scope.count();
    }
    state.counters["allocs_per_query"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_OverlapSphereOnLevel)->Unit(benchmark::kMicrosecond);

// Level reload through the pools: every tile object switched off, then on again.
void BM_LevelTilesOffAndOn(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application app;
    BuildLevel();
    app.StepFrame(0.02);
    std::vector<engine::GameObject*> tiles;
    for (const auto& obj : app.world().objects())
        if (obj->CompareTag("Platform")) tiles.push_back(obj.get());
    double offTime = 0, onTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (engine::GameObject* t : tiles) t->SetActive(false);
        auto t1 = std::chrono::steady_clock::now();
        for (engine::GameObject* t : tiles) t->SetActive(true);
        auto t2 = std::chrono::steady_clock::now();
        offTime += std::chrono::duration<double, std::micro>(t1 - t0).count();
        onTime += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    state.counters["off_us"] = offTime / state.iterations();
    state.counters["on_us"] = onTime / state.iterations();
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(BM_LevelTilesOffAndOn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
