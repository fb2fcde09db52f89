/*
 * Switches a brick between lying on a tile and being carried, through its trigger and its multy
 * visual.
 */
#include "game/characters/brick_behavior.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/world/hex.h"

void BrickBehavior::Init(bool isMulty) {
    if (trigger != nullptr) trigger->SetEnabled(true);
    isMulty_ = isMulty;
    if (multyVisuals != nullptr) multyVisuals->SetActive(isMulty);
}

void BrickBehavior::LayOnTile(Korvane::Hex& hex, bool multy) {
    hex.SetBrick(this);
    Init(multy);
}

void BrickBehavior::GetPickedUp() {
    if (trigger != nullptr) trigger->SetEnabled(false);
    if (multyVisuals != nullptr) multyVisuals->SetActive(false);
}

// isMulty_ keeps its value while the brick is switched off; the next Init sets it anew.
void BrickBehavior::OnDisable() {
    if (multyVisuals != nullptr) multyVisuals->SetActive(false);
}
