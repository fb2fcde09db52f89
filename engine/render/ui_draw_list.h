// The screen-space part of a frame: quads in screen pixels (origin bottom-left) that the UI hands
// the renderer, drawn over every camera in list order. Like the 3D draw lists of FrameBuilder it is
// plain data, so the renderer knows nothing of canvases, and the UI nothing of GL.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class TextureImage;

struct UiQuad {
    Vector2 corners[4];  // counter-clockwise from bottom-left
    Vector2 uvMin, uvMax;
    Color color;
    const TextureImage* image = nullptr;  // nullptr: the glyph atlas (glyphs and its white texel)
    // Procedural shape over the quad: rounded corners of `radius` pixels, a ring of `ring` pixels
    // (0: filled), inside a rectangle of half size `halfSize`.
    bool shaped = false;
    float radius = 0.0f;
    float ring = 0.0f;
    Vector2 halfSize{0.0f, 0.0f};
};

struct UiDrawList {
    std::vector<UiQuad> quads;  // keeps its capacity between frames
};

// Fills the list afresh for this frame; installed on the world's RenderRegistry by the UI.
using UiDrawSource = std::function<void(UiDrawList& out)>;

}  // namespace engine
