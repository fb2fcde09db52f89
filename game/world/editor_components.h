// Components that only the level editor's scenes carry. They do nothing at run time; they exist so
// editor scenes and their data load like any other.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class MeshRenderer;
}

// The renderer of an editor tile.
class EditorPlatformBehaviour : public engine::Behaviour {
public:
    engine::MeshRenderer* meshRenderer = nullptr;
};

// How the editor draws a start point: a disk with an optional label.
class StartPointHandles : public engine::Behaviour {
public:
    engine::Color diskColor{1.0f, 1.0f, 1.0f, 1.0f};
    float diskRadius = 0.5f;
    engine::Vector3 textPositionOffset{0.0f, 0.0f, 0.0f};
    engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool displayText = false;
    bool useTextVariable = false;
    std::string text;
};

namespace Korvane {
class EditorSceneController : public engine::Behaviour {};
}  // namespace Korvane
