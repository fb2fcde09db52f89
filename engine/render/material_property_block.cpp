/*
 * Stores each property as a Vector4 under its integer id in a flat list that is searched linearly.
 * Setters end in SetVector and getters go through Find; the name overloads first turn the name
 * into an id.
 */
#include "engine/render/material_property_block.h"

#include "engine/render/shader.h"

namespace engine {

// The pointer leads into the vector, so adding a property or clearing the block can invalidate it.
const Vector4* MaterialPropertyBlock::Find(int id) const {
    for (const auto& [key, value] : values_)
        if (key == id) return &value;
    return nullptr;
}

void MaterialPropertyBlock::SetVector(int id, const Vector4& value) {
    for (auto& [key, stored] : values_)
        if (key == id) {
            stored = value;
            return;
        }
    // Reached only for a new id, so each id is stored once.
    values_.emplace_back(id, value);
}

void MaterialPropertyBlock::SetColor(int id, const Color& c) {
    SetVector(id, {c.r, c.g, c.b, c.a});
}
void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c) {
    SetColor(Shader::PropertyToID(name), c);
}
void MaterialPropertyBlock::SetFloat(int id, float value) {
    SetVector(id, {value, 0.0f, 0.0f, 0.0f});
}
void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}

Color MaterialPropertyBlock::GetColor(int id, const Color& fallback) const {
    const Vector4* v = Find(id);
    return v != nullptr ? Color(v->x, v->y, v->z, v->w) : fallback;
}

float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
    const Vector4* v = Find(id);
    // A colour read as a float gives its red component.
    return v != nullptr ? v->x : fallback;
}

}  // namespace engine
