#include "game/ui/product_preview.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/store/store_controller.h"

void ProductPreview::OnEnable() {
    subscription_ =
        StoreController::OnProductSelected().Add([this](StoreProduct* product) { Apply(product); });
}

void ProductPreview::OnDisable() {
    StoreController::OnProductSelected().Remove(subscription_);
    subscription_ = 0;
}

void ProductPreview::Update() {
    if (turntable == nullptr || previewCameraRenderer == nullptr || !previewCameraRenderer->enabled()) return;
    turntable->SetLocalRotation(
        turntable->localRotation() *
        engine::quat::AngleAxis(kTurnSpeed * engine::Time::deltaTime(), engine::vec::up));
}

void ProductPreview::Apply(StoreProduct* product) {
    productSettings.ApplyProduct(product);
    if (preview2D == nullptr || product == nullptr) return;
    if (auto* colour = dynamic_cast<CharacterColorProduct*>(product)) {
        preview2D->SetSprite(nullptr);
        preview2D->SetShape(engine::ImageShape::Circle);
        preview2D->SetColor(colour->SkinColor());
    } else if (auto* hat = dynamic_cast<CharacterHatProduct*>(product)) {
        preview2D->SetShape(engine::ImageShape::Rectangle);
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
    Apply(StoreController::GetSelectedProduct(StoreProductType::CharacterColorProduct));
    Apply(StoreController::GetSelectedProduct(StoreProductType::CharacterHatProduct));
}

void ProductPreview::HidePreviewMode(bool immediately) {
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
    engine::Ref<ProductPreview> self(this);
    Korvane::TweenExtensions::DOPushScale(*previewHolderTransform, 1.05f, 0.0f, 0.36f * hideDuration,
                                          0.64f * hideDuration, Korvane::Ease::Type::SineOut,
                                          Korvane::Ease::Type::SineIn)
        ->OnComplete([self, hideNow] {
            if (self.get() != nullptr) hideNow();
        });
}
