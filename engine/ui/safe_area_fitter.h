// Keeps its rectangle inside the screen's safe area (clear of notches and rounded corners) by
// anchoring it to the safe area's edges, under a root canvas that covers the screen. Follows
// changes of the screen or its safe area every frame.
#pragma once

#include "engine/core/component.h"

namespace engine {

class SafeAreaFitter : public Behaviour {
public:
    // Re-anchors now (the fitter also does it when enabled and after every frame's updates).
    void Apply();

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

}  // namespace engine
