#include "game/characters/camera_behavior.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

CameraBehavior* CameraBehavior::instance = nullptr;
engine::Ref<engine::Transform> CameraBehavior::target_;

namespace {
const bool kResetRegistered = [] {
    engine::StaticReset::Register([] {
        CameraBehavior::instance = nullptr;
        CameraBehavior::SetTarget(nullptr);
    });
    return true;
}();
}  // namespace

engine::Transform* CameraBehavior::Target() {
    return target_.get();
}

void CameraBehavior::SetTarget(engine::Transform* target) {
    target_ = engine::Ref<engine::Transform>(target);
}

engine::Vector3 CameraBehavior::EulerRotation() {
    return instance != nullptr ? instance->transform().eulerAngles() : engine::vec::zero;
}

void CameraBehavior::Awake() {
    instance = this;
}

void CameraBehavior::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraBehavior::LateUpdate() {
    if (engine::Transform* target = target_.get())
        transform().SetPosition(target->position() + positionOffset);
}
