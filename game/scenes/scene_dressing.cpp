#include "game/scenes/scene_dressing.h"

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/character_templates.h"
#include "game/characters/floating_joystick.h"

namespace tt::scenes {

namespace {
// A warm afternoon: deep blue overhead, pale near the horizon, so the coloured storeys stand out.
const engine::Color kSkyTop{0.29f, 0.56f, 0.94f, 1.0f};
const engine::Color kSkyHorizon{0.78f, 0.9f, 1.0f, 1.0f};
const engine::Color kWater{0.16f, 0.55f, 0.85f, 0.82f};
// The canvas's reference screen, and the stick's input area around its centre.
const engine::Vector2 kReferenceScreen{1080.0f, 1920.0f};
const engine::Vector2 kStickAreaSize{2400.0f, 3600.0f};
// Under every page, so the pages' buttons take their taps first.
constexpr int kStickSortingOrder = -10;

}  // namespace

SceneDressing BuildSceneDressing() {
    SceneDressing dressing;

    engine::GameObject& sun = engine::GameObject::Create("Directional Light");
    sun.transform().SetRotation(engine::quat::Euler(50.0f, -35.0f, 0.0f));
    auto& light = sun.AddComponent<engine::Light>();
    light.SetIntensity(1.05f);
    light.SetAmbientColor({0.5f, 0.53f, 0.6f, 1.0f});

    CameraBehavior& follow = CharacterTemplates::BuildCamera();
    auto& camera = *follow.gameObject().GetComponent<engine::Camera>();
    camera.SetFieldOfView(50.0f);
    // The storeys above a player who dropped a floor fade out of the way (StoreysAbove), so the near
    // plane can stay close and cut nothing.
    camera.SetNearClipPlane(0.3f);
    camera.SetClearFlags(engine::CameraClearFlags::Skybox);
    camera.SetSkyTopColor(kSkyTop);
    camera.SetSkyHorizonColor(kSkyHorizon);
    camera.SetFog(true);
    camera.SetFogRange(30.0f, 90.0f);
    dressing.camera = &camera;

    engine::GameObject& water = engine::GameObject::Create("Water");
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Water"), "Water");
    material->SetColor(kWater);
    material->SetTransparent(true);
    water.AddComponent<engine::MeshRenderer>(engine::meshes::Plane(200.0f, 64), material);
    dressing.water = &water.transform();
    return dressing;
}

Korvane::FloatingJoystick& BuildTouchStick(engine::Transform& rootCanvas) {
    Korvane::FloatingJoystick& stick = CharacterTemplates::BuildJoystick(rootCanvas);
    // A finger anywhere on the screen takes the stick. The stick places its base by its input
    // area's size, so the area keeps a fixed size (larger than any portrait screen) instead of
    // stretching; what was authored against the screen's lower-left corner moves with it.
    auto& area = static_cast<engine::RectTransform&>(stick.transform());
    area.SetAnchorMin({0.5f, 0.5f});
    area.SetAnchorMax({0.5f, 0.5f});
    area.SetPivot({0.5f, 0.5f});
    area.SetAnchoredPosition({0.0f, 0.0f});
    area.SetSizeDelta(kStickAreaSize);
    const engine::Vector2 shift = (kStickAreaSize - kReferenceScreen) * 0.5f;
    for (engine::GameObject* part :
         {stick.backgroundImage != nullptr ? &stick.backgroundImage->gameObject() : nullptr,
          stick.pointerObject}) {
        if (part == nullptr) continue;
        auto& rect = static_cast<engine::RectTransform&>(part->transform());
        rect.SetAnchoredPosition(rect.anchoredPosition() + shift);
    }
    auto& canvas = area.gameObject().AddComponent<engine::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kStickSortingOrder);
    return stick;
}

}  // namespace tt::scenes
