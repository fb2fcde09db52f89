// The follow camera: after every frame's updates it sits at the target's position plus a fixed
// offset. Its rotation is authored and never changed by code; there is no smoothing and no bound,
// so it follows the player down every fall. Nickname labels copy its rotation to face the screen.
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

    // The transform followed; none until the player's Init sets it.
    static engine::Transform* Target();
    static void SetTarget(engine::Transform* target);
    // Euler angles of the camera (zero when there is no camera).
    static engine::Vector3 EulerRotation();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    static engine::Ref<engine::Transform> target_;
};
