// Read-only authored assets of the running game, by name, so that the module list can name the
// assets it wants initialised. Game code registers its assets before the start-up scene loads
// (next to its scene registrations). The registry belongs to the running world: a new world starts
// with none.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Korvane {

class DataAsset {
public:
    explicit DataAsset(std::string name) : name_(std::move(name)) {}
    virtual ~DataAsset() = default;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

namespace DataAssets {
// Registering a name again replaces the asset.
void Register(std::shared_ptr<DataAsset> asset);
DataAsset* Find(std::string_view name);
}  // namespace DataAssets

}  // namespace Korvane
