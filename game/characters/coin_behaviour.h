// A coin from the pool "Coin": it spins by one degree per rendered frame while it lies on a tile
// and is collected by touch. Only the player's touch adds to the saved balance; an opponent's touch
// just takes the coin away. A picked coin shrinks to nothing over 0.25 s and goes back to its pool.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/world/tile_pickup.h"

namespace engine {
class BoxCollider;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Korvane {
class TweenCase;
}

class CoinBehaviour : public engine::Behaviour, public TilePickup {
public:
    static constexpr float kShrinkSeconds = 0.25f;

    // TilePickup: the spawner puts the coin at the tile's centre.
    engine::Transform& PickupTransform() override { return transform(); }
    void LayOnTile(Korvane::Hex& hex, bool multy) override;

    engine::Transform* graphicHolder = nullptr;
    engine::ParticleSystem* pickableParticle = nullptr;  // optional

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Collider off at once (no second pickup), then the shrink; at its end the coin is switched off.
    void OnCoinPicked();

    engine::BoxCollider* BoxCollider() const { return boxCollider; }
    bool IsSpinning() const { return static_cast<bool>(rotationCoroutine); }

private:
    engine::Routine CoinSpin();

    engine::BoxCollider* boxCollider = nullptr;
    engine::Coroutine rotationCoroutine;
    engine::Vector3 startedScale{1.0f};
    int playerLayer = -1;
    int enemyLayer = -1;
    std::shared_ptr<Korvane::TweenCase> shrinkCase;
};
