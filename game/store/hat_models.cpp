/*
 * Holds a table of hats built from primitive parts and turns an entry into either a merged,
 * vertex-coloured mesh or a small icon. The table is made on first use and then never changes,
 * which the rest relies on: pointers from Find stay valid, MergedMesh caches by an entry's
 * address, and Icon uses an entry's index as its atlas cell. Both outputs place parts through
 * PartMatrix, so a changed part moves in the model and the icon alike. The mesh cache, the
 * material and the atlas are static and shared by all callers.
 */
#include "game/store/hat_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/sprite.h"

namespace HatModels {

namespace {

using engine::Color;
using engine::Vector3;
namespace m = engine::meshes;

// Pixels along one side of a square atlas cell. The atlas is 4 by 4 cells, so 384 by 384 pixels
// with room for 16 icons; a design past the sixteenth gets no icon unless the grid grows.
constexpr int kIconSize = 96;
constexpr int kAtlasColumns = 4;
constexpr int kAtlasRows = 4;

// Reads 0xRRGGBB and sets alpha to 1; bits above the low 24 are ignored. 0xe53935 gives 229, 57
// and 53 over 255, about 0.90, 0.22 and 0.21.
Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

Part P(std::shared_ptr<engine::Mesh> mesh, unsigned rgb, Vector3 position, Vector3 euler = Vector3(0.0f),
       Vector3 scale = Vector3(1.0f)) {
    return Part{std::move(mesh), Hex(rgb), position, euler, scale};
}

// The order of the entries decides their atlas cells. Within an entry, the order of parts settles
// equal depths in the icon: the earlier part keeps the pixel.
std::vector<Design> MakeDesigns() {
    std::vector<Design> d;
    // The bare head has no parts. Icon then draws the crossed ring, and MakeTemplate makes an
    // object without a renderer.
    d.push_back({"none", {}});
    d.push_back({"cap",
                 {P(m::Sphere(0.18f, 20, 10), 0xe53935, {0.0f, -0.03f, 0.0f}, {}, {1.0f, 0.62f, 1.0f}),
                  P(m::Cylinder(0.11f, 0.022f, 20), 0xc62828, {0.0f, -0.02f, 0.16f}, {}, {1.0f, 1.0f, 0.8f}),
                  P(m::Sphere(0.025f, 8, 5), 0xffffff, {0.0f, 0.085f, 0.0f})}});
    {
        Design crown{"crown", {P(m::Cylinder(0.15f, 0.09f, 24), 0xfbc02d, {0.0f, 0.02f, 0.0f})}};
        for (int i = 0; i < 6; ++i) {
            // Six steps of 60 degrees, in radians. For i = 1 the spike stands at x = 0.113, z =
            // 0.065, on a circle of radius 0.13.
            const float a = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
            const Vector3 rim(std::sin(a) * 0.13f, 0.06f, std::cos(a) * 0.13f);
            crown.parts.push_back(P(m::Cone(0.04f, 0.1f, 10), 0xfbc02d, rim));
            // The factor 1.12 moves the jewel out to radius 0.146, so that half of it shows
            // outside the band of 0.15. Even and odd steps alternate the two colours, three of
            // each.
            crown.parts.push_back(P(m::Sphere(0.022f, 8, 5), i % 2 == 0 ? 0xd81b60 : 0x1e88e5,
                                    {rim.x * 1.12f, 0.02f, rim.z * 1.12f}));
        }
        d.push_back(std::move(crown));
    }
    d.push_back({"tophat",
                 {P(m::Cylinder(0.24f, 0.025f, 28), 0x212121, {0.0f, 0.0f, 0.0f}),
                  P(m::Cylinder(0.145f, 0.28f, 24), 0x263238, {0.0f, 0.15f, 0.0f}),
                  P(m::Cylinder(0.15f, 0.05f, 24), 0xd32f2f, {0.0f, 0.04f, 0.0f})}});
    d.push_back({"party",
                 {P(m::Cone(0.13f, 0.36f, 20), 0xec407a, {0.0f, -0.03f, 0.0f}),
                  P(m::Torus(0.095f, 0.018f, 20, 8), 0xffeb3b, {0.0f, 0.06f, 0.0f}),
                  P(m::Torus(0.05f, 0.014f, 16, 6), 0x4fc3f7, {0.0f, 0.19f, 0.0f}),
                  P(m::Sphere(0.05f, 10, 6), 0xffeb3b, {0.0f, 0.34f, 0.0f})}});
    d.push_back({"beanie",
                 {P(m::Sphere(0.19f, 20, 10), 0x1e88e5, {0.0f, -0.03f, 0.0f}, {}, {1.0f, 0.72f, 1.0f}),
                  P(m::Torus(0.175f, 0.04f, 24, 8), 0x1565c0, {0.0f, -0.05f, 0.0f}),
                  P(m::Sphere(0.075f, 12, 8), 0xffffff, {0.0f, 0.15f, 0.0f})}});
    // The horns mirror each other: both the x offset and the tilt about z change sign. Changing
    // one alone would make the helmet lopsided.
    d.push_back({"viking",
                 {P(m::Sphere(0.19f, 20, 10), 0x90a4ae, {0.0f, -0.04f, 0.0f}, {}, {1.0f, 0.66f, 1.0f}),
                  P(m::Torus(0.18f, 0.025f, 24, 6), 0x8d6e63, {0.0f, -0.05f, 0.0f}),
                  P(m::Cone(0.05f, 0.24f, 12), 0xfff8e1, {0.15f, 0.0f, 0.0f}, {0.0f, 0.0f, -55.0f}),
                  P(m::Cone(0.05f, 0.24f, 12), 0xfff8e1, {-0.15f, 0.0f, 0.0f}, {0.0f, 0.0f, 55.0f})}});
    d.push_back({"halo", {P(m::Torus(0.15f, 0.028f, 28, 8), 0xffd54f, {0.0f, 0.17f, 0.0f})}});
    // The blades are turned 90 degrees from each other, at 20 and 110. Their heights differ by
    // 0.005, so the top faces do not share a plane where they cross and flicker there.
    d.push_back({"propeller",
                 {P(m::Sphere(0.18f, 20, 10), 0xfdd835, {0.0f, -0.03f, 0.0f}, {}, {1.0f, 0.62f, 1.0f}),
                  P(m::Cylinder(0.11f, 0.022f, 20), 0x43a047, {0.0f, -0.02f, 0.16f}, {}, {1.0f, 1.0f, 0.8f}),
                  P(m::Cylinder(0.012f, 0.09f, 8), 0x424242, {0.0f, 0.12f, 0.0f}),
                  P(m::Box({0.42f, 0.015f, 0.06f}), 0xe53935, {0.0f, 0.17f, 0.0f}, {0.0f, 20.0f, 0.0f}),
                  P(m::Box({0.42f, 0.015f, 0.06f}), 0x1e88e5, {0.0f, 0.175f, 0.0f}, {0.0f, 110.0f, 0.0f})}});
    d.push_back({"cowboy",
                 {P(m::Cylinder(0.29f, 0.025f, 28), 0x8d5a2b, {0.0f, 0.0f, 0.0f}, {}, {1.0f, 1.0f, 0.85f}),
                  P(m::Cylinder(0.14f, 0.14f, 20), 0x8d5a2b, {0.0f, 0.08f, 0.0f}),
                  P(m::Sphere(0.14f, 16, 8), 0x7a4b22, {0.0f, 0.15f, 0.0f}, {}, {1.0f, 0.35f, 0.8f}),
                  P(m::Cylinder(0.145f, 0.035f, 20), 0x3e2723, {0.0f, 0.03f, 0.0f})}});
    d.push_back({"chef",
                 {P(m::Cylinder(0.15f, 0.13f, 20), 0xfafafa, {0.0f, 0.05f, 0.0f}),
                  P(m::Sphere(0.19f, 16, 10), 0xffffff, {0.0f, 0.2f, 0.0f}, {}, {1.0f, 0.7f, 1.0f}),
                  P(m::Sphere(0.1f, 12, 8), 0xf5f5f5, {0.1f, 0.22f, 0.05f}),
                  P(m::Sphere(0.1f, 12, 8), 0xf5f5f5, {-0.1f, 0.22f, -0.04f})}});
    // The pink inner ears repeat the tilt of the white ones and sit 0.035 further forward, which
    // lets them show through the front only.
    d.push_back(
        {"bunny",
         {P(m::Capsule(0.05f, 0.34f, 12, 4), 0xffffff, {0.08f, 0.15f, 0.0f}, {0.0f, 0.0f, -12.0f}),
          P(m::Capsule(0.05f, 0.34f, 12, 4), 0xffffff, {-0.08f, 0.15f, 0.0f}, {0.0f, 0.0f, 12.0f}),
          P(m::Capsule(0.026f, 0.24f, 10, 3), 0xf48fb1, {0.085f, 0.15f, 0.035f}, {0.0f, 0.0f, -12.0f}),
          P(m::Capsule(0.026f, 0.24f, 10, 3), 0xf48fb1, {-0.085f, 0.15f, 0.035f}, {0.0f, 0.0f, 12.0f})}});
    {
        Design flower{"flower", {P(m::Sphere(0.05f, 12, 8), 0xffca28, {0.1f, 0.03f, 0.1f})}};
        for (int i = 0; i < 6; ++i) {
            // Petals circle the flower's centre in the xy plane, facing forward: i = 0 lands at x
            // = 0.175, y = 0.03. They lie at z = 0.085, behind the centre's 0.1, and are flattened
            // in depth so the centre stands out.
            const float a = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
            flower.parts.push_back(P(m::Sphere(0.045f, 10, 6), 0xf06292,
                                     {0.1f + std::cos(a) * 0.075f, 0.03f + std::sin(a) * 0.075f, 0.085f}, {},
                                     {1.0f, 1.0f, 0.45f}));
        }
        flower.parts.push_back(
            P(m::Sphere(0.04f, 8, 5), 0x66bb6a, {0.02f, -0.01f, 0.12f}, {}, {1.4f, 0.5f, 0.8f}));
        d.push_back(std::move(flower));
    }
    return d;
}

const std::vector<Design>& Designs() {
    // Built once and handed out as const, so no entry moves or changes while others hold its
    // address.
    static const std::vector<Design> designs = MakeDesigns();
    return designs;
}

// One material for all hats: the colours come from the vertices, so no hat needs its own.
const std::shared_ptr<engine::Material>& HatMaterial() {
    static const auto material = std::make_shared<engine::Material>(engine::Shader::Standard(), "Hat");
    return material;
}

// A vertex is scaled first, then rotated, then moved, so the scale follows the part's own axes and
// leaves its position alone. For the cap's brim, a point at z = 0.11 goes to 0.088 by the scale of
// 0.8 and then to 0.248 by the offset of 0.16.
engine::Matrix4x4 PartMatrix(const Part& part) {
    engine::Matrix4x4 t = glm::translate(engine::Matrix4x4(1.0f), part.position);
    t *= glm::mat4_cast(engine::quat::Euler(part.euler));
    return glm::scale(t, part.scale);
}

// The icon view: from the front, a little above and to the side.
Vector3 ViewRotate(const Vector3& p) {
    // The inverse of the viewer's rotation brings the model into the viewer's frame: x and y
    // become the picture plane, and a larger z is nearer.
    static const engine::Quaternion view = glm::inverse(engine::quat::Euler(18.0f, -28.0f, 0.0f));
    return view * p;
}

void DrawNoHat(engine::SpriteAtlas& atlas, int ox, int oy) {
    // The middle of pixels 0 to 95 is 47.5, which keeps the ring symmetrical. The ring runs from
    // radius 26.88 to 34.56.
    const float c = (kIconSize - 1) * 0.5f;
    const float outer = kIconSize * 0.36f;
    const float inner = outer - kIconSize * 0.08f;
    const Color ink(0.55f, 0.58f, 0.65f, 1.0f);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float dx = static_cast<float>(x) - c;
            const float dy = static_cast<float>(y) - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            const bool ring = r <= outer && r >= inner;
            // Pixels where dx and dy nearly cancel form the diagonal bar; it stops at the ring's
            // inner edge.
            const bool slash = r < inner && std::fabs(dx + dy) < kIconSize * 0.05f;
            if (ring || slash) atlas.SetPixel(ox + x, oy + y, ink);
        }
}

// Flat-shaded triangles of every part, fitted into the icon square, nearest wins.
void DrawDesign(const Design& design, engine::SpriteAtlas& atlas, int ox, int oy) {
    struct Tri {
        std::array<Vector3, 3> p;
        Color color;
    };
    std::vector<Tri> tris;
    // The bounds start inverted, so the first vertex sets both. The low start is lowest(), since
    // min() would be the smallest positive float.
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Part& part : design.parts) {
        const engine::Matrix4x4 matrix = PartMatrix(part);
        const auto& pos = part.mesh->positions;
        const auto& idx = part.mesh->indices;
        // Every three indices make a triangle; one or two left over at the end are ignored. All
        // triangles are gathered before any is drawn, because the fit needs the bounds of the
        // whole hat.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            Tri tri{{}, part.color};
            for (int k = 0; k < 3; ++k) {
                const Vector3 world =
                    Vector3(matrix * glm::vec4(pos[idx[i + static_cast<std::size_t>(k)]], 1.0f));
                tri.p[static_cast<std::size_t>(k)] = ViewRotate(world);
                lo = glm::min(lo, tri.p[static_cast<std::size_t>(k)]);
                hi = glm::max(hi, tri.p[static_cast<std::size_t>(k)]);
            }
            tris.push_back(tri);
        }
    }
    if (tris.empty()) return;
    const float margin = kIconSize * 0.08f;
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // The larger of width and height fills the cell less its margins, 80.64 pixels, and the other
    // side keeps its proportion. An extent of 0.42 gives 192 pixels per unit. The floor of 1e-4
    // prevents a division by zero.
    const float scale = (static_cast<float>(kIconSize) - 2.0f * margin) / std::max(extent, 1e-4f);
    const Vector3 centre = (lo + hi) * 0.5f;
    // Normals are taken from points already turned into the view, so this direction is fixed to
    // the viewer: light falls from the upper left front in every icon.
    const Vector3 light = glm::normalize(Vector3(-0.4f, 0.7f, 0.6f));
    // One depth per pixel of this cell, starting at the lowest float so that the first triangle to
    // reach a pixel wins.
    std::vector<float> depth(static_cast<std::size_t>(kIconSize * kIconSize),
                             std::numeric_limits<float>::lowest());
    const float half = static_cast<float>(kIconSize) * 0.5f;
    for (const Tri& tri : tris) {
        std::array<engine::Vector2, 3> s;
        for (std::size_t k = 0; k < 3; ++k)
            s[k] = {half + (tri.p[k].x - centre.x) * scale, half + (tri.p[k].y - centre.y) * scale};
        // Twice the signed area in pixels. Triangles seen edge-on cover nothing and would be
        // divided by about zero below.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-6f) continue;
        Vector3 normal = glm::cross(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]);
        if (glm::length(normal) < 1e-9f) continue;
        normal = glm::normalize(normal);
        // Seen from +z toward the model: keep the side that faces the viewer.
        if (normal.z < 0.0f) normal = -normal;
        // Brightness runs from 0.45 facing away from the light to 1.0 facing it, so a lit colour
        // never exceeds the part's own.
        const float shade = 0.45f + 0.55f * std::max(0.0f, glm::dot(normal, light));
        const Color lit(tri.color.r * shade, tri.color.g * shade, tri.color.b * shade, 1.0f);
        // The box around the triangle is clamped to the cell, which keeps the drawing out of
        // neighbouring icons and the depth index in range.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 =
            std::min(kIconSize - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 =
            std::min(kIconSize - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Each weight is the share of the area opposite its corner. Dividing by the signed
                // area makes the weights positive inside for either winding, so both sides are
                // drawn and depth picks the visible one. Zero counts as inside, which leaves no
                // gaps along shared edges.
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = w0 * tri.p[0].z + w1 * tri.p[1].z + w2 * tri.p[2].z;
                float& best = depth[static_cast<std::size_t>(y) * kIconSize + static_cast<std::size_t>(x)];
                if (z <= best) continue;
                best = z;
                atlas.SetPixel(ox + x, oy + y, lit);
            }
    }
}

}  // namespace

