#include "game/characters/character_auto_jump.h"

#include <algorithm>

#include "engine/physics/collider.h"

void CharacterAutoJump::Awake() {
    groundColliders.reserve(64);
}

void CharacterAutoJump::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(GROUND_TAG) && !other.CompareTag(PLATFORM_TAG)) return;
    if (std::find(groundColliders.begin(), groundColliders.end(), &other) == groundColliders.end())
        groundColliders.push_back(&other);
    isGroundInFront = true;
}
