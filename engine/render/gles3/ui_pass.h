// Draws the UI canvases of the current world into a quad batch, in screen pixels (origin
// bottom-left): every enabled canvas in sort order, each tree in hierarchy order.
#pragma once

#include "engine/render/gles3/quad_batch.h"

namespace engine::gles3 {

class UiPass {
public:
    void Collect(QuadBatch& out, int width, int height);
};

}  // namespace engine::gles3
