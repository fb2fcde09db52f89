/*
 * Scales a collider's dimensions to world units and measures how far a point lies from the
 * resulting solid. The two steps belong in that order: DistanceToShape takes its sizes as they
 * come and applies no scale. It first turns the point into the shape's own frame, so each case
 * deals with an unrotated shape at the origin. The functions share no state.
 */
#include "engine/physics/bullet/shape_queries.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
constexpr float kCos30 = 0.8660254f;

// Projects the point onto the segment and clamps to its ends. A segment of zero length gives t =
// 0, so the result is the distance to its start and nothing divides by zero.
float SegmentDistance2D(float px, float pz, float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? ((px - ax) * dx + (pz - az) * dz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ez = pz - (az + t * dz);
    return std::sqrt(ex * ex + ez * ez);
}

// Distance in the xz plane from a point to a hexagon with corners on ±z and flat sides on ±x.
float HexDistance2D(float x, float z, float cornerRadius) {
    // The hexagon mirrors across both axes, so folding the point into the positive quadrant leaves
    // only two sides to test.
    x = std::fabs(x);
    z = std::fabs(z);
    const float inner = cornerRadius * kCos30;
    // Flat side facing +x and the side facing 30° from +z toward +x.
    const float d1 = x - inner;
    // Signed distance along the slanted side's normal (0.5, cos 30°). With corner radius 1, the
    // corner (0, 1) gives 0.866 - 0.866 = 0.
    const float d2 = x * 0.5f + z * kCos30 - inner;
    if (d1 <= 0.0f && d2 <= 0.0f) return 0.0f;
    const float e1 = SegmentDistance2D(x, z, inner, 0.0f, inner, cornerRadius * 0.5f);
    const float e2 = SegmentDistance2D(x, z, inner, cornerRadius * 0.5f, 0.0f, cornerRadius);
    return std::min(e1, e2);
}
}  // namespace

ShapeDesc ScaledShape(const ShapeDesc& desc, const Vector3& scale) {
    ShapeDesc out = desc;
    switch (desc.kind) {
        case ShapeDesc::Kind::Box:
            out.size = desc.size * scale;
            break;
        case ShapeDesc::Kind::Sphere:
            // The largest axis scale keeps it a sphere: radius 0.5 under scale (1, 2, 3) becomes
            // 1.5.
            out.size.x = desc.size.x * std::max({scale.x, scale.y, scale.z});
            break;
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(desc.direction, 0, 2);
            float across = 0.0f;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, scale[i]);
            out.size.x = desc.size.x * across;
            // A widened capsule must stay at least as long as its two caps. Radius 0.5 and height
            // 2 along y, under scale (3, 1, 1), give radius 1.5 and height 3, which is a sphere.
            out.size.y = std::max(desc.size.y * scale[axis], 2.0f * out.size.x);
            break;
        }
        case ShapeDesc::Kind::HexPrism:
            out.size.x = desc.size.x * std::max(scale.x, scale.z);
            out.size.y = desc.size.y * scale.y;
            break;
    }
    return out;
}

float DistanceToShape(const ShapeDesc& s, const Vector3& position, const Quaternion& rotation,
                      const Vector3& point) {
    const Vector3 q = glm::inverse(rotation) * (point - position);
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            // Axes on which the point lies within the half size count as zero, so an inside point
            // yields 0.
            const Vector3 outside = glm::max(glm::abs(q) - s.size * 0.5f, Vector3(0.0f));
            return glm::length(outside);
        }
        case ShapeDesc::Kind::Sphere:
            return std::max(glm::length(q) - s.size.x, 0.0f);
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            // Half the line between the cap centres: height 2 and radius 0.5 give 0.5. It must not
            // go negative, since the clamp below needs ordered bounds.
            const float half = std::max(s.size.y * 0.5f - s.size.x, 0.0f);
            Vector3 onAxis(0.0f);
            onAxis[axis] = std::clamp(q[axis], -half, half);
            return std::max(glm::length(q - onAxis) - s.size.x, 0.0f);
        }
        case ShapeDesc::Kind::HexPrism: {
            const float across = HexDistance2D(q.x, q.z, s.size.x);
            const float up = std::max(std::fabs(q.y) - s.size.y * 0.5f, 0.0f);
            // The two gaps are perpendicular, so they combine by Pythagoras.
            return std::sqrt(across * across + up * up);
        }
    }
    return 0.0f;
}

}  // namespace engine::detail
