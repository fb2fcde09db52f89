// CPU list of textured, coloured quads (particles, 3D labels, UI) split into runs that share a
// texture and a depth mode, so each run is one draw call. Vertices keep their capacity between
// frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine::gles3 {

struct QuadVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    // Shape: position relative to the rectangle's centre and its half size (pixels); radius, ring
    // thickness (0: filled), shape on/off, edge softness.
    float sx, sy, hw, hh;
    float radius, ring, shaped, soft;
};

struct QuadRun {
    std::uint32_t texture;  // 0: the glyph atlas
    bool rgba;
    bool depthTest;
    int firstQuad;
    int quadCount;
};

struct QuadShape {
    bool shaped = false;
    float radius = 0.0f;
    float ring = 0.0f;
    float soft = 1.0f;
};

class QuadBatch {
public:
    void Clear() {
        vertices.clear();
        runs.clear();
    }
    // Corners counter-clockwise from bottom-left; uv of bottom-left and top-right.
    void Add(const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax, const Color& color,
             std::uint32_t texture = 0, bool rgba = false, bool depthTest = false,
             const QuadShape& shape = {}, Vector2 halfSize = {0.0f, 0.0f});
    int quadCount() const { return static_cast<int>(vertices.size() / 4); }

    std::vector<QuadVertex> vertices;
    std::vector<QuadRun> runs;
};

inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : std::lround(v * 255.0f));
}

inline void QuadBatch::Add(const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax, const Color& color,
                           std::uint32_t texture, bool rgba, bool depthTest, const QuadShape& shape,
                           Vector2 halfSize) {
    if (runs.empty() || runs.back().texture != texture || runs.back().rgba != rgba ||
        runs.back().depthTest != depthTest)
        runs.push_back({texture, rgba, depthTest, quadCount(), 0});
    ++runs.back().quadCount;
    const Vector2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    const Vector2 local[4] = {{-halfSize.x, -halfSize.y},
                              {halfSize.x, -halfSize.y},
                              {halfSize.x, halfSize.y},
                              {-halfSize.x, halfSize.y}};
    for (int i = 0; i < 4; ++i) {
        vertices.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, ToByte(color.r),
                            ToByte(color.g), ToByte(color.b), ToByte(color.a), local[i].x, local[i].y,
                            halfSize.x, halfSize.y, shape.radius, shape.ring, shape.shaped ? 1.0f : 0.0f,
                            shape.soft});
    }
}

}  // namespace engine::gles3
