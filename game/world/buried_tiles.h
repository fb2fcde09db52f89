// Tiles buried under whole storeys are not drawn. Looking down on the level, most of a lower storey
// lies behind the storeys above it; the depth test would throw its pixels away, but only after the
// rasteriser set up and tested every one of its triangles. Before the game's camera builds its draw
// lists, each tile of a lower storey is checked against the storeys between it and the camera: it
// is hidden when everything of it, seen from the eye, lies behind standing opaque tiles of one
// storey above. The check is conservative: a tile near a gap, an edge, a fading, dipping or
// popping tile of the storey above stays drawn, and so does one that a line of sight could reach
// through the thin slits between the tiles above, so that leaving tiles out changes no pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
}

namespace Korvane {
class MapLayer;
}

class BuriedTiles : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Marks the buried tiles hidden from the draw lists `build` of `camera`; the game's camera only.
    void MarkHidden(const engine::Camera& camera, int build);
    // Tiles marked by the last call.
    int hiddenCount() const { return hidden_; }

private:
    struct Storey {
        const Korvane::MapLayer* layer;
        float top;
    };
    std::vector<Storey> storeys_;
    // Per storey, by its cell index: whether a standing opaque tile at rest covers the cell, known
    // once a tile below asked (see Cover in the source).
    std::vector<std::vector<std::uint8_t>> solid_;
    int hidden_ = 0;
};
