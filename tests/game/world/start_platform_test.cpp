// The start platform's release: dip, spring back while the tint fades to white, then hidden, parked
// high and switched off a frame later; Init brings the look back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "framework/tween/tween.h"
#include "game/world/start_platform_behaviour.h"
#include "game/world/visuals/world_meshes.h"
#include "tests/support/headless_world.h"

namespace {

// Builds only the tween runner and one platform with its graphics child, without a level or a
// scene, so the release runs on stepped time alone.
class StartPlatformTest : public tt::test::HeadlessWorld {
protected:
    StartPlatformTest() {
        engine::BuildScope scope;
        engine::GameObject::Create("Tween").AddComponent<Korvane::Tween>().Init(32, 8, 8, false);
        engine::GameObject& root = engine::GameObject::Create("Start platform");
        // All three coordinates differ from zero, so the parking check can show that only the
        // height changes: x stays 2 and z stays -3 while y leaves 7.
        root.transform().SetPosition({2.0f, 7.0f, -3.0f});
        engine::GameObject& graphics = engine::GameObject::Create("Graphics", &root.transform());
        renderer_ = &graphics.AddComponent<engine::MeshRenderer>(tt::visuals::HexTile(),
                                                                 std::make_shared<engine::Material>());
        platform_ = &root.AddComponent<StartPlatformBehaviour>();
        platform_->graphicsTransform = &graphics.transform();
        platform_->defaultColor = {1.0f, 0.2f, 0.2f, 1.0f};
    }

    // The fade writes the tint to the renderer's property block, while Init sets it on the
    // material, so the two are read in different places.
    engine::Color BlockTint() const {
        return renderer_->propertyBlock().GetColor(StartPlatformBehaviour::SHADER_TINT_HASH);
    }

    engine::MeshRenderer* renderer_ = nullptr;
    StartPlatformBehaviour* platform_ = nullptr;
};

TEST_F(StartPlatformTest, ReleaseDipsFadesToWhiteHidesAndSwitchesOff) {
    platform_->Init();
    EXPECT_EQ(renderer_->material().GetColor(StartPlatformBehaviour::SHADER_TINT_HASH),
              platform_->defaultColor);
    engine::Transform& graphics = *platform_->graphicsTransform;

    platform_->DisablePlatform();
    // Close to the bottom of the dip, before the way back up has moved it noticeably.
    StepSeconds(0.28);
    EXPECT_NEAR(graphics.localPosition().y, -0.15f, 0.01f);
    EXPECT_NEAR(graphics.localScale().x, 0.95f, 5e-3f);
    StepSeconds(0.22);
    EXPECT_NEAR(graphics.localPosition().y, 0.0f, 0.01f) << "back up while the tint fades";
    // Green is the channel to watch: it climbs from 0.2 to 1, whereas red is 1 from the start and
    // would show nothing. At 0.28 + 0.22 = 0.5 s it is still on its way.
    EXPECT_LT(BlockTint().g, 1.0f);
    EXPECT_TRUE(graphics.gameObject().activeSelf());

    StepSeconds(0.25);
    EXPECT_EQ(BlockTint(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(graphics.gameObject().activeSelf());
    EXPECT_EQ(platform_->Position(), engine::Vector3(2.0f, StartPlatformBehaviour::kParkingHeight, -3.0f));
    EXPECT_NEAR(graphics.localScale().x, 0.95f, 1e-3f) << "the scale waits for Init";
    // The graphics are already hidden by now; the root object itself follows a frame later, hence
    // the extra frames.
    StepFrames(2);
    EXPECT_FALSE(platform_->gameObject().activeSelf());

    platform_->Init();
    EXPECT_EQ(graphics.localScale(), engine::Vector3(1.0f));
}

}  // namespace
