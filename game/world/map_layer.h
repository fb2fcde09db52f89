// One storey of the runtime map: its cells by grid coordinates and its height. Layers are told
// apart by height (HexMap::GetLayer), and opponents notice a change of storey with Equals.
// A layer owns its cells and never moves (cells point back at it), so it lives behind a pointer.
#pragma once

#include "game/world/hex_dictionary.h"

namespace Korvane {

class MapLayer {
public:
    // Takes the cells over (the same cell objects, in their order) and points each at this layer.
    MapLayer(HexDictionary map, float offsetY);
    virtual ~MapLayer() = default;
    MapLayer(const MapLayer&) = delete;
    MapLayer& operator=(const MapLayer&) = delete;

    const HexDictionary& Map() const { return map_; }
    float OffsetY() const { return offsetY_; }
    void SetOffsetY(float offsetY) { offsetY_ = offsetY; }

    // The cell at `coordinates`, or nullptr.
    Hex* GetHex(engine::Vector2Int coordinates) const { return map_.Find(coordinates); }
    // Drops every cell; Hex pointers into this layer are invalid afterwards.
    void Clear();
    // Same kind of layer at exactly the same height (false for nullptr). Not identity: list
    // operations of HexMap compare layers by identity.
    bool Equals(const MapLayer* otherMap) const;

private:
    HexDictionary map_;
    float offsetY_ = 0.0f;
};

}  // namespace Korvane

using Korvane::MapLayer;
