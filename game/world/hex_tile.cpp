// The tile side of a cell: where the cell talks to its tile component, and the step-off rule.
#include <algorithm>

#include "game/world/hex.h"
#include "game/world/platform_behaviour.h"

namespace Korvane {

void Hex::PrepareTile() {
    // Spawning hands tiles out in place already; an unchanged pose is not written again, since each
    // write also moves the tile's collider in the physics world.
    if (platform->transform().position() != worldPos) platform->transform().SetPosition(worldPos);
    // A cell that starts missing (a border or a hidden cell) lays its tile without a collider.
    platform->ResetPlatfrom(state_ != HexState::Disabled);
}

void Hex::ShowStateOnTile(bool immediately) {
    if (state_ == HexState::Disabled) {
        platform->SetDisabledState(immediately);
    } else {
        platform->SetActiveState(immediately);
    }
}

void Hex::SteppedOff(engine::Behaviour& character, bool isGraphicStepOff) {
    auto it = std::find(steppedCharacters.begin(), steppedCharacters.end(), &character);
    if (it != steppedCharacters.end()) steppedCharacters.erase(it);

    if (steppedCharacters.empty()) {
        SpringBackTile();
        if (isGraphicStepOff) return;
    }
    if (state_ != HexState::Active) return;
    if (platform != nullptr) platform->OnDrop();
    ChangeHexState(HexState::Disabled, false);
}

void Hex::StandOnTile(engine::Behaviour* character) {
    steppedCharacters.push_back(character);
    DipTile();
}

void Hex::DipTile() {
    if (platform != nullptr) platform->OnStep();
}

void Hex::SpringBackTile() {
    if (platform != nullptr) platform->OnStepOff();
}

engine::Vector3 Hex::TilePosition() const {
    return platform != nullptr ? platform->transform().position() : worldPos;
}

engine::Quaternion Hex::TileRotation() const {
    return platform != nullptr ? platform->transform().rotation() : engine::quat::Identity();
}

}  // namespace Korvane
