// Animation parameters (float, bool, trigger, by id) and the procedural pose they drive. Game code
// only writes parameters ("Run", "Movement", "isGrounded", "Jump", "Fall", and "Win" for the
// victory dance); every LateUpdate the animator picks a pose from them and moves the child
// transforms named like body parts ("Body", "Head", "ArmL", "ArmR", "LegL", "LegR") relative to
// the rest pose they had when the animator first saw them. There is no authored clip data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

class Animator : public Behaviour {
public:
    enum class Pose { Idle, Run, Jump, Fall, Win };
    // Seconds the jump pose holds after the "Jump" trigger.
    static constexpr float kJumpPoseSeconds = 0.45f;

    // Same name, same id, in every run (a 32-bit FNV-1a hash).
    static int StringToHash(std::string_view name);

    // Room for the parameters a character uses, made with the animator (a parameter first set in
    // the middle of a match then takes nothing from the heap).
    static constexpr std::size_t kParameterRoom = 8;
    Animator() { parameters_.reserve(kParameterRoom); }

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    // A trigger stays set until the pose logic consumes it (or ResetTrigger).
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool GetTrigger(int id) const;
    bool HasParameter(int id) const;

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    Pose currentPose() const { return pose_; }

    void LateUpdate() override;
    // Chooses the pose from the parameters and moves the parts by `dt` seconds of animation.
    void Evaluate(float dt);
    // Forgets the recorded rest pose (after parts were rebuilt).
    void Rebind() { bound_ = false; }

private:
    enum class Type : std::uint8_t { Float, Bool, Trigger };
    struct Parameter {
        int id;
        Type type;
        float value;
    };
    struct Part {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 angles{0.0f};  // current swing, degrees
        // The part's local version when this animator last left it: a swing that has come to rest
        // (the head, a pose held) writes nothing while nobody else turned the part since.
        bool written = false;
        std::uint32_t leftAtVersion = 0;
    };
    Parameter* Find(int id);
    const Parameter* Find(int id) const;
    void Set(int id, Type type, float value);
    void Bind();

    std::vector<Parameter> parameters_;
    float speed_ = 1.0f;
    Pose pose_ = Pose::Idle;
    float jumpTimer_ = 0.0f;
    float phase_ = 0.0f;
    float bob_ = 0.0f;
    bool bound_ = false;
    Part parts_[6];
};

}  // namespace engine
