#include "game/world/hex_map.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace Korvane {

HexMap* HexMap::instance = nullptr;
std::vector<std::unique_ptr<MapLayer>> HexMap::owned_;
std::vector<std::unique_ptr<MapLayer>> HexMap::spare_;
std::vector<MapLayer*> HexMap::layers_;
std::uint64_t HexMap::generation_ = 0;

namespace {
// Emptied layers kept for the next level: more than any level has storeys.
constexpr std::size_t kSpareLayers = 32;
// A point counts as on a storey down to this far below the storey's height.
constexpr float kLayerTolerance = 0.2f;

const bool kResetRegistered = [] {
    engine::StaticReset::Register([] { HexMap::ResetStatics(); });
    return true;
}();

float SqrDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The storey's flat table of cells by grid position, or nullptr while it does not hold every cell
// of the layer (cells still being added by a load): then the layer's dictionary answers.
const NeighbourTable* FlatTable(const MapLayer& layer) {
    const NeighbourTable& table = layer.Neighbours();
    return table.cells.size() == layer.Map().size() ? &table : nullptr;
}

// The cell of the layer at `coords`, or nullptr.
Hex* CellAt(const MapLayer& layer, engine::Vector2Int coords) {
    const NeighbourTable* table = FlatTable(layer);
    if (table == nullptr) return layer.GetHex(coords);
    const std::int32_t index = table->IndexAt(coords);
    return index != NeighbourTable::kNone ? table->cells[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

void HexMap::Awake() {
    instance = this;
    Clear();
}

void HexMap::OnDestroy() {
    if (instance != this) return;
    // The tiles the cells point at go with the scene.
    Clear();
    instance = nullptr;
}

void HexMap::ResetStatics() {
    (void)kResetRegistered;
    instance = nullptr;
    Clear();
    spare_.clear();  // a new world starts from nothing kept
}

MapLayer* HexMap::InitLayers(std::unique_ptr<MapLayer> mapLayer) {
    if (mapLayer == nullptr) return nullptr;
    MapLayer* layer = mapLayer.get();
    if (IndexOf(layer) >= 0) return layer;
    owned_.push_back(std::move(mapLayer));
    layers_.push_back(layer);
    return layer;
}

void HexMap::Clear() {
    for (MapLayer* layer : layers_) layer->Clear();
    layers_.clear();
    // Kept for the next level, up to a level's worth: whoever makes layers of their own (tools,
    // tests) does not pile them up.
    for (std::unique_ptr<MapLayer>& layer : owned_)
        if (spare_.size() < kSpareLayers) spare_.push_back(std::move(layer));
    owned_.clear();
    ++generation_;
}

std::unique_ptr<MapLayer> HexMap::SpareLayer() {
    if (spare_.empty()) return nullptr;
    std::unique_ptr<MapLayer> layer = std::move(spare_.back());
    spare_.pop_back();
    return layer;
}

int HexMap::IndexOf(const MapLayer* layer) {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == layer) return static_cast<int>(i);
    return -1;
}

MapLayer* HexMap::GetLayer(const engine::Vector3& position) {
    if (layers_.empty()) return nullptr;
    for (MapLayer* layer : layers_)
        if (position.y >= layer->OffsetY() - kLayerTolerance) return layer;
    return layers_.back();
}

engine::Vector2Int HexMap::GetApproximateHexCoords(const engine::Vector3& worldPos) {
    return HexGrid::ApproximateCell(worldPos);
}

Hex* HexMap::WorldPosToHex(const MapLayer* layer, const engine::Vector3& worldPos) {
    if (layer == nullptr) return nullptr;
    const engine::Vector2Int guess = GetApproximateHexCoords(worldPos);
    const NeighbourTable* table = FlatTable(*layer);
    if (table == nullptr) {
        Hex* best = layer->GetHex(guess);
        if (best == nullptr) return nullptr;
        float bestDistance = SqrDistance(best->worldPos, worldPos);
        for (const engine::Vector2Int& offset : HexGrid::NeighbourOffsets(guess.y)) {
            Hex* candidate = layer->GetHex(guess + offset);
            if (candidate == nullptr) continue;
            const float distance = SqrDistance(candidate->worldPos, worldPos);
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    }
    // The same search over the table: its neighbour slots are the dictionary's neighbours in the
    // same order, and the slot past the last cell stands for a missing one.
    const std::int32_t at = table->IndexAt(guess);
    if (at == NeighbourTable::kNone) return nullptr;
    // The cells' centres come from the table's own array, so only the cell found is read.
    const std::size_t none = table->cells.size();
    auto best = static_cast<std::size_t>(at);
    float bestDistance = SqrDistance(table->centres[best], worldPos);
    for (const std::int32_t slot : table->neighbours[best]) {
        const auto index = static_cast<std::size_t>(slot);
        if (index == none) continue;
        const float distance = SqrDistance(table->centres[index], worldPos);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return table->cells[best];
}

Hex* HexMap::GetHex(const MapLayer* layer, engine::Vector2Int coordinates) {
    if (layer == nullptr || IndexOf(layer) < 0) return nullptr;
    return CellAt(*layer, coordinates);
}

Hex* HexMap::GetRandomActiveHexOnIsland(const MapLayer* layer) {
    if (layer == nullptr || IndexOf(layer) < 0) return nullptr;
    std::size_t active = 0;
    std::size_t withBricks = 0;
    for (const Hex* hex : layer->Map()) {
        if (hex->State() != HexState::Active) continue;
        ++active;
        if (hex->HasBrick()) ++withBricks;
    }
    // Counting first and walking again to the drawn entry picks the same cell as collecting both
    // lists would, without building them.
    const bool preferBricks = withBricks > 0;
    const std::size_t count = preferBricks ? withBricks : active;
    if (count == 0) return nullptr;
    std::size_t pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)));
    for (Hex* hex : layer->Map()) {
        if (hex->State() != HexState::Active || (preferBricks && !hex->HasBrick())) continue;
        if (pick-- == 0) return hex;
    }
    return nullptr;
}

Hex* HexMap::GetRandomActiveHex(int layerIndex) {
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= layers_.size()) return nullptr;
    MapLayer* layer = layers_[static_cast<std::size_t>(layerIndex)];
    if (Hex* hex = GetRandomActiveHexOnIsland(layer)) return hex;
    std::size_t hidden = 0;
    for (const Hex* hex : layer->Map())
        if (hex->HexType() == HexType::Hidden) ++hidden;
    if (hidden == 0) return nullptr;
    std::size_t pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hidden)));
    for (Hex* hex : layer->Map()) {
        if (hex->HexType() != HexType::Hidden || pick-- != 0) continue;
        hex->ChangeHexState(HexState::Active, true);
        return hex;
    }
    return nullptr;
}

std::vector<Hex*> HexMap::GetHexesWithBricks(const MapLayer* layer) {
    std::vector<Hex*> out;
    GetHexesWithBricks(layer, out);
    return out;
}

void HexMap::GetHexesWithBricks(const MapLayer* layer, std::vector<Hex*>& out) {
    out.clear();
    if (layer == nullptr || IndexOf(layer) < 0) return;
    if (const NeighbourTable* table = FlatTable(*layer)) {
        // The table's "tile missing" bytes pass over the missing cells without reading them (late in
        // a match most of a storey), in the same order.
        for (std::size_t i = 0; i < table->cells.size(); ++i)
            if (table->disabled[i] == 0 && table->cells[i]->HasBrick()) out.push_back(table->cells[i]);
        return;
    }
    for (Hex* hex : layer->Map())
        if (hex->State() == HexState::Active && hex->HasBrick()) out.push_back(hex);
}

}  // namespace Korvane
