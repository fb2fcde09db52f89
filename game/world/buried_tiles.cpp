#include "game/world/buried_tiles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registry.h"
#include "game/world/hex.h"
#include "game/world/hex_grid.h"
#include "game/world/hex_map.h"
#include "game/world/map_layer.h"
#include "game/world/platform_behaviour.h"
#include "game/world/visuals/world_meshes.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Korvane::Hex;
using Korvane::HexGrid;
using Korvane::NeighbourTable;

constexpr float kRadius = tt::visuals::kHexRadius;
constexpr float kThickness = tt::visuals::kHexThickness;
// A tile whose outline seen on the storey above spans more than this (an eye just over that storey)
// is left drawn: the cells to look up would cost more than the tile.
constexpr float kMaxReach = 3.0f;
constexpr float kRestTolerance = 1e-3f;

// Neighbouring tiles stand a little apart, so a storey is no closed floor: a line of sight steep
// enough to pass the straight part of the sides, and leaning little across a slit's direction,
// reaches what lies below. The widest slits are those between neighbours in a row (neighbours
// across rows stand a little closer).
constexpr float kSlitWidth = HexGrid::HEX_WIDTH - 2.0f * kRadius * 0.8660254f;
static_assert(HexGrid::HEX_WIDTH_HALF * HexGrid::HEX_WIDTH_HALF + HexGrid::HEX_HEIGHT * HexGrid::HEX_HEIGHT <=
              HexGrid::HEX_WIDTH * HexGrid::HEX_WIDTH);
static_assert(kSlitWidth > 0.0f && kSlitWidth < 0.05f, "the tiles of a storey nearly touch");
constexpr float kSlitDepth = kThickness - tt::visuals::kHexBevel;
// How far a line of sight may lean across a slit per unit it drops and still pass it, with room for
// the rasteriser's rounding.
constexpr float kSlitLean = 1.25f * kSlitWidth / kSlitDepth;
// Where three tiles meet, the slits join in a hole a few slit widths across: lines leaning that
// much in any direction may pass it.
constexpr float kHoleLean = 3.0f * kSlitWidth / kSlitDepth;
// A line crossing a storey's top plane in a standing tile's cell but over its bevel or a slit goes
// on down and meets a side within this far of the cell's centre.
constexpr float kCellReach = kRadius + 0.1f;

// Whether some line from `eye` to the tile (top face centred on `top`, `radius` across, its bottom
// `depth` under the top) might pass a slit or a hole of a storey between them: the tile lies nearly
// along the direction of one of the three kinds of slit from the eye, or nearly straight under it.
bool SeenThroughSlits(const Vector3& eye, const Vector3& top, float radius, float depth) {
    const float drop = eye.y - (top.y - depth);
    const Vector2 offset(top.x - eye.x, top.z - eye.z);
    if (glm::length(offset) - radius <= kHoleLean * drop) return true;
    // Across each kind of slit: toward the neighbour in the row and the two in the next row.
    const float diagonal = std::sqrt(HexGrid::HEX_WIDTH_HALF * HexGrid::HEX_WIDTH_HALF +
                                     HexGrid::HEX_HEIGHT * HexGrid::HEX_HEIGHT);
    const Vector2 across[3] = {{1.0f, 0.0f},
                               {HexGrid::HEX_WIDTH_HALF / diagonal, HexGrid::HEX_HEIGHT / diagonal},
                               {-HexGrid::HEX_WIDTH_HALF / diagonal, HexGrid::HEX_HEIGHT / diagonal}};
    for (const Vector2& a : across)
        if (std::abs(glm::dot(offset, a)) - radius <= kSlitLean * drop) return true;
    return false;
}

bool Near(const Vector3& a, const Vector3& b) {
    return std::abs(a.x - b.x) <= kRestTolerance && std::abs(a.y - b.y) <= kRestTolerance &&
           std::abs(a.z - b.z) <= kRestTolerance;
}

// A standing tile that hides what is under it: solid, drawn opaque, at rest in its cell (not
// dipping, popping in or fading out).
bool Covers(const Hex& hex, float top) {
    const PlatformBehaviour* platform = hex.platform;
    if (hex.State() != HexState::Active || platform == nullptr || !platform->isActiveAndEnabled())
        return false;
    const engine::MeshRenderer* renderer = platform->graphicsMeshRenderer;
    const engine::Transform* graphics = platform->graphicsTransform;
    if (renderer == nullptr || graphics == nullptr || !renderer->isVisible()) return false;
    if (renderer->ResolvedTransparent(renderer->ResolvedColor())) return false;
    return std::abs(hex.worldPos.y - top) <= kRestTolerance &&
           Near(graphics->localScale(), platform->defaultScale) &&
           Near(graphics->localPosition(), platform->defaultPosition) &&
           Near(graphics->position(), hex.worldPos + platform->defaultPosition);
}

// Per cell of a storey, whether it covers, worked out at the first question of a build.
enum Cover : std::uint8_t { kUnknown = 0, kOpen = 1, kSolid = 2 };

