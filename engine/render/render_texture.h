// A texture a camera draws into instead of the screen (Camera::SetTargetTexture), which the UI shows
// with a RawImage. It holds no pixels on the CPU: the GLES3 renderer keeps a framebuffer of this
// size for it and draws the camera there before the screen's cameras; the null renderer ignores
// it. The texture must outlive the cameras and images that use it.
#pragma once

#include <algorithm>

#include "engine/render/texture_image.h"

namespace engine {

class RenderTexture : public TextureImage {
public:
    RenderTexture(int width, int height) : TextureImage(1, 1) {
        width_ = std::max(width, 1);
        height_ = std::max(height, 1);
        renderTarget_ = true;
    }
};

}  // namespace engine
