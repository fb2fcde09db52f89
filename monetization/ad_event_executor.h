// Drains the ads front's main-thread queue once per frame. It sits on the start-up object, which
// lives as long as the process, so no step is left waiting across a scene load.
#pragma once

#include "engine/core/component.h"

namespace Korvane {

class AdEventExecutor : public engine::Behaviour {
public:
    void Update() override;
};

}  // namespace Korvane
