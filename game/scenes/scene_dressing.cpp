#include "game/scenes/scene_dressing.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/game_meshes.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/camera_behavior.h"
#include "game/characters/floating_joystick.h"

namespace tt::scenes {

namespace {
// A warm afternoon: deep blue overhead, pale near the horizon, so the coloured storeys stand out.
const engine::Color kSkyTop{0.29f, 0.56f, 0.94f, 1.0f};
const engine::Color kSkyHorizon{0.78f, 0.9f, 1.0f, 1.0f};
const engine::Color kWater{0.16f, 0.55f, 0.85f, 0.82f};
// The stick sits low in the middle of the screen, where a thumb rests, in canvas units.
const engine::Vector2 kStickRestPosition{0.0f, 330.0f};
constexpr float kStickBaseSize = 300.0f;
constexpr float kStickKnobSize = 130.0f;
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

    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPositionAndRotation(kCameraOffset, engine::quat::Euler(kCameraEuler));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFieldOfView(55.0f);
    camera.SetClearFlags(engine::CameraClearFlags::Skybox);
    camera.SetSkyTopColor(kSkyTop);
    camera.SetSkyHorizonColor(kSkyHorizon);
    camera.SetFog(true);
    camera.SetFogRange(30.0f, 90.0f);
    auto& follow = cameraObject.AddComponent<CameraBehavior>();
    follow.positionOffset = kCameraOffset;
    follow.rotationOffset = kCameraEuler;
    dressing.camera = &camera;

    engine::GameObject& water = engine::GameObject::Create("Water");
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Water"), "Water");
    material->SetColor(kWater);
    material->SetTransparent(true);
    water.AddComponent<engine::MeshRenderer>(engine::meshes::WaterPlane(), material);
    dressing.water = &water.transform();
    return dressing;
}

Korvane::FloatingJoystick& BuildTouchStick(engine::Transform& rootCanvas) {
    auto& area = static_cast<engine::RectTransform&>(
        engine::GameObject::CreateWith<engine::RectTransform>("Touch Stick", &rootCanvas).transform());
    area.SetAnchorMin({0.0f, 0.0f});
    area.SetAnchorMax({1.0f, 1.0f});
    area.SetOffsetMin({0.0f, 0.0f});
    area.SetOffsetMax({0.0f, 0.0f});
    auto& canvas = area.gameObject().AddComponent<engine::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(kStickSortingOrder);
    // The input area: the whole screen takes the finger, drawn fully clear.
    auto& catcher = area.gameObject().AddComponent<engine::Image>();
    catcher.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    catcher.SetRaycastTarget(true);

    auto& base = static_cast<engine::RectTransform&>(
        engine::GameObject::CreateWith<engine::RectTransform>("Background", &area).transform());
    base.SetAnchorMin({0.5f, 0.0f});
    base.SetAnchorMax({0.5f, 0.0f});
    base.SetPivot({0.5f, 0.5f});
    base.SetAnchoredPosition(kStickRestPosition);
    base.SetSizeDelta({kStickBaseSize, kStickBaseSize});
    auto& baseImage = base.gameObject().AddComponent<engine::Image>();
    baseImage.SetShape(engine::ImageShape::Circle);
    baseImage.SetRaycastTarget(false);

    auto& knob = static_cast<engine::RectTransform&>(
        engine::GameObject::CreateWith<engine::RectTransform>("Handle", &base).transform());
    knob.SetSizeDelta({kStickKnobSize, kStickKnobSize});
    auto& knobImage = knob.gameObject().AddComponent<engine::Image>();
    knobImage.SetShape(engine::ImageShape::Circle);
    knobImage.SetRaycastTarget(false);

    auto& stick = area.gameObject().AddComponent<Korvane::FloatingJoystick>();
    stick.handleRange = 1.0f;
    stick.deadZone = 0.0f;
    stick.backgroundImage = &baseImage;
    stick.handleImage = &knobImage;
    return stick;
}

}  // namespace tt::scenes
