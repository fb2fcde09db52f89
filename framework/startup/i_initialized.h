// Authored data assets that need a start-up step (setting their static instance, building lookup
// tables) implement this; DataAssetInitModule calls Init once at start-up.
#pragma once

namespace Korvane {

class IInitialized {
public:
    virtual ~IInitialized() = default;
    virtual void Init() = 0;
};

}  // namespace Korvane
