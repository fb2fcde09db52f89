// Per-renderer overrides of material properties, applied on top of the renderer's material when it
// is drawn. The tiles' spring-back tint goes through a block so that it never touches the material.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetColor(int id, const Color& c);
    void SetColor(std::string_view name, const Color& c);
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    void SetVector(int id, const Vector4& value);
    // Colour or float of the property; `fallback` when the block does not hold it.
    Color GetColor(int id, const Color& fallback = Color::white()) const;
    float GetFloat(int id, float fallback = 0.0f) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool isEmpty() const { return values_.empty(); }
    void Clear() { values_.clear(); }

    // Every value, in the order first set; floats are stored in x.
    const std::vector<std::pair<int, Vector4>>& values() const { return values_; }
    const Vector4* Find(int id) const;

private:
    std::vector<std::pair<int, Vector4>> values_;
};

}  // namespace engine
