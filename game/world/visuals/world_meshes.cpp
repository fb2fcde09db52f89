#include "game/world/visuals/world_meshes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/meshes/mesh_builder.h"
#include "engine/render/meshes/primitives.h"

namespace tt::visuals {

using engine::Color;
using engine::Mesh;
using engine::Vector3;
using engine::meshes::MeshBuilder;
namespace math = engine::math;
namespace vec = engine::vec;

namespace {
// Corner i of a hexagon pointing along ±z: corner 0 on +z, then turning toward +x, which is
// counter-clockwise seen from above in this right-handed frame.
Vector3 HexCorner(float radius, int i, float y) {
    const float a = math::PI / 3.0f * static_cast<float>(i);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}
}  // namespace

std::shared_ptr<Mesh> HexTile(float radius, float thickness, float bevel) {
    MeshBuilder b("HexTile");
    bevel = std::clamp(bevel, 0.0f, std::min(radius * 0.5f, thickness * 0.5f));
    const float inner = radius - bevel;
    const Color topColor = Color::white();
    const Color sideColor(0.82f, 0.82f, 0.86f, 1.0f);  // the sides read a little darker than the top
    Vector3 top[6], bottom[6];
    for (int i = 0; i < 6; ++i) {
        top[i] = HexCorner(inner, i, 0.0f);
        bottom[5 - i] = HexCorner(radius, i, -thickness);
    }
    b.Face(top, 6, {0, 1, 0}, topColor);
    b.Face(bottom, 6, {0, -1, 0}, sideColor);
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        // Bevel: from the inset top edge down and out to the full outline.
        const Vector3 t0 = HexCorner(inner, i, 0.0f), t1 = HexCorner(inner, j, 0.0f);
        const Vector3 m0 = HexCorner(radius, i, -bevel), m1 = HexCorner(radius, j, -bevel);
        const Vector3 l0 = HexCorner(radius, i, -thickness), l1 = HexCorner(radius, j, -thickness);
        const Vector3 out = vec::Normalized(Vector3((m0 + m1).x, 0.0f, (m0 + m1).z));
        const Vector3 bevelNormal = vec::Normalized(out + Vector3(0, 1, 0));
        // Seen from outside, corner i is on the left and corner j on the right.
        std::uint32_t q0 = b.Vertex(m0, bevelNormal, {0, 0}, topColor);
        std::uint32_t q1 = b.Vertex(m1, bevelNormal, {1, 0}, topColor);
        std::uint32_t q2 = b.Vertex(t1, bevelNormal, {1, 1}, topColor);
        std::uint32_t q3 = b.Vertex(t0, bevelNormal, {0, 1}, topColor);
        b.Quad(q0, q1, q2, q3);
        q0 = b.Vertex(l0, out, {0, 0}, sideColor);
        q1 = b.Vertex(l1, out, {1, 0}, sideColor);
        q2 = b.Vertex(m1, out, {1, 1}, sideColor);
        q3 = b.Vertex(m0, out, {0, 1}, sideColor);
        b.Quad(q0, q1, q2, q3);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Brick() {
    const Vector3 size(0.34f, 0.14f, 0.17f);
    MeshBuilder b("Brick");
    b.Append(*engine::meshes::Box(size), {0.0f, size.y * 0.5f, 0.0f});
    return b.Finish();
}

std::shared_ptr<Mesh> Coin(float radius, float thickness) {
    // A cylinder about y, turned to stand on its rim with its faces along ±z.
    const std::shared_ptr<Mesh> disc = engine::meshes::Cylinder(radius, thickness, 24);
    MeshBuilder b("Coin");
    for (size_t i = 0; i < disc->positions.size(); ++i) {
        const Vector3& p = disc->positions[i];
        const Vector3& n = disc->normals[i];
        // (x, y, z) -> (x, -z, y): a proper rotation of -90 degrees about x.
        b.Vertex({p.x, -p.z, p.y}, {n.x, -n.z, n.y}, disc->uvs[i]);
    }
    for (size_t i = 0; i + 2 < disc->indices.size(); i += 3)
        b.Triangle(disc->indices[i], disc->indices[i + 1], disc->indices[i + 2]);
    return b.Finish();
}

}  // namespace tt::visuals
