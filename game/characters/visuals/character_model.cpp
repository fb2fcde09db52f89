/*
 * Assembles a character from shared capsule and sphere meshes as a small hierarchy of scene
 * objects. Build creates the parts from the body outwards, hands the skin material to all but the
 * eyes and the hat holder, and collects their renderers, which SetSkin later repaints. The
 * returned model holds plain pointers into the scene and owns none of the parts.
 */
#include "game/characters/visuals/character_model.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"

namespace tt::visuals {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Shader;
using engine::Transform;
using engine::Vector3;
using engine::meshes::Capsule;
using engine::meshes::Sphere;

namespace {
struct PartMeshes {
    std::shared_ptr<Mesh> body, head, limb, leg, eye;
    PartMeshes() {
        body = Capsule(0.2f, 0.5f, 16, 5);
        head = Sphere(0.17f, 16, 10);
        eye = Sphere(0.03f, 8, 5);
        // Limbs hang down from their joint, so that rotating the part swings it from the shoulder or hip.
        limb = Capsule(0.06f, 0.32f, 10, 3);
        leg = Capsule(0.075f, 0.3f, 10, 3);
        for (auto* m : {&limb, &leg}) {
            // Lowers the vertices by half the mesh height, which puts the top of a centred capsule
            // at the joint: one reaching from -0.15 to 0.15 then spans -0.3 to 0. The bounds must
            // be recomputed afterwards to match.
            const float drop = (*m)->bounds().extents.y;
            for (Vector3& p : (*m)->positions) p.y -= drop;
            (*m)->RecalculateBounds();
            (*m)->MarkChanged();
        }
    }
};
const PartMeshes& Parts() {
    // Built on the first call and shared by all models, so further characters add no geometry.
    static const PartMeshes parts;
    return parts;
}
const std::shared_ptr<Material>& EyeMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Unlit"), "Eyes");
        m->SetColor(Color(0.08f, 0.08f, 0.1f, 1.0f));
        return m;
    }();
    return material;
}

// Creates one object on its parent's layer. Without a mesh it stays a bare transform, as the hat
// holder needs; with a skinOwner its renderer joins the list that SetSkin repaints.
GameObject& Part(const char* name, Transform& parent, const Vector3& position,
                 const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                 CharacterModel* skinOwner) {
    GameObject& go = GameObject::Create(name, &parent);
    go.SetLayer(parent.gameObject().layer());
    go.transform().SetLocalPosition(position);
    if (mesh) {
        auto& r = go.AddComponent<MeshRenderer>(mesh, material);
        if (skinOwner != nullptr) skinOwner->skinRenderers.push_back(&r);
    }
    return go;
}
}  // namespace

CharacterModel CharacterModel::Build(Transform& parent, std::shared_ptr<Material> skin) {
    if (!skin) skin = std::make_shared<Material>(Shader::Standard(), "Skin");
    const PartMeshes& m = Parts();
    CharacterModel model;
    GameObject& body = Part("Body", parent, {0.0f, 0.55f, 0.0f}, m.body, skin, &model);
    // Positions are relative to the parent part: the head's centre lies at 0.55 + 0.28 = 0.83, and
    // its radius of 0.17 brings the top to kHeight, 1.0.
    GameObject& head = Part("Head", body.transform(), {0.0f, 0.28f, 0.0f}, m.head, skin, &model);
    Part("EyeL", head.transform(), {-0.06f, 0.03f, 0.15f}, m.eye, EyeMaterial(), nullptr);
    Part("EyeR", head.transform(), {0.06f, 0.03f, 0.15f}, m.eye, EyeMaterial(), nullptr);
    Part("ArmL", body.transform(), {-0.25f, 0.12f, 0.0f}, m.limb, skin, &model);
    Part("ArmR", body.transform(), {0.25f, 0.12f, 0.0f}, m.limb, skin, &model);
    // The legs hang from the model's parent rather than the body, so moving the body part leaves
    // them in place.
    Part("LegL", parent, {-0.1f, 0.31f, 0.0f}, m.leg, skin, &model);
    Part("LegR", parent, {0.1f, 0.31f, 0.0f}, m.leg, skin, &model);
    GameObject& hat = Part("HatHolder", head.transform(), {0.0f, 0.15f, 0.0f}, nullptr, nullptr, nullptr);
    model.body = &body.transform();
    model.head = &head.transform();
    model.hatHolder = &hat.transform();
    return model;
}

void CharacterModel::SetSkin(const std::shared_ptr<Material>& skin) const {
    for (MeshRenderer* r : skinRenderers) r->SetSharedMaterial(skin);
}

}  // namespace tt::visuals
