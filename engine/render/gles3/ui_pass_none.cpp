// Used while the UI canvas library is not part of the build: no canvases, nothing to draw.
#include "engine/render/gles3/ui_pass.h"

namespace engine::gles3 {

struct UiPass::State {};
UiPass::UiPass() = default;
UiPass::~UiPass() = default;
void UiPass::Collect(QuadBatch&, int, int, const TextureFor&) {}

}  // namespace engine::gles3
