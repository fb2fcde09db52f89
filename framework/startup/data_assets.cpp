/*
 * Keeps shared ownership of the assets in one function-local map, whose first use also registers
 * the reset that empties it. Find hands out raw pointers, so they should not be kept across a
 * reset or a replacement.
 */
#include "framework/startup/data_assets.h"

#include <map>

#include "engine/core/world.h"

namespace Korvane {

namespace {
std::map<std::string, std::shared_ptr<DataAsset>, std::less<>>& Assets() {
    static std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets;
    static const bool registered = [] {
        engine::StaticReset::Register([] { assets.clear(); });
        return true;
    }();
    (void)registered;
    return assets;
}
}  // namespace

namespace DataAssets {
void Register(std::shared_ptr<DataAsset> asset) {
    // A null asset is ignored, as it has no name to file it under.
    if (asset == nullptr) return;
    std::string name = asset->name();
    Assets()[std::move(name)] = std::move(asset);
}

DataAsset* Find(std::string_view name) {
    auto& assets = Assets();
    auto it = assets.find(name);
    return it == assets.end() ? nullptr : it->second.get();
}
}  // namespace DataAssets

}  // namespace Korvane
