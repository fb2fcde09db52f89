#include "game/characters/ai_controller.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "game/characters/character_settings.h"
#include "game/characters/enemy_behaviour.h"
#include "game/flow/match_state.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"

AIController* AIController::instance = nullptr;
engine::SimpleEvent AIController::OnOponentsAmountChanged;
engine::Ref<Korvane::Pool> AIController::enemiesPool;
std::vector<EnemyBehaviour*> AIController::enemiesList;
int AIController::aliveEnemiesAmount = 0;

namespace {

// The search's memory, kept between calls: the queue of cell indices of the storey's neighbour
// table (every cell enters it at most once), and each cell's predecessor by cell index, which also
// marks the cells already queued: every entry reads kOpen at the start of a search (one storey's
// worth of stores, cheaper than a second array read at every step). The entry past the cells stands
// for "no neighbour" and never reads kOpen.
struct RouteSearch {
    static constexpr std::int32_t kOpen = -2;
    struct Entry {
        std::int32_t cell;
        int bricksAvailable;
    };
    std::vector<Entry> frontier;
    std::vector<std::int32_t> cameFrom;  // kOpen until the cell is queued

    void Begin(std::size_t cells) {
        if (cameFrom.size() < cells + 1) {
            frontier.resize(cells + 1);
            cameFrom.resize(cells + 1);
        }
        std::fill_n(cameFrom.begin(), cells, kOpen);
        cameFrom[cells] = Korvane::NeighbourTable::kNone;
    }
};

RouteSearch& Search() {
    static RouteSearch search;
    return search;
}

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { AIController::ResetStatics(); });
    return true;
}();

}  // namespace

void AIController::ResetStatics() {
    instance = nullptr;
    OnOponentsAmountChanged.Clear();
    aliveEnemiesAmount = 0;
    enemiesPool.Reset();
    // The previous world's objects are gone: forget them without touching them.
    enemiesList.clear();
}

AIController::AIController() : botsAmount(CharacterSettings::Current().botsAmount) {}

void AIController::Awake() {
    if (instance != nullptr && instance != this) {
        engine::Destroy(*this);
        return;
    }
    instance = this;
    if (nicknamesDatabase.nicknames.empty()) nicknamesDatabase = NicknamesDatabase::Shipped();
    enemiesPool = engine::Ref<Korvane::Pool>(Korvane::PoolManager::GetPoolByName("Enemy"));
    if (gameObject().transform().parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
}

void AIController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

Korvane::Pool* AIController::EnemiesPool() {
    // The pool lives with the scene's pool manager; look it up again if that scene was replaced.
    if (!enemiesPool) enemiesPool = engine::Ref<Korvane::Pool>(Korvane::PoolManager::GetPoolByName("Enemy"));
    return enemiesPool.get();
}

void AIController::CreateEnemies(const Level& /*level*/) {
    const std::vector<ActiveHex>& spawnHexes = MatchState::SpawnLayer().island.activeHexes;
    const int n = static_cast<int>(spawnHexes.size());
    const int wanted = BotsAmount();
    int amount = wanted < 1 ? 1 : std::min(wanted, n - 1);
    // Entry 0 is the player's: an island without room for opponents gets none.
    amount = std::clamp(amount, 0, std::max(n - 1, 0));
    aliveEnemiesAmount = amount;
    OnOponentsAmountChanged.Invoke();

    // Kept between loads: drawing the names again reuses the strings' room.
    static std::vector<std::string> names;
    if (instance == nullptr) names.clear();
    if (instance != nullptr) instance->nicknamesDatabase.GetRandomUniqueNicks(amount, names);
    Korvane::Pool* pool = EnemiesPool();
    int spawned = 0;
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* object =
            pool != nullptr
                ? pool->GetPooledObject(spawnHexes[static_cast<std::size_t>(i) + 1].position, true)
                : nullptr;
        EnemyBehaviour* enemy = object != nullptr ? object->GetComponent<EnemyBehaviour>() : nullptr;
        if (enemy == nullptr) {
            engine::Log::Error("[AIController]: no opponent to spawn from the pool \"Enemy\"");
            if (object != nullptr) object->SetActive(false);
            break;
        }
        object->transform().SetLocalScale(engine::vec::one);
        object->transform().SetEulerAngles(engine::vec::zero);
        // A database shorter than the opponent count repeats its names.
        static const std::string kNoName;
        const std::string& name = names.empty() ? kNoName : names[static_cast<std::size_t>(i) % names.size()];
        enemy->Init(name);
        enemiesList.push_back(enemy);
        ++spawned;
    }
    if (spawned != amount) {
        aliveEnemiesAmount = spawned;
        OnOponentsAmountChanged.Invoke();
    }
}

