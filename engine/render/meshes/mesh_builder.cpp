/*
 * Collects vertices and triangles in a mesh of its own, which Finish() completes and hands out.
 * Vertex() fills all four vertex arrays together, so they stay equally long and one index fits
 * them all.
 */
#include "engine/render/meshes/mesh_builder.h"

namespace engine::meshes {

std::uint32_t MeshBuilder::Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
    mesh_->positions.push_back(p);
    mesh_->normals.push_back(n);
    mesh_->uvs.push_back(uv);
    mesh_->colors.push_back(c);
    return static_cast<std::uint32_t>(mesh_->positions.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
}

void MeshBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// Fans out from the first point: five points give the triangles 0 1 2, 0 2 3 and 0 3 4. Fewer than
// three add vertices but no triangle.
void MeshBuilder::Face(const Vector3* points, int count, const Vector3& normal, const Color& c) {
    const std::uint32_t first = vertexCount();
    for (int i = 0; i < count; ++i) Vertex(points[i], normal, {points[i].x, points[i].z}, c);
    for (int i = 1; i + 1 < count; ++i) Triangle(first, first + i, first + i + 1);
}

void MeshBuilder::Append(const Mesh& other, const Vector3& offset) {
    // Taken before any vertex is added: with 10 vertices present, the other mesh's index 2 becomes
    // 12.
    const std::uint32_t base = vertexCount();
    for (size_t i = 0; i < other.positions.size(); ++i) {
        Vertex(other.positions[i] + offset, i < other.normals.size() ? other.normals[i] : Vector3(0, 1, 0),
               i < other.uvs.size() ? other.uvs[i] : Vector2(0.0f),
               i < other.colors.size() ? other.colors[i] : Color::white());
    }
    for (std::uint32_t index : other.indices) mesh_->indices.push_back(base + index);
}

std::shared_ptr<Mesh> MeshBuilder::Finish() {
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
    return mesh_;
}

}  // namespace engine::meshes
