#include "game/world/map_layer.h"

#include <typeinfo>

namespace Korvane {

MapLayer::MapLayer(HexDictionary map, float offsetY) : map_(std::move(map)), offsetY_(offsetY) {
    for (Hex* hex : map_) hex->SetMap(this);
}

void MapLayer::Clear() {
    map_ = HexDictionary();
}

bool MapLayer::Equals(const MapLayer* otherMap) const {
    if (otherMap == nullptr) return false;
    return typeid(*this) == typeid(*otherMap) && offsetY_ == otherMap->offsetY_;
}

}  // namespace Korvane
