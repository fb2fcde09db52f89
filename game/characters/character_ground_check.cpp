#include "game/characters/character_ground_check.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/base_character_behaviour.h"
#include "game/characters/brick_behavior.h"
#include "game/flow/level_controller.h"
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

void CharacterGroundCheck::Update() {
    if (!LevelController::IsGameplayActive()) return;
    BaseCharacterBehaviour* owner = characterController;
    if (owner == nullptr || owner->IsDied() || !owner->IsGrounded()) return;

    Korvane::MapLayer* layer = owner->CurrentLayer();
    Korvane::Hex* hex = Korvane::HexMap::WorldPosToHexStatic(layer, transform().position());
    if (hex == nullptr) return;

    const bool changed = hex != currentHex_;
    if (changed) {
        if (currentHex_ != nullptr) currentHex_->SteppedOff(*owner, true);
        currentHex_ = hex;
        hex->SteppedOn(*owner);
    }
    // Read after SteppedOn: a cell just rebuilt with a brick is ground at once.
    const bool disabled = currentHex_->State() == HexState::Disabled;
    isCharacterGrounded = !disabled;
    if (changed) {
        if (disabled) {
            owner->OnCharacterFall();
        } else {
            owner->OnCharacterGrounded();
        }
    }

    bool known = false;
    for (const auto& entry : steppedPlatformsDictionary) {
        if (entry.first == currentHex_) {
            known = true;
            break;
        }
    }
    if (!known)
        steppedPlatformsDictionary.emplace_back(currentHex_,
                                                engine::Time::unscaledTime() + AUTO_KILL_PLATFORM_DELAY);

    for (auto it = steppedPlatformsDictionary.begin(); it != steppedPlatformsDictionary.end(); ++it) {
        if (it->second > engine::Time::unscaledTime()) continue;
        Korvane::Hex* released = it->first;
        steppedPlatformsDictionary.erase(it);
        released->SteppedOff(*owner, false);
        break;
    }
}
