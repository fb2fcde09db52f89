/*
 * Builds simple shapes through MeshBuilder. Sphere, Capsule, Torus and the sides of Cylinder and
 * Cone are profiles of (radius, y) points that Lathe turns around y; Disc adds the flat caps,
 * while Box and Plane place their vertices directly. Each public function fills a builder of its
 * own and returns Finish(), so every call makes a new mesh with its bounds set. The direction of a
 * profile decides which side faces out: Lathe winds its triangles for one that climbs on the
 * outside.
 */
#include "engine/render/meshes/primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/render/meshes/mesh_builder.h"

namespace engine::meshes {

namespace {
constexpr float kTau = 2.0f * math::PI;

// A surface of revolution around y from a profile of (radius, y) points with their 2D normals,
// listed from the bottom up. Each ring faces outward.
void Lathe(MeshBuilder& b, const Vector2* profile, const Vector2* normals, int count, int segments) {
    const std::uint32_t first = b.vertexCount();
    for (int i = 0; i < count; ++i) {
        // Runs up to and including `segments`: the last column repeats the first position with u =
        // 1 instead of 0, so the texture does not run backwards across the closing strip. 16
        // segments make 17 vertices per ring.
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            const Vector3 p(profile[i].x * cx, profile[i].y, profile[i].x * cz);
            const Vector3 n = vec::Normalized(Vector3(normals[i].x * cx, normals[i].y, normals[i].x * cz));
            b.Vertex(p, n,
                     {static_cast<float>(s) / segments, static_cast<float>(i) / std::max(1, count - 1)});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i + 1 < count; ++i) {
        for (int s = 0; s < segments; ++s) {
            // c lies straight above a on the next ring. With 4 segments the stride is 5, so the
            // first quad has the corners 0, 1, 6 and 5.
            const std::uint32_t a = first + i * stride + s, c = a + stride;
            // Going round by +angle turns +z toward +x, so counter-clockwise from outside is a, c, c+1.
            b.Triangle(a, a + 1, c + 1);
            // Where a ring has radius 0 its points coincide, and one of the two triangles has no
            // area.
            b.Triangle(a, c + 1, c);
        }
    }
}

// Caps get vertices of their own because their normal differs from the side's; sharing the rim
// would smooth the hard edge away.
void Disc(MeshBuilder& b, float radius, float y, bool up, int segments) {
    const Vector3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    const std::uint32_t first = b.vertexCount();
    for (int s = 0; s < segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({radius * std::sin(a), y, radius * std::cos(a)}, n,
                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) {
        // The modulo closes the circle: with 20 segments, s = 19 joins the last rim point to the
        // first. The uvs are a flat projection, so no repeated column is needed.
        const std::uint32_t p = first + s, q = first + (s + 1) % segments;
        if (up)
            b.Triangle(centre, p, q);
        else
            b.Triangle(centre, q, p);
    }
}
}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
    MeshBuilder b("Box");
    const Vector3 h = size * 0.5f;
    struct FaceDef {
        Vector3 n, u, v;
    };
    // For each face: normal, and two in-plane axes with u x v = n (counter-clockwise from outside).
    const FaceDef faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const FaceDef& f : faces) {
        // For size (2, 4, 6) the +x face has c = (1, 0, 0), u = (0, 0, -3) and v = (0, 2, 0), so
        // its first corner is (1, -2, 3). Each face has four vertices of its own, 24 in all, to
        // keep the normals flat.
        const Vector3 c = f.n * h, u = f.u * h, v = f.v * h;
        const std::uint32_t a = b.Vertex(c - u - v, f.n, {0, 0});
        const std::uint32_t q = b.Vertex(c + u - v, f.n, {1, 0});
        const std::uint32_t r = b.Vertex(c + u + v, f.n, {1, 1});
        const std::uint32_t d = b.Vertex(c - u + v, f.n, {0, 1});
        b.Quad(a, q, r, d);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 4);
    rings = std::max(rings, 3);
    std::vector<Vector2> profile, normals;
    for (int i = 0; i <= rings; ++i) {
        const float t = -0.5f * math::PI + math::PI * static_cast<float>(i) / static_cast<float>(rings);
        normals.emplace_back(std::cos(t), std::sin(t));
        // The poles are set to radius 0 outright, because the cosine of a float half PI is not
        // exactly zero and would leave a tiny ring.
        profile.emplace_back(i == 0 || i == rings ? 0.0f : radius * std::cos(t), radius * std::sin(t));
    }
    MeshBuilder b("Sphere");
    Lathe(b, profile.data(), normals.data(), static_cast<int>(profile.size()), segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 4);
    rings = std::max(rings, 2);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the round ends
    // reach y = -1 and 1. A height below twice the radius gives 0, which leaves a sphere of that
    // radius.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vector2> profile, normals;
    for (int i = 0; i <= rings; ++i) {
        const float t =
            -0.5f * math::PI + 0.5f * math::PI * static_cast<float>(i) / static_cast<float>(rings);
        normals.emplace_back(std::cos(t), std::sin(t));
        profile.emplace_back(i == 0 ? 0.0f : radius * std::cos(t), -half + radius * std::sin(t));
    }
    // The equator is listed a second time, now at +half; the strip between it and the lower half's
    // last ring is the straight side.
    for (int i = 0; i <= rings; ++i) {
        const float t = 0.5f * math::PI * static_cast<float>(i) / static_cast<float>(rings);
        normals.emplace_back(std::cos(t), std::sin(t));
        profile.emplace_back(i == rings ? 0.0f : radius * std::cos(t), half + radius * std::sin(t));
    }
    MeshBuilder b("Capsule");
    Lathe(b, profile.data(), normals.data(), static_cast<int>(profile.size()), segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const Vector2 profile[2] = {{radius, -height * 0.5f}, {radius, height * 0.5f}};
    const Vector2 normals[2] = {{1, 0}, {1, 0}};
    MeshBuilder b("Cylinder");
    Lathe(b, profile, normals, 2, segments);
    Disc(b, radius, height * 0.5f, true, segments);
    Disc(b, radius, -height * 0.5f, false, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    // Perpendicular to the side, which runs by (-radius, height): radius 3 and height 4 give (0.8,
    // 0.6).
    const Vector2 slope = vec::Normalized(Vector2(height, radius));
    const Vector2 profile[2] = {{radius, 0.0f}, {0.0f, height}};
    const Vector2 normals[2] = {slope, slope};
    MeshBuilder b("Cone");
    Lathe(b, profile, normals, 2, segments);
    Disc(b, radius, 0.0f, false, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Torus(float radius, float tube, int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    std::vector<Vector2> profile, normals;
    // Walk the tube's cross-section from its innermost bottom point round the outside and back.
    for (int i = 0; i <= sides; ++i) {
        // The outside has to be climbed upward to suit Lathe's winding: t = -PI/2 is the top, 0
        // the inner side and PI/2 the bottom. The last point repeats the first to close the tube.
        const float t = -math::PI + kTau * static_cast<float>(i) / static_cast<float>(sides);
        const Vector2 n(-std::cos(t), -std::sin(t));
        normals.push_back(n);
        profile.emplace_back(radius + tube * n.x, tube * n.y);
    }
    MeshBuilder b("Torus");
    Lathe(b, profile.data(), normals.data(), static_cast<int>(profile.size()), segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Plane(float size, int cells) {
    // The upper limit bounds the mesh at 257 x 257 = 66049 vertices.
    cells = std::clamp(cells, 1, 256);
    MeshBuilder b("Plane");
    const float step = size / static_cast<float>(cells), half = size * 0.5f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Vertex({-half + x * step, 0.0f, -half + z * step}, {0, 1, 0},
                     {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    const std::uint32_t stride = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // With 2 cells the stride is 3, so the cell x = 1, z = 1 has a = 4 and the corners 4,
            // 7, 8, 5.
            const std::uint32_t a = z * stride + x;
            // Seen from above: +x then +z is clockwise in this frame, so go +z first.
            b.Quad(a, a + stride, a + stride + 1, a + 1);
        }
    return b.Finish();
}

}  // namespace engine::meshes
