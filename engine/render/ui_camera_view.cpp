/*
 * Gives the UI's canvas registry a function that reads a camera's matrices and pixel rectangle. It
 * installs nothing while no registry exists, so the registry has to be created first.
 */
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_update_registry.h"

namespace engine {

namespace {
bool AnswerCameraView(const Camera& camera, CameraView& out) {
    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix();
    out.pixelRect = camera.pixelRect();
    return true;
}
}  // namespace

void ProvideCameraViewsToUi() {
    if (CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists())
        registry->SetCameraViewProvider(&AnswerCameraView);
}

}  // namespace engine
