// A TrueType font read with stb_truetype: metrics for measuring and laying out text without a
// window, plus the file's bytes and the codepoint-to-glyph mapping so the renderer can bake its glyph
// atlas from the same font. A missing or unreadable file logs one error and the font answers with
// fixed fallback metrics, so text still lays out and nothing crashes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Font {
public:
    // Glyph box relative to the pen position on the baseline, y up, in pixels.
    struct GlyphBox {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Never null; an invalid font (file missing) uses the fallback metrics.
    static std::shared_ptr<Font> LoadFromFile(const std::filesystem::path& path);
    // DejaVu Sans and DejaVu Sans Bold from the system font folder, loaded once per process (the
    // cache holds immutable file data, so a new world needs no reset of it).
    static const std::shared_ptr<Font>& Default(bool bold = false);
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    bool valid() const { return info_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // The TrueType file's bytes (empty for an invalid font).
    const std::vector<unsigned char>& data() const { return data_; }
    // Glyph index of a codepoint; 0 (the missing-glyph box) when the font has none.
    int GlyphIndex(std::uint32_t codepoint) const;

    // `pixelSize` is the em size: the Text's font size in canvas units.
    float ScaleForSize(float pixelSize) const;
    float Advance(std::uint32_t codepoint, float pixelSize) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const;
    float Ascent(float pixelSize) const;   // above the baseline, positive
    float Descent(float pixelSize) const;  // below the baseline, negative
    float LineGap(float pixelSize) const;
    // Baseline-to-baseline distance: ascent - descent + line gap.
    float LineHeight(float pixelSize) const;
    GlyphBox GlyphBounds(std::uint32_t codepoint, float pixelSize) const;

    // Fallback metrics, as fractions of the em size.
    static constexpr float kFallbackAdvance = 0.6f;
    static constexpr float kFallbackAscent = 0.76f;
    static constexpr float kFallbackDescent = -0.24f;

private:
    Font() = default;
    int AdvanceUnits(std::uint32_t codepoint) const;

    std::filesystem::path path_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::vector<int> asciiAdvance_;  // -1: not yet read
    mutable std::unordered_map<std::uint32_t, int> otherAdvance_;
};

// UTF-8 decoding: the codepoint at `i` (advancing `i`); malformed bytes decode to U+FFFD one byte at a time.
std::uint32_t DecodeUtf8(const std::string& text, size_t& i);
void AppendUtf8(std::string& out, std::uint32_t codepoint);

}  // namespace engine
