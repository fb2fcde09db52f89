// Components and behaviours. A Component is data on a GameObject; a Behaviour adds `enabled` and the
// lifecycle callbacks the frame loop calls. Lifecycle:
//   Awake      once, when the object is first active in the hierarchy (even if the behaviour is off)
//   OnEnable   every time it becomes enabled and active in the hierarchy
//   Start      once, before its first Update
//   Update / FixedUpdate / LateUpdate while enabled and active
//   OnDisable  every time it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, when destroyed, if Awake ran
// Switching the object off stops every routine the behaviour hosts.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // Kept with the component when it is attached (an object's transform never changes), so reading
    // it does not go through the object.
    Transform& transform() const { return *transform_; }
    // Convenience for GetComponent on the owning object.
    template <typename T>
    T* GetComponent() const;

protected:
    Component() = default;

    // Engine-side hooks for components that are not behaviours (colliders, bodies, renderers).
    virtual void OnAttached() {}
    virtual void OnHierarchyActiveChanged(bool /*active*/) {}
    virtual void OnBeforeDestroy() {}
    // The object's world pose changed, for components that watch it (Transform::AddPoseWatcher).
    virtual void OnWorldPoseChanged() {}

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return live_; }

    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();
    // A behaviour with nothing to do in Update for a while (a particle system with no particle)
    // leaves the frame's Update list, and comes back to its creation-order place when it has work
    // again; if this frame's Update pass has not reached that place yet, it runs in it.
    void SetUpdateWanted(bool wanted);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame loop calls these only on behaviours whose class overrides them: the first time the
    // empty base version runs, the behaviour leaves that callback's list for good. An override must
    // therefore never call Behaviour's own version of these three.
    virtual void Update() { noCallback_ |= kNoUpdate; }
    virtual void FixedUpdate() { noCallback_ |= kNoFixedUpdate; }
    virtual void LateUpdate() { noCallback_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Behaviour() = default;

    void OnHierarchyActiveChanged(bool active) override;

private:
    friend class World;
    friend class GameObject;
    void TryGoLive();
    void GoDormant();

    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool inBuild_ = false;         // created inside a build scope; lifecycle waits for its end
    bool updateUnwanted_ = false;  // out of the Update list by SetUpdateWanted(false)
    std::uint32_t registryIndex_ = 0;
    // Per frame callback (Update, FixedUpdate, LateUpdate): the index in its list, and whether
    // the class turned out to leave it empty.
    enum : std::uint8_t { kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4 };
    std::uint8_t noCallback_ = 0;
    std::uint32_t callbackIndex_[3] = {0, 0, 0};
    int hostedRoutines_ = 0;  // routines started here and not yet finished or stopped
};

}  // namespace engine
