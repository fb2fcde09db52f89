// Engine maths: glm types under the engine's names, and the helpers the game code uses with their
// usual engine meaning. Y is up; a yaw turns +Z toward +X; Euler angles are degrees applied Z, then X,
// then Y. Everything here is single precision, like the game's data.
#pragma once

#include <bit>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Matrix4x4 = glm::mat4;

// RGBA colour, components nominally in [0, 1].
// Axis-aligned rectangle: position of the minimum corner and size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static Color Lerp(const Color& a, const Color& b, float t);  // t clamped to [0, 1]
    static Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Parses "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) on anything else.
    static bool FromHex(const char* text, Color& out);
};

namespace math {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

// The interpolation helpers are inline: tweens and animations run them for every case each frame.
inline float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
inline int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
inline float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {  // t clamped
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Equal to the bit (a zero's sign included, a NaN equal to itself): what a kept result is checked
// with, so that it stands for the one that would be worked out afresh.
inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float f);  // 1 for zero and positive, like the engine convention
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int RoundToInt(float f);
float Round(float f);  // halves to even
int FloorToInt(float f);
int CeilToInt(float f);
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);
float DeltaAngle(float current, float target);

}  // namespace math

inline Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, math::Clamp01(t));
}

// Vector helpers with the usual engine meaning.
namespace vec {

inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {  // t clamped
    return LerpUnclamped(a, b, math::Clamp01(t));
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 Normalized(const Vector3& v);  // zero for a (near) zero vector instead of NaN
Vector2 Normalized(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
float SqrMagnitude(const Vector3& v);
float Angle(const Vector3& from, const Vector3& to);  // degrees, [0, 180]
inline bool SameBits(const Vector3& a, const Vector3& b) {
    return math::SameBits(a.x, b.x) && math::SameBits(a.y, b.y) && math::SameBits(a.z, b.z);
}

inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};

}  // namespace vec

namespace quat {

Quaternion Identity();
// Degrees, applied Z, then X, then Y.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Reads back the Euler angles of Euler(), each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +Z looks along `forward` with +Y as close to `up` as possible; identity for zero.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec::up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return math::SameBits(a.w, b.w) && math::SameBits(a.x, b.x) && math::SameBits(a.y, b.y) &&
           math::SameBits(a.z, b.z);
}

}  // namespace quat

}  // namespace engine
