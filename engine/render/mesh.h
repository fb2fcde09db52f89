// Triangle mesh data kept on the CPU; backends upload it on first draw and again whenever `version`
// moves. Meshes are shared (std::shared_ptr) by every renderer that shows them, which is what lets
// the backend draw all tiles of a level with one instanced call per mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    // A copy is a new mesh to the backends (its own uid).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }

    // Counter-clockwise triangles seen from outside. Normals, uvs and colours are optional; when
    // given they have one entry per position (colours default to white, uvs to zero).
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    void Clear();
    // Smooth normals from the triangles (shared vertices average their faces).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Call after changing the arrays so that backends upload again.
    void MarkChanged() { ++version_; }
    std::uint32_t version() const { return version_; }

    // Unique per process, never reused: backends key their uploaded copies by it.
    std::uint64_t uid() const { return uid_; }

private:
    std::string name_;
    Bounds bounds_;
    std::uint32_t version_ = 1;
    std::uint64_t uid_;
};

}  // namespace engine
