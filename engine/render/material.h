// A shader plus its property values. Renderers share one material until someone asks a renderer for
// its own (MeshRenderer::material()), which copies it; so a tile's colour and fade never leak into
// its neighbours, while the store swaps a character's skin by handing over another shared material.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material_property_block.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
public:
    explicit Material(const Shader* shader = Shader::Standard(), std::string name = "Material");
    // A copy with the same shader and values, named "<name> (Instance)".
    static std::shared_ptr<Material> Instance(const Material& source);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Shader* shader() const { return shader_; }
    void SetShader(const Shader* shader) { shader_ = shader != nullptr ? shader : Shader::Standard(); }

    void SetColor(int id, const Color& c) { values_.SetColor(id, c); }
    void SetColor(std::string_view name, const Color& c) { values_.SetColor(name, c); }
    void SetFloat(int id, float value) { values_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { values_.SetFloat(name, value); }
    // Unset properties read as their defaults: white for colours, 1 for "_Alpha", 0 for other floats.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const { return values_.HasProperty(id); }

    // "_Color" shortcuts.
    Color color() const { return GetColor(ShaderProperty::Color()); }
    void SetColor(const Color& c) { SetColor(ShaderProperty::Color(), c); }

    // Forced into the transparent pass; otherwise a material is transparent while its resulting
    // alpha is below 1 (a fading tile drops into the back-to-front pass by itself).
    bool transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }

    const MaterialPropertyBlock& values() const { return values_; }

private:
    const Shader* shader_;
    std::string name_;
    MaterialPropertyBlock values_;
    bool transparent_ = false;
};

}  // namespace engine
