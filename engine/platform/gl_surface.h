// A drawable with an OpenGL ES context, as a host offers it to a renderer: a window (GLFW) or an
// offscreen EGL context. The host knows no renderer and the renderer no host; they meet here. The
// GLES3 renderer draws into its own framebuffer object first, so the last frame stays readable for
// screenshots; a surface that presents gets the picture copied to its window afterwards.
#pragma once

#include "engine/math/math.h"

namespace engine {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual bool MakeCurrent() = 0;
    // Size of the drawable in pixels.
    virtual Vector2Int framebufferSize() const = 0;
    // True for windows: the frame is copied to framebuffer 0 and Present() is called.
    virtual bool presents() const = 0;
    virtual void Present() {}
};

}  // namespace engine
