// Shaders are chosen by name; material properties are addressed by small integer ids so that the
// per-frame writes of tiles and characters never hash a string. Ids are stable for the process.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Shader {
public:
    // The shading models the backends know. Unknown names fall back to Standard.
    enum class Model { Standard, Unlit, Water };

    // "Standard" (lit, fogged), "Unlit" (flat colour, fogged), "Water" (gentle waves, translucent).
    static const Shader* Find(std::string_view name);
    static const Shader* Standard();

    // The same name always gives the same id; "_Color", "_Alpha" and "_Tint" are known up front.
    static int PropertyToID(std::string_view name);

    const std::string& name() const { return name_; }
    Model model() const { return model_; }

    Shader(std::string name, Model model) : name_(std::move(name)), model_(model) {}

private:
    std::string name_;
    Model model_;
};

// Ids of the properties the draw passes read.
namespace ShaderProperty {
int Color();  // "_Color": base colour (rgba)
int Alpha();  // "_Alpha": opacity multiplier, 0 invisible, 1 opaque
int Tint();   // "_Tint": colour multiplied over the base colour (rgba)
}  // namespace ShaderProperty

}  // namespace engine
