/*
 * Stands in for a drawing renderer: Render only advances the frame count, and Screenshot logs a
 * warning and fails.
 */
#include "engine/render/null/null_renderer.h"

#include "engine/core/log.h"

namespace engine {

void NullRenderer::Render() {
    ++stats_.frames;
}

bool NullRenderer::Screenshot(const std::filesystem::path& path) {
    Log::Warning("[Renderer]: no frame to capture for " + path.string() + " (this run draws nothing)");
    return false;
}

}  // namespace engine
