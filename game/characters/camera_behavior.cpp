/*
 * Keeps one camera and one target in statics and places the camera in LateUpdate. The followed
 * height and the last target position carry over between frames; losing the target clears
 * following_, so the next target is met at once instead of being eased towards.
 */
#include "game/characters/camera_behavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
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
    if (instance == nullptr) return engine::vec::zero;
    // Opponents ask every physics step for their name labels, and the rotation is authored.
    const engine::Quaternion turn = instance->transform().rotation();
    // eulerOf_ starts as all zeros, which no rotation equals, so the first call works the angles
    // out.
    if (!engine::quat::SameBits(turn, instance->eulerOf_)) {
        instance->euler_ = instance->transform().eulerAngles();
        instance->eulerOf_ = turn;
    }
    return instance->euler_;
}

void CameraBehavior::Awake() {
    instance = this;
}

void CameraBehavior::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraBehavior::LateUpdate() {
    engine::Transform* target = target_.get();
    if (target == nullptr) {
        following_ = false;
        return;
    }
    const engine::Vector3 at = target->position();
    if (!following_ || engine::vec::Distance(at, lastTarget_) > kTeleportDistance ||
        at.y > followedHeight_ + kHopHeight) {
        followedHeight_ = at.y;
    } else if (at.y < followedHeight_) {
        // The exponential makes the descent independent of frame rate: one step of 1/30 s closes
        // about 33% of the gap, the same as two steps of 1/60 s at about 18% each.
        const float t = 1.0f - std::exp(-kFallFollowRate * engine::Time::deltaTime());
        followedHeight_ += (at.y - followedHeight_) * t;
    }
    // Applied after both branches, so neither a snap nor a fall can end below the limit.
    followedHeight_ = std::max(followedHeight_, lowestFollowHeight_);
    following_ = true;
    lastTarget_ = at;
    transform().SetPosition(engine::Vector3(at.x, followedHeight_, at.z) + positionOffset);
}