void AIController::OnEnemyDied() {
    aliveEnemiesAmount -= 1;
    OnOponentsAmountChanged.Invoke();
    if (aliveEnemiesAmount <= 0) MatchState::OnAllEnemiesDied();
}

void AIController::ReturnToPoolEnemies() {
    for (EnemyBehaviour* enemy : enemiesList)
        if (enemy != nullptr && !enemy->IsDestroyPending()) enemy->gameObject().SetActive(false);
    enemiesList.clear();
}

bool AIController::FindRouteToHex(Korvane::Hex* start, Korvane::Hex* goal, int bricksAvailable,
                                  std::vector<Korvane::Hex*>& route) {
    route.clear();
    if (start == nullptr || goal == nullptr || start->mapLayer == nullptr || start->mapLayer->Map().empty())
        return false;
    const Korvane::NeighbourTable& table = start->mapLayer->Neighbours();
    const std::int32_t startCell = table.IndexOf(*start);
    if (startCell == Korvane::NeighbourTable::kNone || goal->mapLayer != start->mapLayer) return false;
    // A storey the map does not hold offers no neighbours.
    const bool walkable = Korvane::HexMap::GetHex(start->mapLayer, start->GridHexCoords()) != nullptr;
    RouteSearch& search = Search();
    const std::size_t cellCount = table.cells.size();
    search.Begin(cellCount);
    // Local copies: the compiler need not reload them after every store.
    std::int32_t* const cameFrom = search.cameFrom.data();
    RouteSearch::Entry* const frontier = search.frontier.data();
    const std::uint8_t* const disabled = table.disabled.data();
    const std::array<std::int32_t, 6>* const neighbours = table.neighbours.data();
    std::size_t tail = 0;
    frontier[tail++] = {startCell, bricksAvailable};
    cameFrom[startCell] = Korvane::NeighbourTable::kNone;

    // The goal's predecessor is set when it is first queued, and nothing after changes it: the
    // search may stop there.
    const std::int32_t goalCell = table.IndexOf(*goal);
    if (goalCell == Korvane::NeighbourTable::kNone) return false;
    bool reached = startCell == goalCell;
    if (!walkable) tail = 0;
    for (std::size_t head = 0; !reached && head < tail; ++head) {
        const RouteSearch::Entry current = frontier[head];
        const std::array<std::int32_t, 6>& around = neighbours[current.cell];
        const int noBricks = static_cast<int>(current.bricksAvailable < 1);
        // Written out once per neighbour slot: each slot's test is its own branch, which the
        // processor learns apart (on a grid, a given side is mostly already seen or mostly new).
        const auto visit = [&](const std::int32_t next) {
            if (cameFrom[next] != RouteSearch::kOpen) return;  // also where there is no neighbour
            // A missing tile costs a brick; without one it is left unmarked, so that another path
            // with bricks left may still reach it. One test, not two: which cells are missing is
            // hard to predict, whether bricks are left is not.
            const int cost = disabled[next];
            if ((cost & noBricks) != 0) return;
            frontier[tail++] = {next, current.bricksAvailable - cost};
            cameFrom[next] = current.cell;
        };
        visit(around[0]);
        visit(around[1]);
        visit(around[2]);
        visit(around[3]);
        visit(around[4]);
        visit(around[5]);
        // Neighbours queued after the goal in the same cell change nothing the route reads.
        reached = cameFrom[goalCell] != RouteSearch::kOpen;
    }
    if (!reached) return false;

    for (std::int32_t cell = goalCell; cell != startCell && cell != Korvane::NeighbourTable::kNone;
         cell = cameFrom[cell])
        route.push_back(table.cells[static_cast<std::size_t>(cell)]);
    std::reverse(route.begin(), route.end());
    return true;
}

std::optional<std::vector<Korvane::Hex*>> AIController::FindRouteToHex(Korvane::Hex* start,
                                                                       Korvane::Hex* goal,
                                                                       int bricksAvailable) {
    std::vector<Korvane::Hex*> route;
    if (!FindRouteToHex(start, goal, bricksAvailable, route)) return std::nullopt;
    return route;
}
