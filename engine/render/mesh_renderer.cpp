/*
 * Holds each renderer's mesh, material and draw settings, and lists it in its world's registry
 * from attach to destruction. The constructors and SetSharedMaterial swap a null material for one
 * default, so the other methods dereference material_ unchecked. ResolvedColor merges material and
 * block values, and its result feeds ResolvedTransparent. MeshOutline copies its settings into the
 * mesh renderers under its object.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {
// Built on the first call and then shared, so a change made to it through sharedMaterial() shows
// on every renderer using it.
std::shared_ptr<Material> DefaultMaterial() {
    static const auto material = std::make_shared<Material>(Shader::Standard(), "Default-Material");
    return material;
}
}  // namespace

MeshRenderer::MeshRenderer() : material_(DefaultMaterial()) {}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(material ? std::move(material) : DefaultMaterial()) {}

MeshRenderer::~MeshRenderer() {
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->renderers, this, registryIndex_);
}

void MeshRenderer::OnAttached() {
    // Remembered because another world may be current when the destructor runs.
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->renderers, this, registryIndex_);
}

// A renderer stays registered until its destructor runs, hence the test for a pending destroy.
bool MeshRenderer::isVisible() const {
    return enabled_ && mesh_ != nullptr && !IsDestroyPending() && gameObject().activeInHierarchy();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = material ? std::move(material) : DefaultMaterial();
    ownMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        material_ = Material::Instance(*material_);
        ownMaterial_ = true;
    }
    return *material_;
}

Color MeshRenderer::ResolvedColor() const {
    const int colorId = ShaderProperty::Color(), tintId = ShaderProperty::Tint(),
              alphaId = ShaderProperty::Alpha();
    // One walk over the material's values and one over the block's (each holds an id at most once):
    // this runs for every renderer in every frame.
    Vector4 base(1.0f), tint(1.0f);
    float alpha = 1.0f;
    // The block must come second, since the later value overwrites the earlier one. Alphas
    // multiply: base 0.8, tint 1 and _Alpha 0.5 give 0.4.
    for (const auto* values : {&material_->values().values(), &block_.values()})
        for (const auto& [id, value] : *values) {
            if (id == colorId)
                base = value;
            else if (id == tintId)
                tint = value;
            else if (id == alphaId)
                alpha = value.x;
        }
    return {base.x * tint.x, base.y * tint.y, base.z * tint.z, base.w * tint.w * alpha};
}

bool MeshRenderer::ResolvedTransparent(const Color& resolved) const {
    return material_->transparent() || resolved.a < 0.999f ||
           material_->shader()->model() == Shader::Model::Water;
}

void MeshOutline::SetColor(const Color& c) {
    color_ = c;
    if (isActiveAndEnabled()) Apply(true);
}

void MeshOutline::SetWidth(float width) {
    width_ = width;
    if (isActiveAndEnabled()) Apply(true);
}

void MeshOutline::Refresh() {
    Apply(isActiveAndEnabled());
}

void MeshOutline::Apply(bool on) {
    // The list is kept between calls for its capacity only; its old pointers may be stale, so it
    // is emptied before gathering.
    renderers_.clear();
    gameObject().GetComponentsInChildren<MeshRenderer>(renderers_, true);
    for (MeshRenderer* r : renderers_) {
        r->SetOutline(on);
        r->SetOutlineColor(color_);
        r->SetOutlineWidth(width_);
    }
}

}  // namespace engine
