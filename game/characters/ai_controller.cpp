#include "game/characters/ai_controller.h"

#include <algorithm>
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
#include "game/world/map_layer.h"

AIController* AIController::instance = nullptr;
engine::SimpleEvent AIController::OnOponentsAmountChanged;
engine::Ref<Korvane::Pool> AIController::enemiesPool;
std::vector<EnemyBehaviour*> AIController::enemiesList;
int AIController::aliveEnemiesAmount = 0;

namespace {

// The search's memory, kept between calls: the queue, and the visited marks and predecessors in
// flat arrays over the storey's bounding box of grid coordinates, stamped with a generation so that
// starting a search is one increment instead of clearing them.
struct RouteSearch {
    std::vector<AIController::HexRouteData> frontier;
    std::vector<std::uint32_t> visited;
    std::vector<Korvane::Hex*> cameFrom;
    std::uint32_t generation = 0;
    int minX = 0, minY = 0, width = 0, height = 0;

    // False for a cell outside any storey.
    bool Begin(const Korvane::MapLayer* layer) {
        frontier.clear();
        if (layer == nullptr || layer->Map().empty()) return false;
        int maxX = 0, maxY = 0;
        bool first = true;
        for (const Korvane::Hex* hex : layer->Map()) {
            const engine::Vector2Int c = hex->GridHexCoords();
            if (first) {
                minX = maxX = c.x;
                minY = maxY = c.y;
                first = false;
                continue;
            }
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        width = maxX - minX + 1;
        height = maxY - minY + 1;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (visited.size() < cells) {
            visited.assign(cells, 0);
            cameFrom.assign(cells, nullptr);
            generation = 0;
        }
        if (++generation == 0) {
            std::fill(visited.begin(), visited.end(), 0);
            generation = 1;
        }
        return true;
    }

    // Slot of a cell of the storey the search began on; -1 for any other.
    std::ptrdiff_t SlotOf(const Korvane::Hex* hex) const {
        const engine::Vector2Int c = hex->GridHexCoords();
        const int x = c.x - minX, y = c.y - minY;
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return static_cast<std::ptrdiff_t>(y) * width + x;
    }
    bool IsVisited(std::ptrdiff_t slot) const {
        return visited[static_cast<std::size_t>(slot)] == generation;
    }
    void Mark(std::ptrdiff_t slot, Korvane::Hex* from) {
        visited[static_cast<std::size_t>(slot)] = generation;
        cameFrom[static_cast<std::size_t>(slot)] = from;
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
    if (nicknamesDatabase.nicknames.empty()) nicknamesDatabase = NicknamesDatabase::Load();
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

    std::vector<std::string> names;
    if (instance != nullptr) names = instance->nicknamesDatabase.GetRandomUniqueNicks(amount);
    Korvane::Pool* pool = EnemiesPool();
    int spawned = 0;
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* object =
            pool != nullptr
                ? pool->GetPooledObject(spawnHexes[static_cast<std::size_t>(i + 1)].position, true)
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
        const std::string name =
            names.empty() ? std::string() : names[static_cast<std::size_t>(i) % names.size()];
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
    if (start == nullptr || goal == nullptr) return false;
    RouteSearch& search = Search();
    if (!search.Begin(start->mapLayer)) return false;
    const std::ptrdiff_t startSlot = search.SlotOf(start);
    if (startSlot < 0 || goal->mapLayer != start->mapLayer) return false;
    search.frontier.push_back({start, bricksAvailable});
    search.Mark(startSlot, nullptr);

    bool reached = false;
    HexRouteData current;
    auto visit = [&search, &current](Korvane::Hex* neighbour) {
        const std::ptrdiff_t slot = search.SlotOf(neighbour);
        if (slot < 0 || search.IsVisited(slot)) return;
        if (neighbour->State() == HexState::Disabled) {
            // Not marked: another path with bricks left may still reach it.
            if (current.bricksAvailable < 1) return;
            search.frontier.push_back({neighbour, current.bricksAvailable - 1});
        } else {
            search.frontier.push_back({neighbour, current.bricksAvailable});
        }
        search.Mark(slot, current.hex);
    };
    for (std::size_t head = 0; head < search.frontier.size(); ++head) {
        current = search.frontier[head];
        if (current.hex == goal) {
            reached = true;
            break;
        }
        current.hex->ForEachNeighbour(visit, true);
    }
    if (!reached) return false;

    for (Korvane::Hex* hex = goal; hex != start && hex != nullptr;
         hex = search.cameFrom[static_cast<std::size_t>(search.SlotOf(hex))])
        route.push_back(hex);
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
