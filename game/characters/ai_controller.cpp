#include "game/characters/ai_controller.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>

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
// table (every cell enters it at most once) with the bricks left on the path to each, and each
// cell's predecessor by cell index, which also marks the cells already queued. A predecessor is
// stored as base + its index, and each search starts from a base above every value stored before,
// so that an entry below the base reads "not queued yet" and starting a search clears nothing. The
// entry past the cells stands for "no neighbour" (and for the start's predecessor) and always reads
// queued.
struct RouteSearch {
    std::vector<std::int32_t> queue;
    std::vector<int> bricksLeft;          // by queue position
    std::vector<std::uint32_t> cameFrom;  // base + predecessor once queued, below base before
    std::uint32_t base = 0;

    void Begin(std::size_t cells) {
        if (cameFrom.size() < cells + 1) {
            queue.resize(cells + 1);
            bricksLeft.resize(cells + 1);
            cameFrom.assign(cells + 1, 0);
            base = 0;
        }
        // Every value stored is below base + the array's size, whichever storey stored it.
        const auto span = static_cast<std::uint32_t>(cameFrom.size());
        if (base > std::numeric_limits<std::uint32_t>::max() - 2 * span) {
            std::fill(cameFrom.begin(), cameFrom.end(), 0);
            base = 0;
        }
        base += span;
        cameFrom[cells] = base + static_cast<std::uint32_t>(cells);
    }
};

// Breadth-first from the queue's first entry until the goal is queued; true when it was. A missing
// tile costs a brick; without one it is left unmarked, so that another path with bricks left may
// still reach it. Where the bricks cover every missing tile of the storey no path can run out, and
// the search (kBricksCanRunOut false) skips the bookkeeping: the same cells in the same order.
template <bool kBricksCanRunOut>
bool Expand(RouteSearch& search, const Korvane::NeighbourTable& table, std::int32_t goalCell) {
    std::int32_t* const queue = search.queue.data();
    int* const bricksLeft = search.bricksLeft.data();
    std::uint32_t* const cameFrom = search.cameFrom.data();
    const std::uint32_t base = search.base;
    const std::uint8_t* const disabled = table.disabled.data();
    const std::array<std::int32_t, 6>* const neighbours = table.neighbours.data();
    std::size_t tail = 1;
    for (std::size_t head = 0; head < tail; ++head) {
        const std::int32_t cell = queue[head];
        const std::array<std::int32_t, 6>& around = neighbours[cell];
        const int bricks = kBricksCanRunOut ? bricksLeft[head] : 0;
        const int noBricks = static_cast<int>(bricks < 1);
        // Written out once per neighbour slot: each slot's test is its own branch, which the
        // processor learns apart (on a grid, a given side is mostly already seen or mostly new).
        const auto visit = [&](const std::int32_t next) {
            if (cameFrom[next] >= base) return;  // also where there is no neighbour
            if constexpr (kBricksCanRunOut) {
                // One test, not two: which cells are missing is hard to predict, whether bricks
                // are left is not.
                const int cost = disabled[next];
                if ((cost & noBricks) != 0) return;
                bricksLeft[tail] = bricks - cost;
            }
            queue[tail++] = next;
            cameFrom[next] = base + static_cast<std::uint32_t>(cell);
        };
        visit(around[0]);
        visit(around[1]);
        visit(around[2]);
        visit(around[3]);
        visit(around[4]);
        visit(around[5]);
        // Neighbours queued after the goal in the same cell change nothing the route reads.
        if (cameFrom[goalCell] >= base) return true;
    }
    return false;
}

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
    search.queue[0] = startCell;
    search.bricksLeft[0] = bricksAvailable;
    search.cameFrom[static_cast<std::size_t>(startCell)] =
        search.base + static_cast<std::uint32_t>(cellCount);

    // The goal's predecessor is set when it is first queued, and nothing after changes it: the
    // search may stop there.
    const std::int32_t goalCell = table.IndexOf(*goal);
    if (goalCell == Korvane::NeighbourTable::kNone) return false;
    bool reached = startCell == goalCell;
    if (!reached && walkable) {
        const bool enough =
            static_cast<std::size_t>(std::max(bricksAvailable, 0)) >= cellCount ||
            bricksAvailable >=
                std::accumulate(table.disabled.begin(),
                                table.disabled.begin() + static_cast<std::ptrdiff_t>(cellCount), 0);
        reached = enough ? Expand<false>(search, table, goalCell) : Expand<true>(search, table, goalCell);
    }
    if (!reached) return false;

    const std::int32_t none = static_cast<std::int32_t>(cellCount);
    for (std::int32_t cell = goalCell; cell != startCell && cell != none;
         cell = static_cast<std::int32_t>(search.cameFrom[static_cast<std::size_t>(cell)] - search.base))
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
