// Draws a shared mesh with a material. The renderer starts on a shared material; material()
// gives it its own copy on first call (so per-tile colour and fade stay per tile), while
// SetSharedMaterial() swaps in a shared one (a skin colour from the store). Property blocks
// override values without touching either material. Not a Behaviour: thousands of tiles carry one,
// and none of them needs per-frame callbacks.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class RenderRegistry;

class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    // Enabled, on an object active in the hierarchy, with a mesh.
    bool isVisible() const;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // The material as shared with other renderers (or this renderer's own copy once it has one).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one on first call.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // Copies the renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // The outline drawn around this mesh (the player's model has one while alive).
    bool outline() const { return outline_; }
    void SetOutline(bool on) { outline_ = on; }
    const Color& outlineColor() const { return outlineColor_; }
    void SetOutlineColor(const Color& c) { outlineColor_ = c; }
    float outlineWidth() const { return outlineWidth_; }  // world units
    void SetOutlineWidth(float width) { outlineWidth_ = width; }

    // Scene code that knows what lies buried out of sight (a tile under a whole storey) marks the
    // renderer hidden from the draw lists being built (RenderRegistry::beforeCamera hands out the
    // build's number); any later build draws it again unless marked anew.
    void HideFromBuild(int build) { hiddenBuild_ = build; }
    bool HiddenFromBuild(int build) const { return hiddenBuild_ == build; }

    // Final colour of a draw: _Color times _Tint, alpha times _Alpha, block values over material ones.
    Color ResolvedColor() const;
    // Whether the draw goes to the back-to-front pass.
    bool ResolvedTransparent(const Color& resolved) const;

private:
    friend class RenderRegistry;
    void OnAttached() override;

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    MaterialPropertyBlock block_;
    bool ownMaterial_ = false;
    bool enabled_ = true;
    bool outline_ = false;
    Color outlineColor_{0.05f, 0.05f, 0.08f, 1.0f};
    float outlineWidth_ = 0.03f;
    RenderRegistry* registry_ = nullptr;
    int registryIndex_ = -1;
    int hiddenBuild_ = 0;
};

// The outline effect switched on and off per model: while enabled, every mesh renderer in its
// object's subtree draws an outline. Parts added later (a new hat) join at the next Refresh() or
// the next enabling.
class MeshOutline : public Behaviour {
public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    float width() const { return width_; }
    void SetWidth(float width);
    void Refresh();

    void OnEnable() override { Apply(true); }
    void OnDisable() override { Apply(false); }

private:
    void Apply(bool on);
    Color color_{0.05f, 0.05f, 0.08f, 1.0f};
    float width_ = 0.03f;
    std::vector<MeshRenderer*> renderers_;  // scratch of Apply: switching takes nothing from the heap
};

}  // namespace engine