// Copied from kHatModelNames, not from the table, so a name listed there is found by Find only if
// MakeDesigns has an entry spelled the same.
std::vector<std::string> ModelNames() {
    return {kHatModelNames.begin(), kHatModelNames.end()};
}

const Design* Find(std::string_view model) {
    for (const Design& design : Designs())
        if (design.model == model) return &design;
    return nullptr;
}

// The cache is keyed by the design's address, so pass an entry from Find: a copy would get a mesh
// of its own. The result is shared, and changing it changes every hat that uses it.
std::shared_ptr<engine::Mesh> MergedMesh(const Design& design) {
    static std::map<const Design*, std::shared_ptr<engine::Mesh>> cache;
    auto& slot = cache[&design];
    if (slot) return slot;
    auto mesh = std::make_shared<engine::Mesh>("Hat " + design.model);
    for (const Part& part : design.parts) {
        const engine::Matrix4x4 matrix = PartMatrix(part);
        // Parts such as the cap's dome are squashed on one axis, which would tilt normals moved by
        // the plain matrix. The inverse transpose keeps them perpendicular to the surface; it
        // needs a scale without zeros.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
        // Taken before this part's vertices are added, to shift its indices. If 100 vertices are
        // already there, the part's index 0 becomes 100.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        const engine::Mesh& src = *part.mesh;
        for (std::size_t i = 0; i < src.positions.size(); ++i) {
            mesh->positions.push_back(Vector3(matrix * glm::vec4(src.positions[i], 1.0f)));
            // Missing normals and uvs get a default, so the four vertex arrays stay equally long.
            const Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3(0.0f, 1.0f, 0.0f);
            mesh->normals.push_back(glm::normalize(normalMatrix * n));
            mesh->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : engine::Vector2(0.0f));
            mesh->colors.push_back(part.color);
        }
        for (std::uint32_t index : src.indices) mesh->indices.push_back(base + index);
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    slot = mesh;
    return slot;
}

