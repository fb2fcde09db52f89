#include "game/characters/character_auto_jump.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/characters/base_character_behaviour.h"
#include "game/world/hex.h"
#include "game/world/hex_map.h"
#include "game/world/platform_behaviour.h"
#include "game/world/visuals/world_meshes.h"

void CharacterAutoJump::Awake() {
    // Room for every tile of the largest level: meeting a new one never allocates in a match.
    groundColliders.reserve(2048);
}

void CharacterAutoJump::FixedUpdate() {
    if (characterController == nullptr) return;
    const Korvane::MapLayer* layer = characterController->CurrentLayer();
    if (layer == nullptr) return;
    const engine::Vector3 at = transform().position();
    Korvane::Hex* cell = Korvane::HexMap::WorldPosToHexStatic(layer, at);
    if (cell == nullptr || cell->State() == HexState::Disabled) return;
    // The tile stands with its top at the cell's position, as thick as the tile mesh: the sphere must
    // dip into it (resting exactly on the top, as the sensor of a character standing on flat ground
    // does, is no contact). Asked first: most steps end here, before the tile is looked at.
    const float above = at.y - kRadius - cell->worldPos.y;
    if (above >= 0.0f || above <= -(2.0f * kRadius + tt::visuals::kHexThickness)) return;
    if (cell->platform == nullptr) return;
    engine::Collider* tile = cell->platform->platformCollider;
    if (tile == nullptr || !tile->enabled()) return;
    OnTriggerEnter(*tile);
}

void CharacterAutoJump::OnTriggerEnter(engine::Collider& other) {
    const std::uint64_t map = Korvane::HexMap::Generation();
    if (&other != lastMet_ || map != lastMetMap_) {
        if (!other.CompareTag(GROUND_TAG) && !other.CompareTag(PLATFORM_TAG)) return;
        if (std::find(groundColliders.begin(), groundColliders.end(), &other) == groundColliders.end())
            groundColliders.push_back(&other);
        lastMet_ = &other;
        lastMetMap_ = map;
    }
    isGroundInFront = true;
}
