// Alpha and input switches for a UI subtree; nested groups multiply their alpha and any group that
// is not interactable (or does not block raycasts) switches that off for everything below it,
// unless a group on the way sets ignoreParentGroups.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // Combined effect of the enabled groups on `object` and above it.
    static float InheritedAlpha(const GameObject& object);
    static bool InheritedInteractable(const GameObject& object);
    static bool InheritedBlocksRaycasts(const GameObject& object);

protected:
    void OnAttached() override;
    void OnBeforeDestroy() override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
