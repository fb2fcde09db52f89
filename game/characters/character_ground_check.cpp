#include "game/characters/character_ground_check.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/base_character_behaviour.h"
#include "game/characters/brick_behavior.h"
#include "game/flow/match_state.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"

namespace {
constexpr std::size_t kScheduleCapacity = 32;
}

void CharacterGroundCheck::Awake() {
    steppedPlatformsDictionary.reserve(kScheduleCapacity);
}

void CharacterGroundCheck::Clear() {
    steppedPlatformsDictionary.clear();
    currentHex_ = nullptr;
}

void CharacterGroundCheck::Track(BaseCharacterBehaviour& owner, Korvane::Hex& hex) {
    const bool changed = &hex != currentHex_;
    if (changed) {
        if (currentHex_ != nullptr) currentHex_->SteppedOff(owner, true);
        currentHex_ = &hex;
        hex.SteppedOn(owner);
    }
    // Read after SteppedOn: a cell just rebuilt with a brick is ground at once.
    const bool disabled = currentHex_->State() == HexState::Disabled;
    isCharacterGrounded = !disabled;
    if (changed) {
        if (disabled) {
            owner.OnCharacterFall();
        } else {
            owner.OnCharacterGrounded();
        }
    }

    Schedule(currentHex_);
    // Over a missing cell without falling, the character hangs on the rim of a standing neighbour:
    // that tile counts as touched too, so it drops in its turn and the character goes down.
    if (disabled) {
        const engine::Vector3 at = transform().position();
        Korvane::Hex* holding = nullptr;
        float best = 0.0f;
        currentHex_->ForEachNeighbour(
            [&](Korvane::Hex* neighbour) {
                if (neighbour->State() != HexState::Active) return;
                const float dx = neighbour->worldPos.x - at.x, dz = neighbour->worldPos.z - at.z;
                const float d = dx * dx + dz * dz;
                if (holding == nullptr || d < best) {
                    holding = neighbour;
                    best = d;
                }
            },
            true);
        if (holding != nullptr) Schedule(holding);
    }
}

void CharacterGroundCheck::Schedule(Korvane::Hex* hex) {
    for (const auto& entry : steppedPlatformsDictionary)
        if (entry.first == hex) return;
    steppedPlatformsDictionary.emplace_back(hex, engine::Time::unscaledTime() + AUTO_KILL_PLATFORM_DELAY);
}

void CharacterGroundCheck::Update() {
    if (!MatchState::IsGameplayActive()) return;
    BaseCharacterBehaviour* owner = characterController;
    if (owner == nullptr || owner->IsDied() || !owner->IsGrounded()) return;

    Korvane::MapLayer* layer = owner->CurrentLayer();
    Korvane::Hex* hex = Korvane::HexMap::WorldPosToHexStatic(layer, transform().position());
    // Over no cell (hanging on the rim of a tile at the map's outer edge) the cells already touched
    // still drop on time; otherwise a character could stand there for good.
    if (hex != nullptr) Track(*owner, *hex);

    for (auto it = steppedPlatformsDictionary.begin(); it != steppedPlatformsDictionary.end(); ++it) {
        if (it->second > engine::Time::unscaledTime()) continue;
        Korvane::Hex* released = it->first;
        steppedPlatformsDictionary.erase(it);
        released->SteppedOff(*owner, false);
        break;
    }
}
