// A coloured rectangle or sprite on the UI canvas.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Image : public Behaviour {
public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

private:
    Color color_ = Color::white();
};

}  // namespace engine
