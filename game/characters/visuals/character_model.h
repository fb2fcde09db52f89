// The character's visual model built from procedural parts under a given parent: "Body" (with
// "Head", "ArmL", "ArmR" under it), "LegL", "LegR", and a "HatHolder" on top of the head where the
// store's hats go. Every skin part shares one material (the skin slot), so swapping a skin colour
// is one SetSharedMaterial per part. The feet stand at the parent's origin; it faces +z. The names
// are the ones the Animator moves.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace tt::visuals {

struct CharacterModel {
    // Total height from the feet to the top of the head.
    static constexpr float kHeight = 1.0f;

    engine::Transform* body = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* hatHolder = nullptr;
    // The renderers wearing the skin material.
    std::vector<engine::MeshRenderer*> skinRenderers;

    // Builds the parts under `parent`; with no skin given, a white material is made.
    static CharacterModel Build(engine::Transform& parent, std::shared_ptr<engine::Material> skin = nullptr);
    // Puts `skin` on every skin renderer.
    void SetSkin(const std::shared_ptr<engine::Material>& skin) const;
};

}  // namespace tt::visuals
