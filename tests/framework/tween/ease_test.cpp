// Curve values, the shared function objects and easing from authored curves.
#include "framework/tween/ease.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/animation_curve_content.h"
#include "engine/core/content.h"
#include "engine/math/animation_curve.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_cases.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

using Korvane::Ease;
using Type = Korvane::Ease::Type;

// Checks the built-in easing curves point by point, then engine::AnimationCurve and its JSON
// reader, and last a tween that eases by such a curve. The easing tests go through both routes,
// the static Ease::Interpolate and the function object from Ease::GetFunction, and expect them to
// agree. Only the last test steps frames and so needs the TweenWorld fixture; the others call the
// functions directly.
TEST(EaseTest, CurveValues) {
    struct Row {
        Type type;
        float p;
        float expected;
    };
    // Several expectations follow from one another by reflection or halving. BounceOut(0.2) is
    // 7.5625 * 0.04 = 0.3025, so BounceIn(0.8) is 1 - 0.3025 = 0.6975. BounceInOut(0.25) is half
    // of BounceIn(0.5), (1 - 0.71875) / 2 = 0.140625. CircIn(0.6) is 1 - sqrt(1 - 0.36) = 0.2.
    const Row rows[] = {
        {Type::Linear, 0.3f, 0.3f},
        {Type::QuadIn, 0.5f, 0.25f},
        {Type::QuadOut, 0.5f, 0.75f},
        {Type::QuadOutIn, 0.25f, 0.125f},
        {Type::QuadOutIn, 0.5f, 0.5f},  // the second half starts at 0.5
        {Type::QuadOutIn, 0.75f, 0.875f},
        {Type::CubicIn, 0.5f, 0.125f},
        {Type::CubicOut, 0.5f, 0.875f},
        {Type::CubicInOut, 0.25f, 0.0625f},
        {Type::QuartIn, 0.5f, 0.0625f},
        {Type::QuartOut, 0.5f, 0.9375f},
        {Type::QuartInOut, 0.75f, 0.96875f},
        {Type::QuintIn, 0.5f, 0.03125f},
        {Type::QuintOut, 0.5f, 0.96875f},
        {Type::QuintInOut, 0.25f, 0.015625f},
        {Type::SineIn, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Type::SineOut, 0.5f, std::sqrt(0.5f)},
        {Type::SineInOut, 0.5f, 0.5f},
        {Type::CircIn, 0.6f, 0.2f},
        {Type::CircOut, 0.4f, 0.8f},
        {Type::CircInOut, 0.3f, 0.1f},
        {Type::ExpoIn, 0.0f, 0.0f},
        {Type::ExpoIn, 1.0f, 1.0f},
        {Type::ExpoIn, 0.5f, 1.0f / 32.0f},
        {Type::ExpoOut, 1.0f, 1.0f},
        {Type::ExpoOut, 0.0f, 0.0f},
        {Type::ExpoInOut, 0.0f, 0.0f},
        {Type::ExpoInOut, 1.0f, 1.0f},
        {Type::ExpoInOut, 0.5f, 0.5f},
        {Type::ElasticIn, 1.0f, 1.0f},
        {Type::ElasticOut, 0.0f, 0.0f},
        {Type::ElasticOut, 1.0f, 1.0f},
        {Type::ElastinInOut, 0.0f, 0.0f},
        {Type::ElastinInOut, 1.0f, 1.0f},
        {Type::BackIn, 0.5f, -0.375f},
        {Type::BackIn, 1.0f, 1.0f},
        {Type::BackOut, 0.5f, 1.375f},
        {Type::BackInOut, 0.25f, -0.1875f},
        {Type::BackInOut, 0.75f, 1.1875f},
        {Type::BounceOut, 0.2f, 0.3025f},
        {Type::BounceOut, 4.0f / 11.0f, 1.0f},  // segments meet at each threshold
        {Type::BounceOut, 0.5f, 0.71875f},
        {Type::BounceOut, 8.0f / 11.0f, 1.0f},
        {Type::BounceOut, 0.8f, 0.912244f},
        {Type::BounceOut, 0.9f, 1.0f},
        {Type::BounceOut, 0.95f, 0.973f},
        {Type::BounceOut, 1.0f, 1.0f},
        {Type::BounceIn, 0.0f, 0.0f},
        {Type::BounceIn, 0.8f, 0.6975f},
        {Type::BounceInOut, 0.25f, 0.140625f},
        {Type::BounceInOut, 0.75f, 0.859375f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "curve " << static_cast<int>(row.type) << " at " << row.p);
        // The tolerance leaves room for float rounding and for expectations written to six
        // decimals, such as 0.912244.
        EXPECT_NEAR(Ease::Interpolate(row.p, row.type), row.expected, 2e-6f);
        // Exact equality, unlike the line above: both routes have to compute the same float,
        // whatever its rounding error.
        EXPECT_EQ(Ease::GetFunction(row.type)->Interpolate(row.p), Ease::Interpolate(row.p, row.type));
    }
    // Exact ends matter because the formula alone misses them: 2^(10(p - 1)) at p = 0 leaves
    // 1/1024 instead of 0.
    EXPECT_EQ(Ease::Interpolate(0.0f, Type::ExpoIn), 0.0f);
    EXPECT_EQ(Ease::Interpolate(1.0f, Type::ExpoOut), 1.0f);
    EXPECT_EQ(Ease::BounceEaseOut(1.0f), 1.0f);
    EXPECT_EQ(Ease::BounceEaseIn(0.3f), Ease::Interpolate(0.3f, Type::BounceIn));
    EXPECT_EQ(Ease::BounceEaseInOut(0.3f), Ease::Interpolate(0.3f, Type::BounceInOut));
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i < Ease::kTypeCount; ++i) {
        SCOPED_TRACE(i);
        // Looser than the table's tolerance: a curve may stop as much as a thousandth short of its
        // ends and still pass.
        EXPECT_NEAR(Ease::Interpolate(0.0f, static_cast<Type>(i)), 0.0f, 1e-3f);
        EXPECT_NEAR(Ease::Interpolate(1.0f, static_cast<Type>(i)), 1.0f, 1e-3f);
    }
}

