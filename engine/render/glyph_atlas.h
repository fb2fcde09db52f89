// One texture holding the letters of the UI and the 3D labels: DejaVu Sans regular and bold, baked
// with stb_truetype at a few pixel sizes (Basic Latin and Latin-1), plus a small white block so
// solid shapes and text share one texture and one draw call. CPU only; backends upload pixels().
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class GlyphAtlas {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1024;
    static constexpr int kFonts = 2;  // 0 regular, 1 bold
    static constexpr int kSizes = 3;
    static constexpr float kBakedSizes[kSizes] = {16.0f, 32.0f, 56.0f};
    static constexpr std::uint32_t kFirstCode = 32;
    static constexpr std::uint32_t kLastCode = 255;

    // The shared atlas, baked on first use.
    static GlyphAtlas& Shared();

    // A glyph quad relative to the pen on the baseline, in pixels of the requested size, y up.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;  // v grows downward in the texture
    };

    bool ok() const { return ok_; }
    // Coverage, one byte per texel, rows from the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // A texel inside the white block.
    Vector2 whiteUv() const { return {1.5f / kWidth, 1.5f / kHeight}; }

    // Pen advance of one line of UTF-8 text at `pixelHeight` (font size in pixels).
    float MeasureWidth(std::string_view utf8, int font, float pixelHeight) const;
    // Distance from the baseline to the top and bottom of the font's letters, at `pixelHeight`.
    float Ascent(int font, float pixelHeight) const;
    float Descent(int font, float pixelHeight) const;  // negative, below the baseline
    // Appends the quads of one line starting with the pen at `origin` (baseline, left), y up; returns
    // the pen advance. Characters outside the baked range draw as '?'.
    float Layout(std::string_view utf8, int font, float pixelHeight, Vector2 origin,
                 std::vector<Quad>& out) const;

    // Texture corners of one glyph's image baked near `pixelHeight`: uvMin at its lower-left,
    // uvMax at its upper-right; false for characters without ink (spaces).
    bool GlyphUv(int font, float pixelHeight, std::uint32_t code, Vector2& uvMin, Vector2& uvMax) const;

    // Decodes one UTF-8 character at `i` and moves `i` past it; malformed bytes give U+FFFD.
    static std::uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    GlyphAtlas();
    struct Baked {
        std::uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    int PickSize(float pixelHeight) const;
    const Baked* Find(int font, int size, std::uint32_t code) const;

    std::vector<std::uint8_t> pixels_;
    std::vector<Baked> baked_;             // [font][size][code - kFirstCode]
    float ascent_[kFonts] = {0.8f, 0.8f};  // per pixel of size
    float descent_[kFonts] = {-0.2f, -0.2f};
    bool ok_ = false;
};

}  // namespace engine
