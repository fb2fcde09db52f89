#include "game/characters/character_ground_check.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/characters/base_character_behaviour.h"
#include "game/characters/brick_behavior.h"
#include "game/flow/match_state.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/platform_behaviour.h"

namespace {
constexpr std::size_t kScheduleCapacity = 32;
}

void CharacterGroundCheck::Awake() {
    steppedPlatformsDictionary.reserve(kScheduleCapacity);
    contacts_.reserve(kScheduleCapacity);
    rims_.reserve(kScheduleCapacity);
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
    // Over a missing cell the character may hang on the rim of a standing neighbour: a tile it
    // really rests on counts as touched too, so it drops in its turn and the character goes down.
    // A character merely falling through the gap touches nothing.
    if (disabled) ScheduleRimsHolding(owner, *currentHex_);
}

void CharacterGroundCheck::ScheduleRimsHolding(BaseCharacterBehaviour& owner, Korvane::Hex& gap) {
    if (body_ == nullptr) body_ = owner.GetComponent<engine::CapsuleCollider>();
    if (body_ == nullptr) return;
    // The standing tiles that may hold the character: the gap's neighbours and, sunk a little into
    // a gap of the storey above (feet just under its top, so the character is classed on the
    // storey below), the tile up there and its neighbours, or the character would stay on such a
    // corner for good. In this order they count as touched.
    rims_.clear();
    const auto standing = [&](Korvane::Hex* cell) {
        if (cell->State() == HexState::Active && cell->platform != nullptr &&
            cell->platform->platformCollider != nullptr)
            rims_.push_back(cell);
    };
    gap.ForEachNeighbour(standing, true);
    const auto& layers = Korvane::HexMap::MapLayersList();
    const int index = Korvane::HexMap::IndexOf(owner.CurrentLayer());
    if (index > 0) {
        const Korvane::MapLayer* above = layers[static_cast<std::size_t>(index - 1)];
        if (Korvane::Hex* overhead =
                Korvane::HexMap::WorldPosToHexStatic(above, owner.transform().position())) {
            standing(overhead);
            overhead->ForEachNeighbour(standing, true);
        }
    }
    // Only the layers of those tiles are asked for. With none, the query still runs, at no reach:
    // a query brings the physics world's tile search up to date, and the world must see that at
    // the same moments as before, or Bullet would meet its pairs in another order.
    int tileLayers = 0;
    for (const Korvane::Hex* cell : rims_) {
        const int layer = cell->platform->platformCollider->gameObject().layer();
        if (layer >= 0 && layer < 32) tileLayers |= 1 << layer;
    }
    // The capsule's lower cap, a little grown: what the character stands on touches it.
    const float radius = body_->radius();
    const engine::Vector3 foot = owner.transform().position() + body_->center() -
                                 engine::Vector3(0.0f, std::max(body_->height() * 0.5f - radius, 0.0f), 0.0f);
    engine::Physics::OverlapSphereNonAlloc(foot, tileLayers != 0 ? radius + kContactSkin : 0.0f, contacts_,
                                           tileLayers, engine::QueryTriggerInteraction::Ignore);
    for (Korvane::Hex* cell : rims_) {
        const engine::Collider* tile = cell->platform->platformCollider;
        if (std::find(contacts_.begin(), contacts_.end(), tile) != contacts_.end()) Schedule(cell);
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

    const float now = engine::Time::unscaledTime();
    for (const auto& entry : steppedPlatformsDictionary) {
        // Outside the warning time a tile shows nothing: its cell is not even looked at.
        const float left = entry.second - now;
        if (!PlatformBehaviour::InWarningTime(left)) continue;
        if (entry.first->State() == HexState::Active && entry.first->platform != nullptr)
            entry.first->platform->Warn(left);
    }
    for (auto it = steppedPlatformsDictionary.begin(); it != steppedPlatformsDictionary.end(); ++it) {
        if (it->second > now) continue;
        Korvane::Hex* released = it->first;
        steppedPlatformsDictionary.erase(it);
        released->SteppedOff(*owner, false);
        break;
    }
}
