/*
 * Handles construction, copying and default values of materials; a null shader is replaced by the
 * standard one.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(const Shader* shader, std::string name)
    : shader_(shader != nullptr ? shader : Shader::Standard()), name_(std::move(name)) {}

std::shared_ptr<Material> Material::Instance(const Material& source) {
    auto copy = std::make_shared<Material>(source);
    // The suffix is added only once, so an instance of an instance keeps its name.
    if (source.name_.find(" (Instance)") == std::string::npos) copy->name_ = source.name_ + " (Instance)";
    return copy;
}

Color Material::GetColor(int id) const {
    return values_.GetColor(id, Color::white());
}

float Material::GetFloat(int id) const {
    return values_.GetFloat(id, id == ShaderProperty::Alpha() ? 1.0f : 0.0f);
}

}  // namespace engine
