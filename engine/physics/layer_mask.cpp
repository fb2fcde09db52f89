/*
 * Translates between layer names, indices and mask bits through one table, built on first use and
 * constant afterwards.
 */
#include "engine/physics/layer_mask.h"

#include <array>

namespace engine {

namespace {
const std::array<std::string, LayerMask::kLayerCount>& Names() {
    static const std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Player";
        n[9] = "Enemy";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings in the table, so without this test an empty name would
    // match index 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // Static, so that the returned reference outlives the call.
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) return empty;
    return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Player and Enemy give 1 << 8 | 1 << 9 = 768. An unknown name's -1 must not reach the
        // shift.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
