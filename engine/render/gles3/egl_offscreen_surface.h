// An OpenGL ES 3.0 context without any display: EGL on Mesa's surfaceless platform (no X server,
// no GPU needed; llvmpipe draws), falling back to the default display with a pbuffer. Screenshot
// tests and the headless host's --offscreen mode draw through it.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/gl_surface.h"

namespace engine {

class EglOffscreenSurface final : public GlSurface {
public:
    // nullptr, with the reason in `error`, when no ES 3 context can be made.
    static std::unique_ptr<EglOffscreenSurface> Create(int width, int height, std::string* error = nullptr);
    ~EglOffscreenSurface() override;

    bool MakeCurrent() override;
    Vector2Int framebufferSize() const override { return size_; }
    bool presents() const override { return false; }
    void Resize(int width, int height) { size_ = {width, height}; }
    // "surfaceless" or "pbuffer".
    const char* kind() const { return kind_; }

private:
    EglOffscreenSurface() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;  // EGL_NO_SURFACE when surfaceless
    Vector2Int size_{0, 0};
    const char* kind_ = "none";
};

}  // namespace engine