// The builder keeps a reference to the design, which must outlive the template; entries from Find
// do. The merged mesh is made when the first object is built, not here.
engine::Template MakeTemplate(const Design& design) {
    return engine::Template(
        "Hat " + design.model, [&design](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = engine::GameObject::Create(design.model, parent);
            // One mesh with the parts' colours in its vertices: every character wearing this hat is
            // drawn in the hat's one batch.
            if (!design.parts.empty())
                root.AddComponent<engine::MeshRenderer>(MergedMesh(design), HatMaterial());
            return root;
        });
}

engine::SpriteAtlas& IconAtlas() {
    static engine::SpriteAtlas atlas(kIconSize * kAtlasColumns, kIconSize * kAtlasRows);
    return atlas;
}

const engine::Sprite* Icon(std::string_view model) {
    engine::SpriteAtlas& atlas = IconAtlas();
    // A finished icon is stored under its model name, so later calls end here and nothing is drawn
    // twice.
    if (engine::Sprite* done = atlas.FindSprite(model)) return done;
    const std::vector<Design>& designs = Designs();
    const auto it =
        std::find_if(designs.begin(), designs.end(), [&](const Design& d) { return d.model == model; });
    if (it == designs.end()) return nullptr;
    // The table index picks the cell, row by row. The bunny, index 11, goes to column 3, row 2, so
    // its corner is at 288, 192.
    const int slot = static_cast<int>(it - designs.begin());
    if (slot >= kAtlasColumns * kAtlasRows) return nullptr;
    const int ox = (slot % kAtlasColumns) * kIconSize;
    const int oy = (slot / kAtlasColumns) * kIconSize;
    if (it->parts.empty())
        DrawNoHat(atlas, ox, oy);
    else
        DrawDesign(*it, atlas, ox, oy);
    return &atlas.AddSprite(std::string(model),
                            engine::Rect{static_cast<float>(ox), static_cast<float>(oy),
                                         static_cast<float>(kIconSize), static_cast<float>(kIconSize)});
}

}  // namespace HatModels
