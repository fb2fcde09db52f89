/*
 * Writes and reads atlas pixels as four bytes each and hands out named regions of the atlas as
 * sprites. Fill goes through SetPixel, so bounds, rounding and the version bump are handled in one
 * place. Colours are floats outside and bytes inside, so a value read back may differ slightly
 * from the one written.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Sprite::uvRect() const {
    // Without a usable atlas size the division is avoided and the full 0..1 range is returned.
    if (atlas_ == nullptr || atlas_->width() <= 0 || atlas_->height() <= 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
    return {region_.x / w, region_.y / h, region_.width / w, region_.height / h};
}

void SpriteAtlas::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    auto to8 = [](float v) {
        // Clamped first so the value fits a byte, then rounded: 0.5 becomes 127.5 and is stored as
        // 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    // Rows follow one another, four bytes a pixel: in an atlas 64 wide, (3, 2) starts at (2 * 64 +
    // 3) * 4 = 524.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
    pixels_[i] = to8(c.r);
    pixels_[i + 1] = to8(c.g);
    pixels_[i + 2] = to8(c.b);
    pixels_[i + 3] = to8(c.a);
    ++version_;
}

Color SpriteAtlas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void SpriteAtlas::Fill(const Rect& region, const Color& c) {
    // Fractions are cut off and the upper bounds are exclusive, so x from 1.6 to 4.9 fills columns
    // 1 to 3.
    const int x0 = std::max(0, static_cast<int>(region.x)), y0 = std::max(0, static_cast<int>(region.y));
    const int x1 = std::min(width_, static_cast<int>(region.xMax()));
    const int y1 = std::min(height_, static_cast<int>(region.yMax()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) SetPixel(x, y, c);
}

Sprite& SpriteAtlas::AddSprite(std::string name, Rect region) {
    const float x0 = std::clamp(region.x, 0.0f, static_cast<float>(width_));
    const float y0 = std::clamp(region.y, 0.0f, static_cast<float>(height_));
    // Clamping from x0 upwards keeps the width from going negative; x 60 and width 10 in an atlas
    // of 64 leave width 4.
    const float x1 = std::clamp(region.xMax(), x0, static_cast<float>(width_));
    const float y1 = std::clamp(region.yMax(), y0, static_cast<float>(height_));
    // Each sprite has its own allocation, so returned references stay valid when the vector grows.
    sprites_.push_back(std::make_unique<Sprite>(this, std::move(name), Rect{x0, y0, x1 - x0, y1 - y0}));
    return *sprites_.back();
}

Sprite* SpriteAtlas::FindSprite(std::string_view name) const {
    // Searches in the order of adding, so the first of several sprites with the same name is
    // found.
    for (const auto& s : sprites_)
        if (s->name() == name) return s.get();
    return nullptr;
}

}  // namespace engine
