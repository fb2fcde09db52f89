/*
 * Turns a small list of parameters into one of five poses and swings six named child transforms
 * toward it. Each step consumes triggers, picks the pose, binds the parts if needed, computes
 * target angles from a running phase and eases the current angles toward them. The result is
 * applied on top of the rest pose recorded by the bind. Parameters and timers change even when no
 * part is found, so game code can set them before the body exists.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// These values index kPartNames, parts_ and the target array alike, so the order must stay the
// same in all of them.
enum PartIndex { kBody, kHead, kArmL, kArmR, kLegL, kLegR };
constexpr const char* kPartNames[6] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};

// Depth first: a child is tested before its own descendants, and its whole subtree before the next
// sibling. With duplicate names the first in that order wins; the root itself is never matched.
Transform* FindDescendant(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes above 127 from being sign-extended, so the id does not depend on
        // whether char is signed.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// The pointer goes into the vector, so it must not be kept across a Set that may append and
// reallocate.
Animator::Parameter* Animator::Find(int id) {
    for (Parameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(int id) const {
    for (const Parameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

// The last write decides the type as well as the value: SetBool on a name that was a trigger makes
// it a plain flag.
void Animator::Set(int id, Type type, float value) {
    if (Parameter* p = Find(id)) {
        p->type = type;
        p->value = value;
        return;
    }
    parameters_.push_back({id, type, value});
}

void Animator::SetFloat(int id, float value) {
    Set(id, Type::Float, value);
}
float Animator::GetFloat(int id) const {
    const Parameter* p = Find(id);
    return p != nullptr ? p->value : 0.0f;
}
void Animator::SetBool(int id, bool value) {
    Set(id, Type::Bool, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id);
    return p != nullptr && p->value != 0.0f;
}
void Animator::SetTrigger(int id) {
    Set(id, Type::Trigger, 1.0f);
}
void Animator::ResetTrigger(int id) {
    Set(id, Type::Trigger, 0.0f);
}
bool Animator::GetTrigger(int id) const {
    return GetBool(id);
}
bool Animator::HasParameter(int id) const {
    return Find(id) != nullptr;
}

// Whatever local position and rotation the parts hold at this moment becomes the rest pose, with
// zero swing. A part that is not found stays null and is not searched for again until Rebind().
void Animator::Bind() {
    bound_ = true;
    for (int i = 0; i < 6; ++i) {
        Part& part = parts_[i];
        part.transform = FindDescendant(transform(), kPartNames[i]);
        if (Transform* t = part.transform.get()) {
            part.restPosition = t->localPosition();
            part.restRotation = t->localRotation();
        }
        part.angles = Vector3(0.0f);
        part.written = false;
    }
}

// A speed of 0 freezes the motion, but parameters are still read and triggers still consumed.
void Animator::LateUpdate() {
    Evaluate(Time::deltaTime() * speed_);
}

void Animator::Evaluate(float dt) {
    static const int jumpId = StringToHash("Jump"), winId = StringToHash("Win"),
                     fallId = StringToHash("Fall"), groundedId = StringToHash("isGrounded"),
                     movementId = StringToHash("Movement"), runId = StringToHash("Run");
    // The parameters the pose reads, each found once: the step only changes ones that exist, so
    // what is found stays where it is.
    Parameter* jump = nullptr;
    Parameter* win = nullptr;
    const Parameter* fall = nullptr;
    const Parameter* grounded = nullptr;
    const Parameter* movement = nullptr;
    const Parameter* running = nullptr;
    for (Parameter& p : parameters_) {
        if (p.id == jumpId && jump == nullptr) jump = &p;
        if (p.id == winId && win == nullptr) win = &p;
        if (p.id == fallId && fall == nullptr) fall = &p;
        if (p.id == groundedId && grounded == nullptr) grounded = &p;
        if (p.id == movementId && movement == nullptr) movement = &p;
        if (p.id == runId && running == nullptr) running = &p;
    }
    auto on = [](const Parameter* p) { return p != nullptr && p->value != 0.0f; };
    // Any nonzero value counts, whatever its type, and is cleared at once, so one set gives one
    // jump. Setting it again during the pose restarts the full time.
    if (on(jump)) {
        jump->type = Type::Trigger;
        jump->value = 0.0f;
        jumpTimer_ = kJumpPoseSeconds;
    }
    // As a flag the win pose holds until game code clears the parameter.
    if (on(win) && win->type == Type::Trigger) {
        // Reset, then held as a flag.
        win->type = Type::Bool;
        win->value = 1.0f;
    }
    // Runs in the step that started the jump too: with dt 0.1 the timer already stands at 0.35
    // after it.
    jumpTimer_ = std::max(0.0f, jumpTimer_ - dt);
    // A character that never sets "isGrounded" counts as grounded; otherwise it would fall
    // forever.
    const bool airborne = grounded != nullptr && !on(grounded);
    // The order is the priority. A character that has just jumped is usually off the ground as
    // well, and testing the timer first shows the jump before the fall.
    if (on(win))
        pose_ = Pose::Win;
    else if (jumpTimer_ > 0.0f)
        pose_ = Pose::Jump;
    else if (on(fall) || airborne)
        pose_ = Pose::Fall;
    else if (on(movement))
        pose_ = Pose::Run;
    else
        pose_ = Pose::Idle;

    if (!bound_) Bind();
    const float run = std::clamp(running != nullptr ? running->value : 0.0f, 0.0f, 1.0f);
    // Accumulated step by step, so a change of rate alters the tempo without making the swing
    // skip. Running advances 7 to 14 radians a second.
    phase_ += dt * (pose_ == Pose::Run ? 7.0f + 7.0f * run : 4.0f);
    const float s = std::sin(phase_);
    // Target swings (x: forward swing, z: sideways raise), degrees.
    Vector3 target[6] = {};
    float bob = 0.0f;
    switch (pose_) {
        case Pose::Idle:
            bob = 0.01f * std::sin(phase_ * 0.5f);
            target[kArmL].z = 4.0f;
            target[kArmR].z = -4.0f;
            break;
        case Pose::Run: {
            // Even at run 0 the stride keeps 35 percent: legs swing 14 degrees, against 40 at full
            // run. Each arm swings against the leg on its side.
            const float amount = 0.35f + 0.65f * run;
            target[kBody].x = 8.0f * amount;
            target[kLegL].x = 40.0f * amount * s;
            target[kLegR].x = -40.0f * amount * s;
            target[kArmL].x = -35.0f * amount * s;
            target[kArmR].x = 35.0f * amount * s;
            // Highest when the legs pass each other (s = 0) and zero at full stride, so the body
            // rises twice per cycle.
            bob = 0.05f * amount * std::fabs(std::cos(phase_));
            break;
        }
        case Pose::Jump:
            target[kArmL].x = target[kArmR].x = -130.0f;
            target[kLegL].x = -35.0f;
            target[kLegR].x = 20.0f;
            break;
        case Pose::Fall:
            target[kArmL].z = 140.0f + 15.0f * s;
            target[kArmR].z = -140.0f - 15.0f * s;
            target[kLegL].x = 20.0f * s;
            target[kLegR].x = -20.0f * s;
            break;
        case Pose::Win:
            target[kArmL].z = 150.0f + 20.0f * s;
            // The sine has the same sign on both arms, so they sway together: at s = 1 they stand
            // at 170 and -130, where the fall pose mirrors them at 155 and -155.
            target[kArmR].z = -150.0f + 20.0f * s;
            bob = 0.12f * std::fabs(s);
            break;
    }
    // Eases toward the target so that pose changes do not snap.
    const float blend = dt <= 0.0f ? 0.0f : 1.0f - std::exp(-18.0f * dt);
    bob_ += (bob - bob_) * blend;
    for (int i = 0; i < 6; ++i) {
        Part& part = parts_[i];
        const Vector3 before = part.angles;
        part.angles += (target[i] - part.angles) * blend;
        Transform* t = part.transform.get();
        if (t == nullptr) continue;
        // Unchanged since this animator last left it, the part holds the turn of the swing before
        // this step; a swing that did not move then needs no new turn.
        if (!part.written || t->localVersion() != part.leftAtVersion || !vec::SameBits(before, part.angles))
            t->SetLocalRotation(part.restRotation * quat::Euler(part.angles.x, part.angles.y, part.angles.z));
        if (i == kBody) {
            const Vector3 position = part.restPosition + Vector3(0.0f, bob_, 0.0f);
            if (!vec::SameBits(position, t->localPosition())) t->SetLocalPosition(position);
        }
        part.written = true;
        // Read after both writes, so that the next step does not take this animator's own changes
        // for someone else's.
        part.leftAtVersion = t->localVersion();
    }
}

}  // namespace engine
