// RGBA8 pixels, rows bottom to top, that the renderer uploads as a texture and uploads again
// whenever `version` changes. Whoever fills the pixels (the UI's sprite atlases) derives from it
// and bumps the version; the renderer only reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TextureImage {
public:
    TextureImage(int width, int height)
        : width_(std::max(width, 1)),
          height_(std::max(height, 1)),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint32_t version() const { return version_; }
    // Marks the pixels changed for the renderer.
    void Touch() { ++version_; }
    // Drawn into by a camera on the GPU (RenderTexture): the renderer uploads no pixels for it.
    bool isRenderTarget() const { return renderTarget_; }

protected:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t version_ = 1;
    bool renderTarget_ = false;
};

}  // namespace engine
