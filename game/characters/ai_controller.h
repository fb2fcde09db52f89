// The director of the bot opponents: at each level load it decides how many play, takes them from
// the pool "Enemy" onto the spawn island next to the player (player on entry 0, opponent i on entry
// i + 1), names them, and counts them down as they die, telling the level controller when none is
// left. It also owns the route finder every opponent uses: a breadth-first search over one storey
// in which a missing tile can be crossed by spending one carried brick.
//
// Routes are shortest in steps in the order the search meets cells, not cheapest in bricks: the
// first path to reach a cell fixes its predecessor and its remaining budget. The search keeps its
// buffers between calls, so planning allocates nothing once they have grown to the storey's size.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/characters/nicknames_database.h"
#include "game/world/level.h"

namespace Korvane {
class Hex;
class Pool;
}  // namespace Korvane

class EnemyBehaviour;

class AIController : public engine::Behaviour {
public:
    // One entry of the search queue: a cell reached and the bricks still unspent on the way to it.
    struct HexRouteData {
        Korvane::Hex* hex = nullptr;
        int bricksAvailable = 0;
    };

    static AIController* instance;
    // Raised after every change of the alive count.
    static engine::SimpleEvent OnOponentsAmountChanged;

    // Authored; a scene that sets nothing gets the content's values ("characters" of
    // settings/game.json and nicknames.txt, read at creation).
    int botsAmount;
    NicknamesDatabase nicknamesDatabase;

    AIController();

    static int BotsAmount() { return instance != nullptr ? instance->botsAmount : 0; }
    static int AliveEnemiesAmount() { return aliveEnemiesAmount; }
    static void SetAliveEnemiesAmount(int value) { aliveEnemiesAmount = value; }
    static const std::vector<EnemyBehaviour*>& EnemiesList() { return enemiesList; }

    // Spawns this level's opponents on the spawn layer's island (the level itself is not consulted).
    static void CreateEnemies(const Level& level);
    static void OnEnemyDied();
    // Switches every spawned opponent off (back to the pool) and forgets them; the count stays.
    static void ReturnToPoolEnemies();

    // Cells to walk through from `start` to `goal` (goal last, start left out), written into `route`;
    // false when there is none (no start, no goal, or not reachable with the bricks). start == goal
    // gives an empty route.
    static bool FindRouteToHex(Korvane::Hex* start, Korvane::Hex* goal, int bricksAvailable,
                               std::vector<Korvane::Hex*>& route);
    // The same as a fresh list, or none.
    static std::optional<std::vector<Korvane::Hex*>> FindRouteToHex(Korvane::Hex* start, Korvane::Hex* goal,
                                                                    int bricksAvailable);

    // Back to no director, no opponents and a count of 0; run by every new world.
    static void ResetStatics();

    void Awake() override;
    void OnDestroy() override;

private:
    static Korvane::Pool* EnemiesPool();

    static engine::Ref<Korvane::Pool> enemiesPool;
    static std::vector<EnemyBehaviour*> enemiesList;
    static int aliveEnemiesAmount;
};
