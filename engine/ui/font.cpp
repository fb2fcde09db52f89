/*
 * Loads a font file into memory and answers metric queries in pixels, and converts between UTF-8
 * and codepoints. LoadFromFile sets info_ only when parsing succeeds, and the public metric
 * methods test valid() before touching it, using the fixed fractions otherwise. Metrics are kept
 * in the font's own units and scaled on each query, so one Font serves every size.
 */
#include "engine/ui/font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

// Defined here so that the header does not need stb_truetype.
struct Font::Info {
    stbtt_fontinfo font;
};

// Must stay in this file: the unique_ptr to Info can only be destroyed where Info is a complete
// type.
Font::~Font() = default;

// Uses new because the private constructor is out of reach for make_shared. A file that cannot be
// opened leaves data_ empty and takes the same failure path as one that cannot be parsed.
std::shared_ptr<Font> Font::LoadFromFile(const std::filesystem::path& path) {
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    font->asciiAdvance_.assign(128, -1);
    std::ifstream in(path, std::ios::binary);
    if (in) font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    // stb_truetype keeps a pointer to these bytes rather than a copy, so data_ must not be changed
    // or freed while info_ is in use. The empty check comes first because the offset lookup reads
    // the header.
    const bool ok =
        !font->data_.empty() && stbtt_InitFont(&info->font, font->data_.data(),
                                               stbtt_GetFontOffsetForIndex(font->data_.data(), 0)) != 0;
    if (!ok) {
        Log::Error("[UI]: cannot read the font file '" + path.string() +
                   "'; text is measured with fallback metrics (install fonts-dejavu-core)");
        font->data_.clear();
        return font;
    }
    font->info_ = std::move(info);
    stbtt_GetFontVMetrics(&font->info_->font, &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

// Both fonts are loaded on the first call, whichever is asked for, and a failed load is kept too,
// so it is logged once and not retried.
const std::shared_ptr<Font>& Font::Default(bool bold) {
    static const std::shared_ptr<Font> regular = LoadFromFile(kRegularPath);
    static const std::shared_ptr<Font> boldFont = LoadFromFile(kBoldPath);
    return bold ? boldFont : regular;
}

int Font::GlyphIndex(std::uint32_t codepoint) const {
    if (!valid()) return 0;
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

// For an invalid font this returns the pixel size itself, as if the em were one unit.
float Font::ScaleForSize(float pixelSize) const {
    if (!valid()) return pixelSize;
    return stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize);
}

// Needs a valid font, which Advance checks first. Values are cached unscaled, so the cache does
// not depend on size. The const method writes to mutable caches without a lock, so calls on a
// shared font must not overlap between threads.
int Font::AdvanceUnits(std::uint32_t codepoint) const {
    if (codepoint < 128 && asciiAdvance_[codepoint] >= 0) return asciiAdvance_[codepoint];
    if (codepoint >= 128)
        if (auto it = otherAdvance_.find(codepoint); it != otherAdvance_.end()) return it->second;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    if (codepoint < 128)
        asciiAdvance_[codepoint] = advance;
    else
        otherAdvance_[codepoint] = advance;
    return advance;
}

float Font::Advance(std::uint32_t codepoint, float pixelSize) const {
    if (!valid()) return kFallbackAdvance * pixelSize;
    return static_cast<float>(AdvanceUnits(codepoint)) * ScaleForSize(pixelSize);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const {
    if (!valid()) return 0.0f;
    const int k =
        stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * ScaleForSize(pixelSize);
}

float Font::Ascent(float pixelSize) const {
    return valid() ? static_cast<float>(ascent_) * ScaleForSize(pixelSize) : kFallbackAscent * pixelSize;
}

// Negative in both branches, which is why LineHeight subtracts it. An invalid font at size 20
// gives 15.2 + 4.8 + 0, so its line height equals the size.
float Font::Descent(float pixelSize) const {
    return valid() ? static_cast<float>(descent_) * ScaleForSize(pixelSize) : kFallbackDescent * pixelSize;
}

float Font::LineGap(float pixelSize) const {
    return valid() ? static_cast<float>(lineGap_) * ScaleForSize(pixelSize) : 0.0f;
}

float Font::LineHeight(float pixelSize) const {
    return Ascent(pixelSize) - Descent(pixelSize) + LineGap(pixelSize);
}

Font::GlyphBox Font::GlyphBounds(std::uint32_t codepoint, float pixelSize) const {
    if (!valid()) return {0.05f * pixelSize, 0.0f, (kFallbackAdvance - 0.05f) * pixelSize, 0.7f * pixelSize};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Glyphs without an outline, such as the space, give an all-zero box.
    if (stbtt_GetCodepointBox(&info_->font, static_cast<int>(codepoint), &x0, &y0, &x1, &y1) == 0) return {};
    const float s = ScaleForSize(pixelSize);
    return {x0 * s, y0 * s, x1 * s, y1 * s};
}

// The caller must keep i below text.size(). Each path moves i forward by at least one, so a
// decoding loop always ends.
std::uint32_t DecodeUtf8(const std::string& text, size_t& i) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07;
    else {
        ++i;
        return kReplacement;
    }
    // The sequence needs bytes up to i + extra. With 3 bytes of text, i = 1 and extra = 2, index 3
    // is past the end, so the lead byte alone is replaced.
    if (i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded in its own
        // right next time.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of extra bytes and rejects overlong forms: C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach. Surrogates and values above 0x10FFFF are rejected
    // as well.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Picks the shortest form: 0xE9 becomes C3 A9. The codepoint is not checked, so the caller must
// pass a valid one.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