// Whether every line from `eye` to the tile whose top face is centred on `tileTop` (`radius` across,
// its bottom `depth` under the top) crosses the plane
// of `coverTop` inside standing tiles of the storey `cover`. The tile's outline seen from the eye, cast
// onto that plane, lies in a disc; every cell whose hexagon may reach into the disc must cover.
bool Behind(const Vector3& eye, const Vector3& tileTop, float radius, float depth, float coverTop,
            const NeighbourTable& cover, std::vector<std::uint8_t>& solid) {
    const float drop = eye.y - coverTop;
    const float tTop = drop / (eye.y - tileTop.y), tBottom = drop / (eye.y - (tileTop.y - depth));
    const Vector2 e(eye.x, eye.z), c(tileTop.x, tileTop.z);
    const Vector2 a = e + (c - e) * tTop, b = e + (c - e) * tBottom;
    const Vector2 m = (a + b) * 0.5f;
    const float reach = glm::length(a - b) * 0.5f + radius * tTop + kCellReach;
    if (reach > kMaxReach) return false;
    const int row0 = static_cast<int>(std::floor((m.y - reach) / HexGrid::HEX_HEIGHT));
    const int row1 = static_cast<int>(std::ceil((m.y + reach) / HexGrid::HEX_HEIGHT));
    const int column0 =
        static_cast<int>(std::floor((m.x - reach - HexGrid::HEX_WIDTH_HALF) / HexGrid::HEX_WIDTH));
    const int column1 = static_cast<int>(std::ceil((m.x + reach) / HexGrid::HEX_WIDTH));
    for (int row = row0; row <= row1; ++row)
        for (int column = column0; column <= column1; ++column) {
            const Vector3 centre = HexGrid::CellPosition({column, row}, 0.0f);
            const float dx = centre.x - m.x, dz = centre.z - m.y;
            if (dx * dx + dz * dz >= reach * reach) continue;
            const int x = column - cover.minX, y = row - cover.minY;
            if (x < 0 || y < 0 || x >= cover.width || y >= cover.height) return false;
            const std::int32_t index =
                cover.indexAt[static_cast<std::size_t>(y) * static_cast<std::size_t>(cover.width) +
                              static_cast<std::size_t>(x)];
            if (index == NeighbourTable::kNone) return false;
            std::uint8_t& known = solid[static_cast<std::size_t>(index)];
            if (known == kUnknown)
                known = Covers(*cover.cells[static_cast<std::size_t>(index)], coverTop) ? kSolid : kOpen;
            if (known == kOpen) return false;
        }
    return true;
}

}  // namespace

void BuriedTiles::OnEnable() {
    engine::RenderRegistry::Of(engine::World::Current()).beforeCamera =
        [this](const engine::Camera& camera, int build) { MarkHidden(camera, build); };
}

void BuriedTiles::OnDisable() {
    if (engine::World* world = engine::World::CurrentOrNull())
        engine::RenderRegistry::Of(*world).beforeCamera = nullptr;
}

void BuriedTiles::MarkHidden(const engine::Camera& camera, int build) {
    hidden_ = 0;
    if (&camera != engine::Camera::main()) return;
    const std::vector<Korvane::MapLayer*>& layers = HexMap::MapLayersList();
    if (layers.size() < 2) return;
    const Vector3 eye = camera.transform().position();

    storeys_.clear();
    for (const Korvane::MapLayer* layer : layers) storeys_.push_back({layer, layer->OffsetY()});
    std::sort(storeys_.begin(), storeys_.end(),
              [](const Storey& a, const Storey& b) { return a.top > b.top; });
    // Cells are checked when a tile below asks for them: most of a storey is never asked about.
    if (solid_.size() < storeys_.size()) solid_.resize(storeys_.size());
    for (std::size_t i = 0; i < storeys_.size(); ++i)
        solid_[i].assign(storeys_[i].layer->Neighbours().cells.size(), kUnknown);
    // Tiles out of the view are left out of the draw lists anyway.
    const engine::Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());

    for (std::size_t k = 1; k < storeys_.size(); ++k) {
        for (const Hex* hex : storeys_[k].layer->Neighbours().cells) {
            const PlatformBehaviour* platform = hex->platform;
            engine::MeshRenderer* renderer = platform != nullptr ? platform->graphicsMeshRenderer : nullptr;
            if (renderer == nullptr || platform->graphicsTransform == nullptr || !renderer->isVisible())
                continue;
            const engine::Matrix4x4 model = platform->graphicsTransform->localToWorldMatrix();
            const Vector3 top(model[3]);
            // A tile springing up may stand larger than at rest.
            const float radius =
                kRadius * std::max(glm::length(Vector3(model[0])), glm::length(Vector3(model[2])));
            const float depth = kThickness * glm::length(Vector3(model[1]));
            const engine::BoundingSphere sphere(renderer->mesh()->bounds(), model);
            if (!frustum.SphereVisible(sphere.center, sphere.radius)) continue;
            if (SeenThroughSlits(eye, top, radius, depth)) continue;
            // The nearest storey above first: it hides the most.
            for (std::size_t j = k; j-- > 0;) {
                const float coverTop = storeys_[j].top;
                if (coverTop >= eye.y) break;  // this storey and the ones over it are above the eye
                if (top.y >= coverTop - kRestTolerance) continue;
                if (Behind(eye, top, radius, depth, coverTop, storeys_[j].layer->Neighbours(), solid_[j])) {
                    renderer->HideFromBuild(build);
                    ++hidden_;
                    break;
                }
            }
        }
    }
}
