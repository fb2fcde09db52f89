/*
 * Bakes every font and size into one coverage texture in the constructor, then answers text
 * queries from the stored glyph boxes. A query decodes UTF-8 with NextCodepoint, chooses a baked
 * size with PickSize, fetches the entry with Find and scales its metrics by the requested size
 * over the baked one. The queries only read, so results stay the same for the atlas's lifetime.
 */
#include "engine/render/glyph_atlas.h"

#include <stb_truetype.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
// 224 codes, 32 through 255, for each font at each size.
constexpr int kCodes = static_cast<int>(GlyphAtlas::kLastCode - GlyphAtlas::kFirstCode + 1);
// Rows kept free of glyphs at the top of the texture; the white block is this many texels wide and
// high.
constexpr int kWhiteRows = 4;
// The order must match the font index: regular first, then bold.
const char* const kFontFiles[GlyphAtlas::kFonts] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// An empty file counts as a failure too, so the font parser is not given an empty buffer.
bool ReadFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}
}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

// Entries start zeroed, so if baking stops early a lookup still finds a valid entry, one with no
// ink and no advance.
GlyphAtlas::GlyphAtlas()
    : pixels_(static_cast<size_t>(kWidth) * kHeight, 0),
      baked_(static_cast<size_t>(kFonts) * kSizes * kCodes) {
    for (int y = 0; y < kWhiteRows; ++y)
        for (int x = 0; x < kWhiteRows; ++x) pixels_[y * kWidth + x] = 255;
    stbtt_pack_context pack;
    // The packer gets the memory below the white rows and a height reduced to match, so it cannot
    // overwrite them. One texel of padding keeps neighbouring glyphs apart.
    if (!stbtt_PackBegin(&pack, pixels_.data() + static_cast<std::ptrdiff_t>(kWhiteRows) * kWidth, kWidth,
                         kHeight - kWhiteRows, kWidth, 1, nullptr)) {
        Log::Error("[Render]: cannot start the glyph atlas");
        return;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    bool all = true;
    std::vector<stbtt_packedchar> chars(kCodes);
    for (int font = 0; font < kFonts; ++font) {
        std::vector<unsigned char> data;
        if (!ReadFile(kFontFiles[font], data)) {
            Log::Error(std::string("[Render]: font file missing: ") + kFontFiles[font]);
            all = false;
            // The other font is still baked; this one keeps its zeroed entries and the default
            // ascent and descent.
            continue;
        }
        stbtt_fontinfo info;
        if (stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            // At a height of 1 the scaled ascent and descent are fractions of the font size, ready
            // to be multiplied by any pixel height.
            const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
            ascent_[font] = ascent * scale;
            descent_[font] = descent * scale;
        }
        for (int size = 0; size < kSizes; ++size) {
            if (!stbtt_PackFontRange(&pack, data.data(), 0, kBakedSizes[size], static_cast<int>(kFirstCode),
                                     kCodes, chars.data())) {
                Log::Error("[Render]: the glyph atlas is too small for every font size");
                all = false;
            }
            for (int c = 0; c < kCodes; ++c) {
                const stbtt_packedchar& p = chars[c];
                // The packer counts rows from its own start, so the white rows are added back: its
                // row 10 is row 14 of the texture. Find uses the same index formula; bold 'A' at
                // the largest size is (1 * 3 + 2) * 224 + 33 = 1153.
                baked_[(font * kSizes + size) * kCodes + c] = {
                    p.x0,       static_cast<std::uint16_t>(p.y0 + kWhiteRows),
                    p.x1,       static_cast<std::uint16_t>(p.y1 + kWhiteRows),
                    p.xoff,     p.yoff,
                    p.xadvance, p.xoff2,
                    p.yoff2};
            }
        }
    }
    stbtt_PackEnd(&pack);
    ok_ = all;
}

// Takes the smallest baked size that reaches 95% of the request, so a slight enlargement is
// preferred to a big reduction: 33 pixels needs 31.35 and uses 32, while 34 needs 32.3 and uses
// 56. Requests beyond the largest size use the largest.
int GlyphAtlas::PickSize(float pixelHeight) const {
    for (int i = 0; i < kSizes; ++i)
        if (kBakedSizes[i] >= pixelHeight * 0.95f) return i;
    return kSizes - 1;
}

// Never returns null: an unknown font reads as regular, and codes outside the range or among the
// controls 127 to 159 read as '?'. The size must be a valid index, as PickSize returns.
const GlyphAtlas::Baked* GlyphAtlas::Find(int font, int size, std::uint32_t code) const {
    if (font < 0 || font >= kFonts) font = 0;
    if (code < kFirstCode || code > kLastCode || (code >= 127 && code < 160)) code = '?';
    return &baked_[(font * kSizes + size) * kCodes + (code - kFirstCode)];
}

// Needs i inside the text. Each call moves i by at least one byte, which is what ends the callers'
// loops.
std::uint32_t GlyphAtlas::NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    int extra = 0;
    std::uint32_t code = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        code = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last byte would sit at i + extra, so a sequence cut off by the end of the text consumes
    // the rest as one replacement.
    if (i + extra >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Stops on the unexpected byte without consuming it, so a letter after a broken
            // sequence is still decoded.
            i += k;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233.
        code = (code << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return code;
}

bool GlyphAtlas::GlyphUv(int font, float pixelHeight, std::uint32_t code, Vector2& uvMin,
                         Vector2& uvMax) const {
    const Baked* g = Find(font, PickSize(pixelHeight), code);
    if (g->x1 <= g->x0 || g->y1 <= g->y0) return false;
    // Texture rows grow downward, so the lower edge is y1 and uvMin has the larger v.
    uvMin = {static_cast<float>(g->x0) / kWidth, static_cast<float>(g->y1) / kHeight};
    uvMax = {static_cast<float>(g->x1) / kWidth, static_cast<float>(g->y0) / kHeight};
    return true;
}

// Uses the same size and scale as Layout, so the width equals the advance Layout returns. At 24
// pixels the 32-pixel set is scaled by 0.75, and an advance of 20 counts as 15.
float GlyphAtlas::MeasureWidth(std::string_view utf8, int font, float pixelHeight) const {
    const int size = PickSize(pixelHeight);
    const float scale = pixelHeight / kBakedSizes[size];
    float width = 0.0f;
    for (size_t i = 0; i < utf8.size();) width += Find(font, size, NextCodepoint(utf8, i))->xadvance * scale;
    return width;
}

float GlyphAtlas::Ascent(int font, float pixelHeight) const {
    return ascent_[font == 1 ? 1 : 0] * pixelHeight;
}
float GlyphAtlas::Descent(int font, float pixelHeight) const {
    return descent_[font == 1 ? 1 : 0] * pixelHeight;
}

float GlyphAtlas::Layout(std::string_view utf8, int font, float pixelHeight, Vector2 origin,
                         std::vector<Quad>& out) const {
    const int size = PickSize(pixelHeight);
    const float scale = pixelHeight / kBakedSizes[size];
    float pen = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        const std::uint32_t code = NextCodepoint(utf8, i);
        const Baked* g = Find(font, size, code);
        // Blank glyphs add no quad but still move the pen below.
        if (g->x1 > g->x0 && code != ' ') {
            Quad q;
            q.x0 = origin.x + pen + g->xoff * scale;
            q.x1 = origin.x + pen + g->xoff2 * scale;
            q.y0 = origin.y - g->yoff2 * scale;  // stb's offsets grow downward
            q.y1 = origin.y - g->yoff * scale;
            q.u0 = static_cast<float>(g->x0) / kWidth;
            q.u1 = static_cast<float>(g->x1) / kWidth;
            q.v0 = static_cast<float>(g->y1) / kHeight;  // bottom of the glyph
            q.v1 = static_cast<float>(g->y0) / kHeight;  // top
            out.push_back(q);
        }
        pen += g->xadvance * scale;
    }
    return pen;
}

}  // namespace engine
