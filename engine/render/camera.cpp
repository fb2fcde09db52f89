/*
 * Gives the view and projection matrices of a camera and converts points between world, viewport
 * and screen with them. Both matrices are kept and rebuilt only when their inputs change, so
 * repeated conversions in a frame stay cheap. Cameras enter a per-world registry when attached,
 * and the static lookups walk that registry.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/platform.h"
#include "engine/render/render_registry.h"

namespace engine {

Camera::Camera() = default;

// A camera that was never attached has no registry and nothing to remove. Otherwise the registry
// must still be alive here.
Camera::~Camera() {
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->cameras, this, registryIndex_);
}

// The registry is remembered, so removal reaches the right one even if another world is current by
// then.
void Camera::OnAttached() {
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->cameras, this, registryIndex_);
}

// rect_ holds fractions of the screen: a width of 0.5 on a 1080 pixel wide screen gives 540.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

// Keeps a single result, so calls alternating between two aspects rebuild it each time. An aspect
// that is not positive is drawn as 1.
Matrix4x4 Camera::projectionMatrix(float aspect) const {
    const KeptProjection from{fieldOfView_, near_, far_, aspect};
    if (!projectionKept_ || !from.SameBits(projectionFrom_)) {
        projection_ =
            glm::perspective(fieldOfView_ * math::Deg2Rad, aspect > 0.0f ? aspect : 1.0f, near_, far_);
        projectionFrom_ = from;
        projectionKept_ = true;
    }
    return projection_;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const std::uint64_t version = t.worldVersion();
    if (!viewKept_ || version != viewVersion_) {
        // The transform looks along +Z; OpenGL's view space looks along -Z.
        const Quaternion r = t.rotation();
        const Matrix4x4 rotation = glm::mat4_cast(glm::conjugate(r));
        const Matrix4x4 translation = glm::translate(Matrix4x4(1.0f), -t.position());
        // Applied right to left: move the camera to the origin, undo its rotation (the conjugate
        // inverts a unit quaternion), then flip z. For an unrotated camera at the origin, a point
        // at z = 5 lands at -5.
        view_ = glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * rotation * translation;
        viewVersion_ = version;
        viewKept_ = true;
    }
    return view_;
}

namespace {
// The returned z is the distance along the view direction, positive in front. Behind the camera w
// is negative and x and y come out mirrored, so callers must check z before using them.
Vector3 ToViewport(const Matrix4x4& viewMatrix, const Matrix4x4& projection, const Vector3& world) {
    const Vector4 view = viewMatrix * Vector4(world, 1.0f);
    const Vector4 clip = projection * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return ToViewport(worldToCameraMatrix(), projectionMatrix(), world);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return screenPoints()(world);
}

// A snapshot for converting many points; it does not follow later changes to the camera or screen.
Camera::ScreenPoints Camera::screenPoints() const {
    ScreenPoints out;
    out.view = worldToCameraMatrix();
    out.projection = projectionMatrix();
    out.pixelRect = pixelRect();
    return out;
}

Vector3 Camera::ScreenPoints::operator()(const Vector3& world) const {
    const Vector3 v = ToViewport(view, projection, world);
    return {pixelRect.x + v.x * pixelRect.width, pixelRect.y + v.y * pixelRect.height, v.z};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Rect r = pixelRect();
    const float nx = r.width > 0.0f ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ny = r.height > 0.0f ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    const Matrix4x4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // Depths -1 and 1 are the near and far planes in OpenGL's clip space, so the ray starts on the
    // near plane, not at the camera's position.
    Vector4 nearPoint = inverse * Vector4(nx, ny, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(nx, ny, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {Vector3(nearPoint), vec::Normalized(Vector3(farPoint - nearPoint))};
}

// The first active camera tagged "MainCamera" wins; without one, the first active camera in
// registry order, or null.
Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry::Of(*world).cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (first == nullptr) first = c;
    }
    return first;
}

int Camera::allCamerasCount() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) return 0;
    int n = 0;
    for (Camera* c : RenderRegistry::Of(*world).cameras)
        if (c->isActiveAndEnabled()) ++n;
    return n;
}

}  // namespace engine
