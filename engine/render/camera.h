// A perspective camera. Game code moves it (the follow camera keeps a fixed offset); the renderer
// draws every enabled camera in `depth` order into its viewport rectangle. A Y-up, +Z-forward
// camera: it looks along its transform's forward.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RenderRegistry;
class RenderTexture;

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float value) { near_ = value; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float value) { far_ = value; }

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // SolidColor clears to this.
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    // Skybox: a vertical gradient from the horizon (bottom of the view) to the zenith (top).
    const Color& skyTopColor() const { return skyTop_; }
    void SetSkyTopColor(const Color& c) { skyTop_ = c; }
    const Color& skyHorizonColor() const { return skyHorizon_; }
    void SetSkyHorizonColor(const Color& c) { skyHorizon_ = c; }

    // Linear fog toward the horizon colour, so distant storeys melt into the sky.
    bool fog() const { return fog_; }
    void SetFog(bool on) { fog_ = on; }
    float fogStart() const { return fogStart_; }
    float fogEnd() const { return fogEnd_; }
    void SetFogRange(float start, float end) {
        fogStart_ = start;
        fogEnd_ = end;
    }

    // Drawing order among cameras (lower first) and the part of the screen it draws into (0..1).
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& normalized) { rect_ = normalized; }
    // Physics layers this camera shows (bit per layer).
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // Meshes that lie wholly above this world height, and 3D labels above it, are not drawn by this
    // camera (the game clears the view of what stands on storeys over the player's head).
    float ceiling() const { return ceiling_; }
    void SetCeiling(float worldY) { ceiling_ = worldY; }
    void ClearCeiling() { ceiling_ = kNoCeiling; }
    static constexpr float kNoCeiling = 3.0e38f;
    // Drawn into this texture instead of the screen (null: the screen). The camera does not own it.
    RenderTexture* targetTexture() const { return targetTexture_; }
    void SetTargetTexture(RenderTexture* texture) { targetTexture_ = texture; }

    // Pixel viewport on the current screen (engine::Screen).
    Rect pixelRect() const;
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // World to view space, OpenGL style (the view looks down -Z).
    Matrix4x4 worldToCameraMatrix() const;
    // Both matrices are kept once worked out, while the camera's pose (its transform's world
    // version) and the field of view, clip planes and aspect they came from stay the same: the
    // labels and the UI project many points a frame through one camera.

    // Screen pixels with the origin bottom-left; z is the distance in front of the camera
    // (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // WorldToScreenPoint for many points of one frame: the matrices and the viewport are fetched
    // once. Valid while the camera, its transform and the screen stay as they were.
    struct ScreenPoints {
        Matrix4x4 view{1.0f};
        Matrix4x4 projection{1.0f};
        Rect pixelRect;
        Vector3 operator()(const Vector3& world) const;
    };
    ScreenPoints screenPoints() const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    static int allCamerasCount();

private:
    friend class RenderRegistry;
    void OnAttached() override;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    Color skyTop_{0.36f, 0.62f, 0.92f, 1.0f};
    Color skyHorizon_{0.80f, 0.90f, 0.98f, 1.0f};
    bool fog_ = true;
    float fogStart_ = 25.0f;
    float fogEnd_ = 80.0f;
    float depth_ = 0.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    int cullingMask_ = -1;
    float ceiling_ = kNoCeiling;
    RenderTexture* targetTexture_ = nullptr;

    RenderRegistry* registry_ = nullptr;
    int registryIndex_ = -1;

    // What the kept projection was made from.
    struct KeptProjection {
        float fieldOfView, near, far, aspect;
        bool SameBits(const KeptProjection& o) const {
            return math::SameBits(fieldOfView, o.fieldOfView) && math::SameBits(near, o.near) &&
                   math::SameBits(far, o.far) && math::SameBits(aspect, o.aspect);
        }
    };
    mutable bool viewKept_ = false;
    mutable std::uint64_t viewVersion_ = 0;
    mutable Matrix4x4 view_{1.0f};
    mutable bool projectionKept_ = false;
    mutable KeptProjection projectionFrom_{};
    mutable Matrix4x4 projection_{1.0f};
};

}  // namespace engine
