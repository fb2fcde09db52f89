// The store's look at the current selection. In 3D mode a character model of its own, far from the
// level, turns slowly in front of its own camera, which draws it into a render texture that a raw
// image in the store shows; in 2D mode an image shows the selected product's swatch or icon. Both
// follow every selection at once.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/store/product_setting.h"

namespace engine {
class Camera;
class RectTransform;
class GameObject;
class Image;
class RenderTexture;
class Transform;
}  // namespace engine
class StoreProduct;

enum class StoreViewMode { View2D = 0, View3D = 1 };

class ProductPreview : public engine::Behaviour {
public:
    // Degrees per second the 3D model turns.
    static constexpr float kTurnSpeed = 40.0f;

    float hideDuration = 0.5f;
    StoreViewMode viewMode = StoreViewMode::View3D;
    // Parent of both previews (a UI rectangle of the store).
    engine::Transform* previewHolderTransform = nullptr;
    // The 3D mode's screen element (the raw image showing the camera's texture).
    engine::GameObject* preview3DModel = nullptr;
    // The model that turns in front of the camera.
    engine::Transform* turntable = nullptr;
    engine::Camera* previewCameraRenderer = nullptr;
    engine::Image* preview2D = nullptr;
    ProductSetting productSettings;
    // What the preview camera draws into and the raw image shows.
    std::unique_ptr<engine::RenderTexture> renderTexture;

    ProductPreview();
    ~ProductPreview() override;

    // The 3D mode's stage, far from any level: a character model on a turntable and a camera drawing
    // it into renderTexture, shown by a raw image under `screen`.
    void Build3D(engine::RectTransform& screen);

    bool Is3DProductPreview() const { return viewMode == StoreViewMode::View3D; }
    bool Is2DProductPreview() const { return viewMode == StoreViewMode::View2D; }

    void ApplyMode();
    void HidePreviewMode(bool immediately);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply(StoreProduct* product);
    void SetCameraEnabled(bool enabled);
    engine::SubscriptionId subscription_ = 0;
};
