/*
 * Shows the selected colour and hat, either on a turning 3D model or as a flat image. Build3D sets
 * up the stage, the camera and the screen element once, with the camera off. ApplyMode then turns
 * the camera on, shows the element of the current mode and applies both selections, and
 * HidePreviewMode undoes this. While the component is enabled, each selection event goes through
 * Apply, which updates the model's settings and, when there is one, the 2D image.
 */
#include "game/ui/product_preview.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/characters/visuals/character_model.h"
#include "game/store/store_controller.h"

namespace {
// Past every camera's far plane: the game's cameras never see the stage.
const engine::Vector3 kStagePosition{0.0f, -2000.0f, 0.0f};
constexpr int kTextureSize = 512;
}  // namespace

ProductPreview::ProductPreview() = default;
ProductPreview::~ProductPreview() = default;

void ProductPreview::Build3D(engine::RectTransform& screen) {
    renderTexture = std::make_unique<engine::RenderTexture>(kTextureSize, kTextureSize);
    engine::GameObject& stage = engine::GameObject::Create("Store Preview Stage");
    stage.transform().SetPosition(kStagePosition);
    engine::GameObject& table = engine::GameObject::Create("Turntable", &stage.transform());
    const tt::visuals::CharacterModel model = tt::visuals::CharacterModel::Build(table.transform());
    // These are the parts of the model that productSettings dresses when Apply hands it a product,
    // so they must be set before the first selection is applied.
    productSettings.skin = model.skinRenderers;
    productSettings.hatHolder = model.hatHolder;
    turntable = &table.transform();

    engine::GameObject& eye = engine::GameObject::Create("Preview Camera", &stage.transform());
    // The camera stands 3.2 units in front of the turntable and is turned 180 degrees to face it.
    // That distance lies well inside the clip range of 0.5 to 8 set below; moving the camera means
    // checking those planes too.
    eye.transform().SetLocalPosition({0.0f, 0.95f, 3.2f});
    eye.transform().SetLocalEulerAngles({8.0f, 180.0f, 0.0f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.62f, 1.0f, 1.0f});
    camera.SetFog(false);
    camera.SetFieldOfView(28.0f);
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(8.0f);
    camera.SetDepth(-10.0f);
    camera.SetTargetTexture(renderTexture.get());
    // Stays off until ApplyMode, so nothing is drawn into the texture before the preview is shown.
    camera.SetEnabled(false);
    previewCameraRenderer = &camera;

    engine::RectTransform& rect = engine::CreateUIObject("Preview3D", &screen);
    // Anchors in opposite corners with a zero size delta make the element fill the screen
    // rectangle at any size.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& raw = rect.gameObject().AddComponent<engine::RawImage>();
    raw.SetTexture(renderTexture.get());
    // The picture covers the whole rectangle, so it must not catch touches meant for other
    // elements.
    raw.SetRaycastTarget(false);
    preview3DModel = &rect.gameObject();
    viewMode = StoreViewMode::View3D;
}

// Selections made while the component is disabled are not heard; ApplyMode catches up by asking
// for both current selections.
void ProductPreview::OnEnable() {
    subscription_ =
        StoreController::OnProductSelected().Add([this](StoreProduct* product) { Apply(product); });
}

void ProductPreview::OnDisable() {
    StoreController::OnProductSelected().Remove(subscription_);
    subscription_ = 0;
}

void ProductPreview::Update() {
    // The enabled camera doubles as the sign that the preview is showing, so the model does not
    // turn while hidden.
    if (turntable == nullptr || previewCameraRenderer == nullptr || !previewCameraRenderer->enabled()) return;
    // Scaled by the frame time, so a full turn takes 360 / 40 = 9 seconds at any frame rate.
    turntable->SetLocalRotation(
        turntable->localRotation() *
        engine::quat::AngleAxis(kTurnSpeed * engine::Time::deltaTime(), engine::vec::up));
}

void ProductPreview::Apply(StoreProduct* product) {
    // Runs in both modes and for a null product too; only the 2D part below needs a product.
    productSettings.ApplyProduct(product);
    if (preview2D == nullptr || product == nullptr) return;
    if (auto* colour = dynamic_cast<CharacterColorProduct*>(product)) {
        // Clears the icon a hat may have left, so that the circle shows the plain colour.
        preview2D->SetSprite(nullptr);
        preview2D->SetShape(engine::ImageShape::Circle);
        preview2D->SetColor(colour->SkinColor());
    } else if (auto* hat = dynamic_cast<CharacterHatProduct*>(product)) {
        preview2D->SetShape(engine::ImageShape::Rectangle);
        // White removes the tint a colour swatch may have left, so that the icon keeps its own
        // colours.
        preview2D->SetColor(engine::Color::white());
        preview2D->SetSprite(hat->UnlockedIcon());
    }
}

void ProductPreview::SetCameraEnabled(bool enabled) {
    if (previewCameraRenderer != nullptr) previewCameraRenderer->SetEnabled(enabled);
}

void ProductPreview::ApplyMode() {
    if (previewHolderTransform != nullptr) {
        previewHolderTransform->gameObject().SetActive(true);
        // The hide animation ends with the holder at scale 0, so without this the preview would
        // stay invisible the next time it opens.
        previewHolderTransform->SetLocalScale(engine::Vector3(1.0f));
    }
    SetCameraEnabled(true);
    engine::GameObject* image2D = preview2D != nullptr ? &preview2D->gameObject() : nullptr;
    if (Is3DProductPreview()) {
        if (image2D != nullptr && image2D->activeSelf()) image2D->SetActive(false);
        if (preview3DModel != nullptr && !preview3DModel->activeSelf()) preview3DModel->SetActive(true);
    } else {
        if (preview3DModel != nullptr && preview3DModel->activeSelf()) preview3DModel->SetActive(false);
        if (image2D != nullptr && !image2D->activeSelf()) image2D->SetActive(true);
    }
    // Both are applied because the 3D model wears both. The 2D image is shared: a hat, coming
    // second, replaces the swatch, and a null hat leaves the swatch in place.
    Apply(StoreController::GetSelectedProduct(StoreProductType::CharacterColorProduct));
    Apply(StoreController::GetSelectedProduct(StoreProductType::CharacterHatProduct));
}

void ProductPreview::HidePreviewMode(bool immediately) {
    // Shared by the immediate and the animated path. Only the current mode's element is switched
    // off; the holder stays active.
    auto hideNow = [this] {
        SetCameraEnabled(false);
        engine::GameObject* current = Is3DProductPreview()
                                          ? preview3DModel
                                          : (preview2D != nullptr ? &preview2D->gameObject() : nullptr);
        if (current != nullptr) current->SetActive(false);
    };
    if (immediately || previewHolderTransform == nullptr) {
        hideNow();
        return;
    }
    // The component may be destroyed before the animation ends, so the callback checks this
    // reference before touching any member.
    engine::Ref<ProductPreview> self(this);
    // With the default hideDuration of 0.5, the holder swells to 1.05 in 0.18 seconds and shrinks
    // to 0 in the remaining 0.32. The camera keeps drawing until then, so the model still turns as
    // it shrinks.
    Korvane::TweenExtensions::DOPushScale(*previewHolderTransform, 1.05f, 0.0f, 0.36f * hideDuration,
                                          0.64f * hideDuration, Korvane::Ease::Type::SineOut,
                                          Korvane::Ease::Type::SineIn)
        ->OnComplete([self, hideNow] {
            if (self.get() != nullptr) hideNow();
        });
}
