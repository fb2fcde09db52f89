// The scene's directional light (the first enabled one is used) and the ambient term. Light
// travels along the transform's forward; with no light in the scene the renderer uses a soft
// default from above.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RenderRegistry;

class Light : public Behaviour {
public:
    Light();
    ~Light() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void SetIntensity(float value) { intensity_ = value; }
    // Added to every lit surface, whatever its facing.
    const Color& ambientColor() const { return ambient_; }
    void SetAmbientColor(const Color& c) { ambient_ = c; }
    Vector3 direction() const;

    // The light the renderer uses this frame; nullptr when none is enabled.
    static Light* main();

private:
    friend class RenderRegistry;
    void OnAttached() override;

    Color color_{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity_ = 1.0f;
    Color ambient_{0.45f, 0.47f, 0.52f, 1.0f};
    RenderRegistry* registry_ = nullptr;
    int registryIndex_ = -1;
};

}  // namespace engine