TEST(EaseTest, DirectEvaluationGivesTheFunctionObjectsValues) {
    // The loops evaluate built-in curves without the virtual call; the values must be the same bits.
    for (int i = -1; i <= Ease::kTypeCount; ++i) {
        // The range runs one step past each end of the curve list, so the fallback for unknown
        // values is compared as well.
        const Korvane::EaseFunction* f = Ease::GetFunction(static_cast<Type>(i));
        // p goes from -0.2 to 1.2 in steps of 0.05, so both calls must also agree outside the
        // usual 0 to 1.
        for (int k = -4; k <= 24; ++k) {
            const float p = static_cast<float>(k) / 20.0f;
            SCOPED_TRACE(testing::Message() << "curve " << i << " at " << p);
            // Comparing bit patterns is stricter than ==, which treats -0.0 and 0.0 as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f->Evaluate(p)),
                      std::bit_cast<std::uint32_t>(f->Interpolate(p)));
        }
    }
    // A curve of the game's own goes through its Interpolate.
    class Steps final : public Korvane::EaseFunction {
    public:
        float Interpolate(float p) const override { return std::floor(p * 4.0f) / 4.0f; }
    };
    const Steps steps;
    // floor(0.6 * 4) / 4 = floor(2.4) / 4 = 0.5, a value that shows Evaluate reached the override.
    EXPECT_EQ(steps.Evaluate(0.6f), 0.5f);
}

TEST(EaseTest, FunctionObjectsAreSharedAndUnknownCurvesAreIdentity) {
    EXPECT_EQ(Ease::GetFunction(Type::BackOut), Ease::GetFunction(Type::BackOut));
    EXPECT_NE(Ease::GetFunction(Type::BackOut), Ease::GetFunction(Type::BackIn));
    // One value above the known curves and, below, one under them: the object and the static
    // function both return p unchanged.
    const Type unknown = static_cast<Type>(31);
    EXPECT_EQ(Ease::GetFunction(unknown)->Interpolate(0.3f), 0.3f);
    EXPECT_EQ(Ease::Interpolate(0.3f, static_cast<Type>(-1)), 0.3f);
    EXPECT_EQ(Ease::PI, 3.1415927410125732f);
    EXPECT_EQ(Ease::HALF_PI, 1.5707963705062866f);
}

