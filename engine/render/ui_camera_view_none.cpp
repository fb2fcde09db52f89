// Builds without the UI library have no canvases to place.
#include "engine/render/renderer.h"

namespace engine {

void ProvideCameraViewsToUi() {}

}  // namespace engine
