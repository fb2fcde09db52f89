// Turns the authored records of one level into the runtime hex map: one storey for the shared
// spawn layer, then one per level layer, top to bottom. Every cell gets a tile from the "Platform"
// pool (also cells that start missing: their tile is invisible and not solid until built), tinted
// from the level's colour preset; ground tiles get bricks and coins by the level controller's
// chances. Authored records are copied, never touched, and nothing is created when the pools are
// large enough (PoolSizesFor): a load is pool hand-outs, transform writes, draws and insertions.
//
// Runs to completion on the main thread; call it only on an empty map (LevelController::LoadLevel
// disposes of the previous level first).
#pragma once

#include <functional>
#include <vector>

#include "game/world/level.h"

class LayerColors;

namespace Korvane {

class MapLayer;

// Objects each level pool must hold so that no level load ever grows it.
struct LevelPoolSizes {
    int platforms = 0;
    int bricks = 0;
    int coins = 0;
};

class LevelSpawner {
public:
    // Bricks and coins never lie on a storey at exactly this height (the start storey's).
    static constexpr float kNoPickupsHeight = 7.0f;

    // Uniform draws in [0, 1]; empty means the game's shared generator. Each cell takes one draw,
    // and a ground cell off the start height one more for its coin.
    std::function<float()> randomSource;

    void LoadLevel(const Level& level);

    // The largest count of tiles, and of ground cells that may get a brick or a coin, that any of
    // `levels` needs together with `spawnLayer`.
    static LevelPoolSizes PoolSizesFor(const std::vector<Level>& levels, const Layer& spawnLayer);

private:
    float Draw() const;
    void SpawnLayer(const Layer& layer, const LayerColors& colors) const;
};

}  // namespace Korvane
