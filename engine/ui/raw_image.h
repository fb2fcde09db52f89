// A UI rectangle showing a whole texture as it is, typically a RenderTexture a camera draws into
// (the store's live preview). Tinted by its colour like an Image; shows nothing without a texture.
#pragma once

#include "engine/render/texture_image.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    const TextureImage* texture() const { return texture_; }
    void SetTexture(const TextureImage* texture) { texture_ = texture; }

private:
    const TextureImage* texture_ = nullptr;
};

}  // namespace engine