TEST(AnimationCurveTest, HermiteBetweenKeysFlatOutside) {
    const engine::AnimationCurve line = engine::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    // The line climbs 4 over 2 seconds, so time 0.5 reads 1. Before the first key and after the
    // last, the end values hold instead of the slope going on.
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 4.0f);

    // Flat tangents: a smooth step, symmetric about the middle.
    const engine::AnimationCurve step({{1.0f, 2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(step.keys().front().time, 0.0f);  // keys are kept in time order
    EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 1.0f);
    // With flat tangents the curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // scaled by the end value 2.
    EXPECT_FLOAT_EQ(step.Evaluate(0.25f), 2.0f * 0.15625f);
    // A curve without keys reads as 0 instead of failing.
    EXPECT_EQ(engine::AnimationCurve().Evaluate(0.5f), 0.0f);

    engine::AnimationCurve one;
    EXPECT_EQ(one.AddKey({0.5f, 3.0f}), 0);
    // AddKey returns the new key's index, or -1 when a key already sits at that time; the first
    // key then keeps its value, as the next check shows.
    EXPECT_EQ(one.AddKey({0.5f, 9.0f}), -1);
    EXPECT_EQ(one.Evaluate(10.0f), 3.0f);
}

TEST(AnimationCurveTest, ReadFromContentWithNamedErrors) {
    struct Row {
        const char* json;
        const char* error;  // empty: reads fine
    };
    const Row rows[] = {
        {R"({"curve":[{"time":0,"value":0},{"time":1,"value":1,"inTangent":2}]})", ""},
        {R"({"curve":[{"time":0,"value":0},{"value":1}]})",
         "ui.json: field 'curve[1].time': missing (expected a number)"},
        {R"({"curve":[{"time":0,"value":"high"}]})", "ui.json: field 'curve[0].value': expected a number"},
        {R"({"curve":[{"time":1,"value":0},{"time":0.5,"value":1}]})",
         "ui.json: field 'curve[1].time': key times must increase from key to key"},
        {R"({"curve":{"time":0}})", "ui.json: field 'curve': expected a list"},
        {R"({})", "ui.json: field 'curve': missing (expected a list)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        const nlohmann::json doc = nlohmann::json::parse(row.json);
        engine::content::Fields fields("ui.json", doc);
        // Starts as a constant 5, so a failed read that touched the curve would show up in the
        // check at the end of the loop.
        engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 5, 1, 5);
        const bool read = engine::ReadAnimationCurve(fields, "curve", curve);
        EXPECT_EQ(read, std::string(row.error).empty());
        EXPECT_EQ(fields.error(), row.error);
        if (read) {
            ASSERT_EQ(curve.length(), 2);
            // The second key's tangent comes from the row that reads without error, the one place
            // in the table where a tangent is given.
            EXPECT_EQ(curve.keys()[1].inTangent, 2.0f);
        } else {
            EXPECT_EQ(curve.Evaluate(0.5f), 5.0f);  // left as it was
        }
    }

    std::string error;
    engine::AnimationCurve curve;
    // In this overload the document itself is the list, so error paths start at '[0]' with no
    // field name before it.
    EXPECT_TRUE(engine::ReadAnimationCurve("pop.json", nlohmann::json::parse(R"([{"time":0,"value":1}])"),
                                           curve, error));
    EXPECT_FALSE(
        engine::ReadAnimationCurve("pop.json", nlohmann::json::parse(R"([{"time":0}])"), curve, error));
    EXPECT_EQ(error, "pop.json: field '[0].value': missing (expected a number)");
    EXPECT_FALSE(
        engine::ReadAnimationCurve("pop.json", nlohmann::json::parse(R"({"time":0})"), curve, error));
    // The same string is passed to each call; a new failure replaces the earlier message and does
    // not append to it.
    EXPECT_EQ(error, "pop.json: the curve must be a list of keys");
}

class CustomEasingTest : public tt::test::TweenWorld {};

TEST_F(CustomEasingTest, AuthoredCurveStretchedOverTheCase) {
    // Keys up to time 2: the case's progress p reads the curve at 2p.
    auto curve = std::make_shared<const engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 10.0f, 0.0f, 0.0f}});
    float value = -1.0f;
    auto tween = Korvane::Tween::DoFloat(0.0f, 100.0f, 1.0f, [&](float v) { value = v; });
    tween->EnableCustomEasing(curve);
    EXPECT_EQ(tween->easingCurve, curve);
    // Progress 0.5 reads the curve at time 1, midway between values 0 and 10 with flat tangents,
    // hence 5.
    EXPECT_FLOAT_EQ(tween->Interpolate(0.5f), 5.0f);
    // Values beyond 1 clamp in the float tween's lerp.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(value, 100.0f);
    // Choosing a built-in curve takes over from the authored one, so progress maps to itself
    // again.
    tween->SetEasing(Type::Linear);
    EXPECT_FLOAT_EQ(tween->Interpolate(0.5f), 0.5f);
}

}  // namespace
