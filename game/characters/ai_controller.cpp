#include "game/characters/ai_controller.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "framework/pool/pool.h"
#include "framework/pool/pool_manager.h"
#include "game/characters/enemy_behaviour.h"
#include "game/flow/level_controller.h"
#include "game/world/hex.h"

AIController* AIController::instance = nullptr;
engine::SimpleEvent AIController::OnOponentsAmountChanged;
engine::Ref<Korvane::Pool> AIController::enemiesPool;
std::vector<EnemyBehaviour*> AIController::enemiesList;
int AIController::aliveEnemiesAmount = 0;

namespace {

// The search's memory, kept between calls: the queue and a visited table keyed by cell with a
// generation stamp, so starting a search is one increment instead of clearing the table.
struct RouteSearch {
    struct Slot {
        Korvane::Hex* key = nullptr;
        Korvane::Hex* cameFrom = nullptr;
        std::uint32_t generation = 0;
    };

    std::vector<AIController::HexRouteData> frontier;
    std::vector<Slot> slots;
    std::uint32_t generation = 0;
    std::size_t used = 0;

    static std::size_t HashOf(const Korvane::Hex* hex) {
        auto bits = reinterpret_cast<std::uintptr_t>(hex);
        bits ^= bits >> 17;
        bits *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(bits >> 20);
    }

    void Begin() {
        frontier.clear();
        used = 0;
        if (slots.empty()) slots.resize(1024);
        if (++generation == 0) {
            for (Slot& s : slots) s.generation = 0;
            generation = 1;
        }
    }

    Slot* Find(const Korvane::Hex* hex) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = HashOf(hex) & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.generation != generation) return nullptr;
            if (s.key == hex) return &s;
        }
    }

    void Insert(Korvane::Hex* hex, Korvane::Hex* from) {
        if ((used + 1) * 2 > slots.size()) Grow();
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = HashOf(hex) & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.generation != generation) {
                s = {hex, from, generation};
                ++used;
                return;
            }
            if (s.key == hex) {
                s.cameFrom = from;
                return;
            }
        }
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots);
        slots.assign(old.size() * 2, Slot{});
        const std::uint32_t live = generation;
        generation = 1;
        used = 0;
        for (const Slot& s : old)
            if (s.generation == live) Insert(s.key, s.cameFrom);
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

void AIController::Awake() {
    if (instance != nullptr && instance != this) {
        engine::Destroy(*this);
        return;
    }
    instance = this;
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
    const std::vector<ActiveHex>& spawnHexes = LevelController::SpawnLayer().island.activeHexes;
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
    if (aliveEnemiesAmount <= 0) LevelController::OnAllEnemiesDied();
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
    search.Begin();
    search.frontier.push_back({start, bricksAvailable});
    search.Insert(start, nullptr);

    bool reached = false;
    HexRouteData current;
    auto visit = [&search, &current](Korvane::Hex* neighbour) {
        if (search.Find(neighbour) != nullptr) return;
        if (neighbour->State() == HexState::Disabled) {
            // Not marked: another path with bricks left may still reach it.
            if (current.bricksAvailable < 1) return;
            search.frontier.push_back({neighbour, current.bricksAvailable - 1});
        } else {
            search.frontier.push_back({neighbour, current.bricksAvailable});
        }
        search.Insert(neighbour, current.hex);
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

    for (Korvane::Hex* hex = goal; hex != start;) {
        route.push_back(hex);
        const RouteSearch::Slot* slot = search.Find(hex);
        hex = slot != nullptr ? slot->cameFrom : start;
    }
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
