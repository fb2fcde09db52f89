#include "game/world/level_spawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/prefs/prefs_settings.h"
#include "game/flow/match_state.h"
#include "game/world/colors_database.h"
#include "game/world/hex_dictionary.h"
#include "game/world/hex_map.h"
#include "game/world/platform_behaviour.h"
#include "game/world/pool_handler.h"

namespace Korvane {

namespace {
// Unit scale and no rotation; the caller puts the object in place right after, so the passage through
// the origin is skipped: each transform write of a tile also moves its collider in the physics world.
void ResetTransform(engine::Transform& transform) {
    if (transform.localScale() != engine::Vector3(1.0f)) transform.SetLocalScale(engine::Vector3(1.0f));
    if (transform.rotation() != engine::quat::Identity()) transform.SetRotation(engine::quat::Identity());
}

int PickupCells(const Layer& layer) {
    if (layer.offsetY == LevelSpawner::kNoPickupsHeight) return 0;
    return static_cast<int>(std::count_if(layer.island.activeHexes.begin(), layer.island.activeHexes.end(),
                                          [](const ActiveHex& hex) { return hex.type == HexType::Ground; }));
}
}  // namespace

float LevelSpawner::Draw() const {
    return randomSource ? randomSource() : engine::Random::value();
}

void LevelSpawner::LoadLevel(const Level& level) {
    const Layer& spawnLayer = MatchState::SpawnLayer();
    const int n = static_cast<int>(level.layers.size()) + 1;
    const ColorsPreset& preset =
        ColorsDatabase::GetPresetForLevel(PrefsSettings::GetInt(PrefsSettings::Key::LevelId));
    for (int i = 0; i < n; ++i) {
        const LayerColors colors = preset.GetColorsForLayer(ColorsPreset::LayerIndexForStorey(i, n));
        SpawnLayer(i == 0 ? spawnLayer : level.layers[static_cast<std::size_t>(i - 1)], colors);
    }
}

void LevelSpawner::SpawnLayer(const Layer& layer, const LayerColors& colors) const {
    const float chanceOfMulty = MatchState::ChanceOfMultyBrickSpawn();
    const float chanceOfBrick = MatchState::ChanceOfSingleBrickSpawn() + chanceOfMulty;
    const float chanceOfCoin = MatchState::ChanceOfCoinSpawn();
    const bool pickupsAllowed = layer.offsetY != kNoPickupsHeight;

    // The previous level's storeys are filled again, so that a load allocates no cells.
    std::unique_ptr<MapLayer> mapLayer = HexMap::SpareLayer();
    if (mapLayer == nullptr) mapLayer = std::make_unique<MapLayer>(HexDictionary(), layer.offsetY);
    HexDictionary& map = mapLayer->Refill(layer.offsetY);
    map.Reserve(layer.island.activeHexes.size());
    for (const ActiveHex& authored : layer.island.activeHexes) {
        const ActiveHex hexData(authored.position, authored.gridPosition, authored.type);
        PlatformBehaviour* platform = PoolHandler::GetPlatform(hexData.position);
        if (platform != nullptr) {
            ResetTransform(platform->transform());
            // Shown when the cell lays the tile (Hex::PrepareTile).
            platform->SetBaseColor(hexData.type == HexType::Border ? colors.BorderColor()
                                                                   : colors.LayerColor());
        }
        Hex* hex = map.Add(hexData, platform);
        if (hex == nullptr) {
            // A second cell on a taken grid place would leave its tile standing with no cell to
            // drop it; it is left out instead.
            engine::Log::Error(
                fmt::format("[LevelSpawner]: two cells at grid position ({}, {}) on the storey at height {}; "
                            "the second is left out",
                            hexData.gridPosition.x, hexData.gridPosition.y, layer.offsetY));
            if (platform != nullptr) platform->gameObject().SetActive(false);
            continue;
        }

        const float r = Draw();
        if (hexData.type != HexType::Ground || !pickupsAllowed) continue;
        // Pickups are laid first and switched on after, so their colliders enter the physics world
        // where they lie.
        if (r < chanceOfBrick) {
            if (TilePickup* brick = PoolHandler::GetBrick(false)) {
                ResetTransform(brick->PickupTransform());
                brick->LayOnTile(*hex, r < chanceOfMulty);
                brick->PickupTransform().gameObject().SetActive(true);
            }
        }
        const float r2 = Draw();
        if (r2 < chanceOfCoin && !hex->HasBrick()) {
            if (TilePickup* coin = PoolHandler::GetCoin(false)) {
                ResetTransform(coin->PickupTransform());
                coin->LayOnTile(*hex, false);
                coin->PickupTransform().gameObject().SetActive(true);
            }
        }
    }
    mapLayer->AdoptCells();
    HexMap::InitLayers(std::move(mapLayer));
}

LevelPoolSizes LevelSpawner::PoolSizesFor(const std::vector<Level>& levels, const Layer& spawnLayer) {
    LevelPoolSizes sizes;
    for (const Level& level : levels) {
        int tiles = static_cast<int>(spawnLayer.island.activeHexes.size());
        int pickups = PickupCells(spawnLayer);
        for (const Layer& layer : level.layers) {
            tiles += static_cast<int>(layer.island.activeHexes.size());
            pickups += PickupCells(layer);
        }
        sizes.platforms = std::max(sizes.platforms, tiles);
        sizes.bricks = std::max(sizes.bricks, pickups);
        sizes.coins = std::max(sizes.coins, pickups);
    }
    return sizes;
}

}  // namespace Korvane
