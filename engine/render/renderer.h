// The drawing subsystem of a world. Render() draws the frame after LateUpdate; the GLES3 backend
// draws to a window or an offscreen target, the null backend draws nothing so that headless runs
// never touch GL. Install one with World::SetSubsystem<Renderer>(...).
#pragma once

#include <filesystem>

#include "engine/core/world.h"

namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;  // meshes drawn, counting every instance of an instanced call
    int triangles = 0;
    int hidden = 0;  // renderers the scene marked as buried out of the cameras' sight
    int cameras = 0;
    int labels = 0;
    int particles = 0;
    int uiQuads = 0;
    int frames = 0;  // frames drawn since creation
};

class Renderer : public Subsystem {
public:
    // Writes the last drawn frame as an opaque PNG; false (logged) when there is none.
    virtual bool Screenshot(const std::filesystem::path& path) = 0;
    virtual const RenderStats& lastFrameStats() const = 0;
    // Whether frames are really drawn (false for the null backend).
    virtual bool drawsFrames() const = 0;

    // The world's renderer, or nullptr when none is installed.
    static Renderer* Current();
};

}  // namespace engine
