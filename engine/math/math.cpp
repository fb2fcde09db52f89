#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

bool Color::FromHex(const char* text, Color& out) {
    if (text == nullptr || text[0] != '#') return false;
    const size_t len = std::strlen(text + 1);
    if (len != 6 && len != 8) return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < len / 2; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = text[1 + i * 2 + k];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        values[i] = v;
    }
    out = {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f};
    return true;
}

namespace math {

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

float Round(float f) {
    return std::nearbyint(f);
}  // default rounding mode: halves to even

int RoundToInt(float f) {
    return static_cast<int>(std::nearbyint(f));
}
int FloorToInt(float f) {
    return static_cast<int>(std::floor(f));
}
int CeilToInt(float f) {
    return static_cast<int>(std::ceil(f));
}

bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

}  // namespace math

namespace vec {

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sq = glm::dot(d, d);
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float sq = glm::dot(d, d);
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0.0f);
}

Vector2 Normalized(const Vector2& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector2(0.0f);
}

float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    const float d = math::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * math::Rad2Deg;
}

}  // namespace vec

namespace quat {

Quaternion Identity() {
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

namespace {
// Below this half angle (radians, far under 2^-12) the correctly rounded sine of x is x and its
// cosine is 1, which is what the C library answers too.
constexpr float kTinyHalfAngle = 1e-6f;

// glm::angleAxis about a unit axis, to the bit. A turn of no or almost no angle (the Y of a limb's
// swing, the X and Z of a yaw, a swing eased to rest, which ends on the smallest float and stays
// there) takes its sine and cosine from that rule instead of working them out. Kept inline: a call
// per axis costs about what the shortcut saves.
[[gnu::always_inline]] inline Quaternion TurnAbout(float degrees, const Vector3& axis) {
    const float angle = degrees * math::Deg2Rad;
    const float half = angle * 0.5f;
    if (std::fabs(half) < kTinyHalfAngle) return {1.0f, axis * half};
    return glm::angleAxis(angle, axis);
}
}  // namespace

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = TurnAbout(x, Vector3(1, 0, 0));
    const Quaternion qy = TurnAbout(y, Vector3(0, 1, 0));
    const Quaternion qz = TurnAbout(z, Vector3(0, 0, 1));
    // Applied to a vector: Z first, then X, then Y.
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix of R = Ry * Rx * Rz; m[col][row] in glm.
    const glm::mat3 m = glm::mat3_cast(q);
    // Row 1 (y) of column 2 (z): R(1,2) = -sin(x).
    const float sx = math::Clamp(-m[2][1], -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.9999995f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold the whole roll into Y.
        x = sx > 0 ? math::PI * 0.5f : -math::PI * 0.5f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * math::Rad2Deg), Wrap360(y * math::Rad2Deg), Wrap360(z * math::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * math::Deg2Rad, vec::Normalized(axis));
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    const Vector3 f = vec::Normalized(forwardIn);
    if (glm::dot(f, f) == 0.0f) return Identity();
    Vector3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along `up`: pick any perpendicular right vector.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, math::Clamp01(t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * math::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

}  // namespace quat

}  // namespace engine
