// Skeleton of the player: what the flow calls (placing, position, win pose, revive). The full
// character (movement, sensor, death) replaces this with the characters.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

class PlayerBehaviour : public engine::Behaviour {
public:
    static PlayerBehaviour* instance;

    // Places and resets the player for a new match.
    static void Init(const engine::Vector3& position);
    static engine::Vector3 Position();
    static void PlayWinAnimation();
    // Places the revived player.
    static void OnRevived(const engine::Vector3& position);

    void Awake() override;
    void OnDestroy() override;
};
