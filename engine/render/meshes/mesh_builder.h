// Small helper for writing procedural meshes: vertices with normal, uv and colour, triangles and
// quads given counter-clockwise as seen from outside (the side the normal points to).
#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace engine::meshes {

class MeshBuilder {
public:
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv = {0.0f, 0.0f},
                         const Color& c = Color::white());
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // a b c d around the quad, counter-clockwise from outside.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // A flat polygon face (convex, counter-clockwise from the side of `normal`).
    void Face(const Vector3* points, int count, const Vector3& normal, const Color& c = Color::white());
    // Appends another mesh moved by `offset`.
    void Append(const Mesh& other, const Vector3& offset = Vector3(0.0f));
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(mesh_->positions.size()); }
    // The finished mesh, with bounds computed.
    std::shared_ptr<Mesh> Finish();

    explicit MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine::meshes
