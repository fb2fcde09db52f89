// Turns the UI canvases of the current world into the screen-space quads the renderer draws: the
// canvas registry's draw list (sorting order, then hierarchy order), images as procedural shapes or
// sprites, texts as glyphs of the shared atlas, drop shadows before their graphic, every colour with
// its canvas groups' alpha. Texts and shapes share the atlas texture, so a canvas without sprites is
// one draw call.
#pragma once

#include "engine/render/ui_draw_list.h"

namespace engine {

class UiDrawListBuilder {
public:
    // Lays out what changed, then refills `out` (empty when the world has no canvas).
    static void Build(UiDrawList& out);
};

}  // namespace engine
