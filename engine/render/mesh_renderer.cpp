#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {
std::shared_ptr<Material> DefaultMaterial() {
    static const auto material = std::make_shared<Material>(Shader::Standard(), "Default-Material");
    return material;
}
Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

MeshRenderer::MeshRenderer() : material_(DefaultMaterial()) {}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(material ? std::move(material) : DefaultMaterial()) {}

MeshRenderer::~MeshRenderer() {
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->renderers, this, registryIndex_);
}

void MeshRenderer::OnAttached() {
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->renderers, this, registryIndex_);
}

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
    const Material& m = *material_;
    const int colorId = ShaderProperty::Color(), tintId = ShaderProperty::Tint(),
              alphaId = ShaderProperty::Alpha();
    const Color base = block_.GetColor(colorId, m.GetColor(colorId));
    const Color tint = block_.GetColor(tintId, m.GetColor(tintId));
    const float alpha = block_.GetFloat(alphaId, m.GetFloat(alphaId));
    Color c = Multiply(base, tint);
    c.a *= alpha;
    return c;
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
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* r : renderers) {
        r->SetOutline(on);
        r->SetOutlineColor(color_);
        r->SetOutlineWidth(width_);
    }
}

}  // namespace engine
