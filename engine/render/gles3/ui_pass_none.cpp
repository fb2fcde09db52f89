// Used while the UI canvas library is not part of the build: no canvases, nothing to draw.
#include "engine/render/gles3/ui_pass.h"

namespace engine::gles3 {

void UiPass::Collect(QuadBatch&, int, int) {}

}  // namespace engine::gles3
