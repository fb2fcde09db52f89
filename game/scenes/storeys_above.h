// Keeps the storeys above the player out of the way of the camera. Once the player has dropped
// below a storey, that storey's tiles fade out quickly and stay hidden, so what remains of it no
// longer hangs between the camera and the player (and no near plane has to slice through it). The
// tiles keep their colliders: opponents still running up there keep their ground. A tile's next use
// from the pool shows it again. Opponents, their names and the pickups on a hidden storey go with
// it: the camera's ceiling leaves out whatever is wholly above the lowest hidden storey's floor.
// It also tells the follow camera how far down it may go: to the bottom storey and no further. The
// bottom storey itself always stays: the camera never goes below it, so it never hangs in front,
// and a player falling out sees it from above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace Korvane {
class MapLayer;
}

class StoreysAbove : public engine::Behaviour {
public:
    // The player counts as below a storey once this far under its floor (a hop never gets there).
    static constexpr float kBelowMargin = 0.75f;
    // How far under the bottom storey's floor the camera still follows a falling player.
    static constexpr float kCameraFloorBelowBottom = 1.0f;

    void LateUpdate() override;

    // The storeys hidden so far in this level.
    const std::vector<const Korvane::MapLayer*>& Hidden() const { return hidden_; }

    // Fades kept ready beyond the largest storey's cells, for tiles dropping meanwhile.
    static constexpr std::size_t kSpareFades = 64;

private:
    static void HideTiles(const Korvane::MapLayer& layer);
    // Once per level: room for hiding every storey, the largest in one frame.
    void PrepareForLevel(const std::vector<Korvane::MapLayer*>& layers);
    std::vector<const Korvane::MapLayer*> hidden_;
    std::uint64_t reservedGeneration_ = 0;
    bool reserved_ = false;
};
