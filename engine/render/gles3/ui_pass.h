// Draws the UI canvases of the current world into a quad batch, in screen pixels (origin
// bottom-left): the canvas registry's draw list (sorting order, then hierarchy order), images as
// procedural shapes or sprites, texts from the glyph atlas, drop shadows before their graphic, every
// colour with its canvas groups' alpha. Texts and shapes share the atlas texture, so a canvas
// without sprites is one draw call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/render/gles3/quad_batch.h"

namespace engine {
class SpriteAtlas;
}

namespace engine::gles3 {

class UiPass {
public:
    // Texture of a sprite atlas, uploaded by the renderer (again when the atlas changed).
    using TextureFor = std::function<std::uint32_t(const SpriteAtlas&)>;

    UiPass();
    ~UiPass();
    void Collect(QuadBatch& out, int width, int height, const TextureFor& textureFor);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::gles3
