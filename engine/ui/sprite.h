// Sprites are regions of a small RGBA atlas that code fills (icons drawn procedurally at start-up).
// The atlas owns its sprites; an Image keeps a plain pointer, so an atlas must outlive the images
// that show its sprites (the game keeps its atlases for the whole run). The renderer uploads the
// atlas pixels and re-uploads them when `version` changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/texture_image.h"

namespace engine {

class SpriteAtlas;

class Sprite {
public:
    Sprite(SpriteAtlas* atlas, std::string name, Rect region)
        : atlas_(atlas), name_(std::move(name)), region_(region) {}
    const std::string& name() const { return name_; }
    SpriteAtlas* atlas() const { return atlas_; }
    // Pixels of the atlas, origin bottom-left.
    const Rect& region() const { return region_; }
    // The region in atlas texture coordinates (0..1): minimum corner and size.
    Rect uvRect() const;
    // Native size in pixels.
    Vector2 size() const { return {region_.width, region_.height}; }

private:
    SpriteAtlas* atlas_;
    std::string name_;
    Rect region_;
};

// The pixels (RGBA8, rows bottom to top), their size and version come from TextureImage.
class SpriteAtlas : public TextureImage {
public:
    SpriteAtlas(int width, int height) : TextureImage(width, height) {}

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Rect& region, const Color& c);
    // Touch() marks the pixels changed for the renderer; SetPixel and Fill do it themselves.

    // A new sprite over `region` (clipped to the atlas); lives as long as the atlas.
    Sprite& AddSprite(std::string name, Rect region);
    // nullptr when there is no sprite of that name.
    Sprite* FindSprite(std::string_view name) const;

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

}  // namespace engine
