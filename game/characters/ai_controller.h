// Skeleton of the opponent director: what the flow calls (create the opponents of a level, how
// many are alive, remove them). The full director comes with the opponents.
#pragma once

#include "engine/core/component.h"

class Level;

class AIController : public engine::Behaviour {
public:
    static AIController* instance;

    static void CreateEnemies(const Level& level);
    static int AliveEnemiesAmount();
    static void ReturnToPoolEnemies();

    void Awake() override;
    void OnDestroy() override;

private:
    static int aliveEnemiesAmount;
};
