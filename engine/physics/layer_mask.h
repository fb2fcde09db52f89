// Named physics layers (0..31). An object's layer is GameObject::layer(); queries take a mask with
// one bit per layer. The names are fixed at start: the engine's built-in ones and the game's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = -1;

    int value = kAllLayers;

    // Layer index of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // Name of a layer, or "" for an unnamed or out-of-range index.
    static const std::string& LayerToName(int layer);
    // Mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
