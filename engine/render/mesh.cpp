/*
 * Gives each mesh a unique id and derives normals and bounds from its public arrays; neither is
 * recalculated here when positions are edited, so callers do that afterwards.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Atomic, so meshes created on different threads still get different ids.
std::atomic<std::uint64_t> g_nextMeshUid{1};
}

Mesh::Mesh(std::string name) : name_(std::move(name)), uid_(g_nextMeshUid.fetch_add(1)) {}

// Copies the geometry but takes a fresh uid, so the copy is told apart from its source.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      name_(other.name_),
      bounds_(other.bounds_),
      uid_(g_nextMeshUid.fetch_add(1)) {}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    bounds_ = {};
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more in a shared vertex's normal.
        const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = vec::Normalized(n);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = positions.front(), hi = positions.front();
    for (const Vector3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Centre and half size: x from -1 to 3 gives centre 1 and extent 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

}  // namespace engine
