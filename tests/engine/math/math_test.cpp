#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace engine;

TEST(MathTest, RoundToIntHalvesToEven) {
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2},    {2.5f, 2},    {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {0.0f, 0},  {7.0f, 7}};
    for (const auto& c : cases) EXPECT_EQ(math::RoundToInt(c.in), c.out) << c.in;
}

TEST(MathTest, EulerRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0},    {30, 0, 0},  {0, 45, 0},    {0, 0, 60},     {10, 20, 30},
                             {350, 10, 5}, {0, 270, 0}, {45, 180, 90}, {80, 300, 200}, {0, 359, 0}};
    for (const Vector3& e : cases) {
        const Vector3 back = quat::EulerAngles(quat::Euler(e));
        // Angles come back in [0, 360); compare through the rotations they make.
        EXPECT_LT(quat::Angle(quat::Euler(back), quat::Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        if (e.x < 90.0f) {  // outside the folded range, the same rotation has another angle triple
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], e[i], 0.01f) << i;
        }
    }
}

TEST(MathTest, EulerAppliesZThenXThenYAndYawTurnsZTowardX) {
    const Vector3 yawed = quat::Euler(0, 90, 0) * Vector3(0, 0, 1);
    EXPECT_NEAR(yawed.x, 1.0f, 1e-6f);
    EXPECT_NEAR(yawed.z, 0.0f, 1e-6f);
    const Quaternion q = quat::Euler(90, 90, 0);
    const Quaternion manual = quat::AngleAxis(90, vec::up) * quat::AngleAxis(90, vec::right);
    EXPECT_LT(quat::Angle(q, manual), 0.01f);
}

// A turn of no or almost no angle about an axis takes its sine and cosine without working them out:
// the result must still be the product of the three turns, to the bit, on both sides of where that
// shortcut stops.
TEST(MathTest, EulerWithZeroAndTinyAnglesIsTheFullProductToTheBit) {
    // Read at run time, so that the compiler cannot work the reference out with its own sine.
    const volatile float values[] = {0.0f,     -0.0f,   1.4e-45f, -1.4e-45f, 1e-30f, -1e-30f, 1e-5f,
                                     -1.1e-4f, 1.2e-4f, 3e-4f,    0.5f,      -40.0f, 90.0f,   359.0f};
    auto full = [](float x, float y, float z) {
        return glm::angleAxis(y * math::Deg2Rad, Vector3(0, 1, 0)) *
               glm::angleAxis(x * math::Deg2Rad, Vector3(1, 0, 0)) *
               glm::angleAxis(z * math::Deg2Rad, Vector3(0, 0, 1));
    };
    for (const float x : values)
        for (const float y : values)
            for (const float z : values) {
                const Quaternion got = quat::Euler(x, y, z), want = full(x, y, z);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << "," << y << "," << z;
            }
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(math::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(math::PingPong(1.5f, 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(math::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    EXPECT_TRUE(math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::Approximately(1.0f, 1.001f));
    EXPECT_EQ(vec::MoveTowards(Vector3(0), Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0));
    EXPECT_NEAR(glm::length(vec::MoveTowards(Vector3(0), Vector3(3, 4, 0), 1.0f)), 1.0f, 1e-6f);
}

TEST(MathTest, LookRotationFacesForward) {
    const Quaternion q = quat::LookRotation(Vector3(1, 0, 0));
    const Vector3 f = q * Vector3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(quat::EulerAngles(q).y, 90.0f, 1e-3f);
    EXPECT_EQ(quat::LookRotation(Vector3(0)), quat::Identity());
}

}  // namespace
