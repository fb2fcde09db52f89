// The store's hats as models made in code: each is a few primitive parts with its own colours,
// sitting on a character's hat holder (the top of the head, feet of the hat at the holder's origin,
// facing +z like the character). Each model also has an icon for the store's cells, drawn once from
// the same parts into the hat icon atlas by a small software rasteriser, so icon and model never
// disagree and the icons exist in a headless run too.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/template.h"
#include "engine/math/math.h"
#include "game/store/store_types.h"

namespace engine {
class Mesh;
class Sprite;
class SpriteAtlas;
}  // namespace engine

namespace HatModels {

struct Part {
    std::shared_ptr<engine::Mesh> mesh;
    engine::Color color;
    engine::Vector3 position{0.0f};
    engine::Vector3 euler{0.0f};
    engine::Vector3 scale{1.0f};
};

struct Design {
    std::string model;  // the catalogue's name for it: "cap", "crown", ...
    std::vector<Part> parts;
};

// Every model name the catalogue may use (kHatModelNames; "none" has no parts).
std::vector<std::string> ModelNames();
// Null for a name that is not a model.
const Design* Find(std::string_view model);
// A template that builds the model: one object named after the model, with one renderer showing
// every part (none for the bare head).
engine::Template MakeTemplate(const Design& design);
// Every part in one mesh, the parts' colours in its vertices; made once per model.
std::shared_ptr<engine::Mesh> MergedMesh(const Design& design);
// The icon of a model, drawn on first use; null for an unknown name. Lives for the whole run.
const engine::Sprite* Icon(std::string_view model);
// The atlas the icons are drawn into.
engine::SpriteAtlas& IconAtlas();

}  // namespace HatModels
