// The follow camera: after every frame's updates it sits at the target's position plus a fixed
// offset. Its rotation is authored and never changed by code. Nickname labels copy its rotation to
// face the screen.
//
// Across the ground it follows the target exactly. Up and down it keeps the view steady: a hop
// (the target rising less than kHopHeight above the height followed) moves it not at all, a fall
// is followed down quickly but smoothly, and it never goes below the lowest follow height (the
// bottom storey, set by the scene), so a player falling out is watched from above instead of being
// followed into the empty void. A target that jumps far up or away (a new level) is met at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Transform;
}

class CameraBehavior : public engine::Behaviour {
public:
    static CameraBehavior* instance;

    engine::Vector3 positionOffset{0.0f, 9.0f, -7.5f};
    engine::Vector3 rotationOffset{0.0f};  // nothing reads it

    static constexpr float kHopHeight = 3.0f;
    // Share of the remaining height closed per second while following a fall.
    static constexpr float kFallFollowRate = 12.0f;
    // A target further than this from where it was last frame has been moved, not walked.
    static constexpr float kTeleportDistance = 3.0f;
    static constexpr float kNoLowestFollowHeight = -1.0e30f;

    void SetLowestFollowHeight(float y) { lowestFollowHeight_ = y; }
    float LowestFollowHeight() const { return lowestFollowHeight_; }
    // The target height the camera frames now.
    float FollowedHeight() const { return followedHeight_; }

    // The transform followed; none until the player's Init sets it.
    static engine::Transform* Target();
    static void SetTarget(engine::Transform* target);
    // Euler angles of the camera (zero when there is no camera). Worked out again only when the
    // camera's rotation changed.
    static engine::Vector3 EulerRotation();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    static engine::Ref<engine::Transform> target_;
    float lowestFollowHeight_ = kNoLowestFollowHeight;
    float followedHeight_ = 0.0f;
    engine::Vector3 lastTarget_{0.0f};
    bool following_ = false;
    // The rotation the kept Euler angles were worked out from.
    engine::Quaternion eulerOf_{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 euler_{0.0f};
};
