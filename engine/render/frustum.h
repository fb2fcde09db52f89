// The six planes of a view-projection matrix, for culling by bounding spheres.
#pragma once

#include <algorithm>

#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace engine {

// The sphere around a mesh's bounds placed by `model`.
struct BoundingSphere {
    Vector3 center;
    float radius;
    BoundingSphere(const Bounds& b, const Matrix4x4& model)
        : center(model * Vector4(b.center, 1.0f)),
          radius(glm::length(b.extents) *
                 std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                           glm::length(Vector3(model[2]))})) {}
};

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& viewProjection) {
        const Matrix4x4 t = glm::transpose(viewProjection);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    // False only when the sphere lies wholly outside one of the planes.
    bool SphereVisible(const Vector3& c, float r) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace engine
