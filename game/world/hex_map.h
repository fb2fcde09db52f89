// The runtime hex map: the storeys of the current level, top first, and the questions characters
// and opponents ask of it many times per second (which storey is at this height, which cell is
// under this point, a random solid tile, the tiles with bricks). State is static, one map per game;
// the component on the scene object only marks its lifetime (created: an empty map; destroyed: the
// map is dropped with the scene's tiles). Level spawning fills it; every level load empties it first.
//
// Lifetimes: a MapLayer* or Hex* obtained here is valid until the next Clear() (the next level
// load) or the map object's destruction. Holders of such pointers drop them when a level is built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "game/world/hex_grid.h"
#include "game/world/map_layer.h"

namespace Korvane {

class HexMap : public engine::Behaviour {
public:
    using HexDelegate = Korvane::HexDelegate;

    static constexpr float HEX_WIDTH = HexGrid::HEX_WIDTH;
    static constexpr float HEX_WIDTH_HALF = HexGrid::HEX_WIDTH_HALF;
    static constexpr float HEX_HEIGHT = HexGrid::HEX_HEIGHT;
    static constexpr float HEX_HEIGHT_HALF = HexGrid::HEX_HEIGHT_HALF;
    static constexpr const std::array<engine::Vector2Int, 6>& NeighbourCoordsEven =
        HexGrid::NeighbourCoordsEven;
    static constexpr const std::array<engine::Vector2Int, 6>& NeighbourCoordsOdd =
        HexGrid::NeighbourCoordsOdd;

    static HexMap* instance;

    void Awake() override;
    void OnDestroy() override;

    // Registered storeys in order: the spawn layer first, then the level's layers top to bottom.
    static const std::vector<MapLayer*>& MapLayersList() { return layers_; }
    // Appends the layer (the map owns it from now on) and returns it; nullptr is ignored.
    static MapLayer* InitLayers(std::unique_ptr<MapLayer> mapLayer);
    // Drops every layer and cell. The layers are kept emptied, to be filled again by the next level
    // (SpareLayer).
    static void Clear();
    // An emptied layer of an earlier level, no longer registered, or nullptr when there is none.
    // The caller refills it (MapLayer::Refill) and registers it again with InitLayers.
    static std::unique_ptr<MapLayer> SpareLayer();
    // Counts the clears: whatever keeps a cell or a storey compares it to drop them after a rebuild.
    static std::uint64_t Generation() { return generation_; }
    // Position of the layer in MapLayersList, or -1.
    static int IndexOf(const MapLayer* layer);
    static bool Contains(const MapLayer* layer) { return IndexOf(layer) >= 0; }

    // The first storey, from the top, that `position` is not more than 0.2 below; the bottom storey
    // when it is below them all; nullptr when no storey is registered.
    static MapLayer* GetLayer(const engine::Vector3& position);
    static engine::Vector2Int GetApproximateHexCoords(const engine::Vector3& worldPos);
    // The cell of `layer` whose tile is closest to `worldPos`, searched from the approximate cell and
    // its six neighbours (ties keep the earlier: the guess, then table order). nullptr when the
    // guessed cell is not on the layer. Missing tiles are found like standing ones.
    static Hex* WorldPosToHex(const MapLayer* layer, const engine::Vector3& worldPos);
    static Hex* WorldPosToHexStatic(const MapLayer* layer, const engine::Vector3& worldPos) {
        return WorldPosToHex(layer, worldPos);
    }
    // The cell at `coordinates` of a registered layer; nullptr for an unregistered layer.
    static Hex* GetHex(const MapLayer* layer, engine::Vector2Int coordinates);
    static Hex* GetHexStatic(const MapLayer* layer, engine::Vector2Int coordinates) {
        return GetHex(layer, coordinates);
    }
    static Hex* GetExistingHex(const MapLayer* layer, engine::Vector2Int coordinates) {
        return GetHex(layer, coordinates);
    }
    // A random standing cell of the layer, one that carries a brick if there is any.
    static Hex* GetRandomActiveHexOnIsland(const MapLayer* layer);
    // A random standing cell of the layer at `layerIndex`; when there is none, a Hidden cell is
    // raised (solid at once) and returned. nullptr when neither exists or the index is out of range.
    static Hex* GetRandomActiveHex(int layerIndex);
    // The layer's standing cells that carry a brick, in the layer's order.
    static std::vector<Hex*> GetHexesWithBricks(const MapLayer* layer);
    // Same, into `out` (cleared first), for callers that keep a buffer.
    static void GetHexesWithBricks(const MapLayer* layer, std::vector<Hex*>& out);

    // Back to an empty map with no instance; run by every new world.
    static void ResetStatics();

private:
    static std::vector<std::unique_ptr<MapLayer>> owned_;
    static std::vector<std::unique_ptr<MapLayer>> spare_;
    static std::vector<MapLayer*> layers_;
    static std::uint64_t generation_;
};

}  // namespace Korvane

using Korvane::HexMap;
