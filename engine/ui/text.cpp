#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
bool IsSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t';
}
}  // namespace

void TextLayout::Build(const std::string& text, const TextSettings& s, const Rect& rect, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.width = out.height = 0.0f;
    const Font& font = s.font != nullptr ? *s.font : *Font::Default();
    out.font = &font;
    out.fontSize = s.fontSize;
    const float size = s.fontSize;
    out.lineHeight = font.LineHeight(size) * s.lineSpacing;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0.0f;
    const float maxWidth = rect.width;

    // Pass 1: glyphs with pen x relative to their line, and line breaks.
    TextLine line;
    float pen = 0.0f;
    std::uint32_t previous = 0;
    int lastSpace = -1;  // glyph index of the last space on the current line
    auto finishLine = [&](int endGlyph) {
        line.glyphCount = endGlyph - line.firstGlyph;
        float w = 0.0f;
        for (int g = line.firstGlyph; g < endGlyph; ++g) {
            const TextGlyph& tg = out.glyphs[static_cast<size_t>(g)];
            if (!IsSpace(tg.codepoint)) w = tg.origin.x + tg.advance;
        }
        line.width = w;
        out.lines.push_back(line);
        line = TextLine{};
        line.firstGlyph = endGlyph;
        line.glyphCount = 0;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const std::uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') {
            finishLine(static_cast<int>(out.glyphs.size()));
            pen = 0.0f;
            previous = 0;
            lastSpace = -1;
            continue;
        }
        if (cp == '\r') continue;
        const float kern = previous != 0 ? font.Kerning(previous, cp, size) : 0.0f;
        const float advance = font.Advance(cp, size);
        float x = pen + kern;
        const int count = static_cast<int>(out.glyphs.size());
        if (wrap && !IsSpace(cp) && x + advance > maxWidth && count > line.firstGlyph) {
            if (lastSpace >= line.firstGlyph) {
                // Break after the last space; the word after it moves to the next line.
                finishLine(lastSpace + 1);
                float shift =
                    out.glyphs[static_cast<size_t>(lastSpace + 1 < count ? lastSpace + 1 : count - 1)]
                        .origin.x;
                if (lastSpace + 1 >= count) shift = pen;
                for (int g = lastSpace + 1; g < count; ++g) {
                    TextGlyph& tg = out.glyphs[static_cast<size_t>(g)];
                    tg.origin.x -= shift;
                    tg.line = static_cast<int>(out.lines.size());
                }
                pen -= shift;
                x = pen + kern;
            } else {
                finishLine(count);
                pen = 0.0f;
                x = 0.0f;
            }
            lastSpace = -1;
        }
        TextGlyph g;
        g.codepoint = cp;
        g.glyphIndex = font.GlyphIndex(cp);
        g.byteIndex = start;
        g.origin = {x, 0.0f};
        g.advance = advance;
        g.line = static_cast<int>(out.lines.size());
        out.glyphs.push_back(g);
        if (IsSpace(cp)) lastSpace = static_cast<int>(out.glyphs.size()) - 1;
        pen = x + advance;
        previous = cp;
    }
    finishLine(static_cast<int>(out.glyphs.size()));

    // Vertical truncation drops whole lines that do not fit.
    size_t keep = out.lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate && rect.height > 0.0f && out.lineHeight > 0.0f) {
        const auto fit = static_cast<size_t>((rect.height + 0.001f) / out.lineHeight);
        keep = std::min(keep, std::max<size_t>(fit, 0));
    }
    if (keep < out.lines.size()) {
        const int endGlyph = keep == 0 ? 0 : out.lines[keep - 1].firstGlyph + out.lines[keep - 1].glyphCount;
        out.glyphs.resize(static_cast<size_t>(endGlyph));
        out.lines.resize(keep);
    }

    // Pass 2: place lines in the rectangle by the alignment.
    const int anchor = static_cast<int>(s.alignment);
    const int column = anchor % 3, row = anchor / 3;
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    float top = rect.yMax();
    if (row == 1)
        top = rect.center().y + out.height * 0.5f;
    else if (row == 2)
        top = rect.yMin() + out.height;
    const float ascent = font.Ascent(size);
    const float leading = out.lineHeight - font.LineHeight(size);  // extra space of the line spacing
    for (size_t li = 0; li < out.lines.size(); ++li) {
        TextLine& l = out.lines[li];
        l.baseline = top - leading * 0.5f - ascent - out.lineHeight * static_cast<float>(li);
        l.left = column == 0 ? rect.xMin()
                             : (column == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width);
        for (int gi = l.firstGlyph; gi < l.firstGlyph + l.glyphCount; ++gi) {
            TextGlyph& g = out.glyphs[static_cast<size_t>(gi)];
            g.origin = {l.left + g.origin.x, l.baseline};
            if (IsSpace(g.codepoint)) {
                g.box = {g.origin.x, g.origin.y, 0.0f, 0.0f};
                continue;
            }
            const Font::GlyphBox b = font.GlyphBounds(g.codepoint, size);
            g.box = {g.origin.x + b.x0, g.origin.y + b.y0, b.x1 - b.x0, b.y1 - b.y0};
        }
    }
}

void Text::Changed() {
    ++version_;
    SetLayoutDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    Changed();
}

void Text::SetFontSize(int size) {
    size = std::max(size, 0);
    if (size == fontSize_) return;
    fontSize_ = size;
    Changed();
}

void Text::SetFontStyle(FontStyle style) {
    if (style == fontStyle_) return;
    fontStyle_ = style;
    Changed();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}

void Text::SetLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == horizontalOverflow_) return;
    horizontalOverflow_ = m;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == verticalOverflow_) return;
    verticalOverflow_ = m;
    Changed();
}

const Font& Text::activeFont() const {
    if (font_) return *font_;
    return *Font::Default(bold());
}

TextSettings Text::settings() const {
    TextSettings s;
    s.font = &activeFont();
    s.fontSize = static_cast<float>(fontSize_);
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    return s;
}

const TextLayout& Text::layout() const {
    const Rect r = rectTransform().rect();
    if (layoutVersion_ != version_ || !(layoutRect_ == r)) {
        TextLayout::Build(text_, settings(), r, layout_);
        layoutVersion_ = version_;
        layoutRect_ = r;
    }
    return layout_;
}

float Text::preferredWidth() const {
    if (preferredWidthVersion_ != version_) {
        TextSettings s = settings();
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        TextLayout::Build(text_, s, Rect{}, measure_);
        preferredWidth_ = measure_.width;
        preferredWidthVersion_ = version_;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    const float width = rectTransform().rect().width;
    if (preferredHeightVersion_ != version_ || preferredHeightWidth_ != width) {
        TextSettings s = settings();
        s.verticalOverflow = VerticalWrapMode::Overflow;
        TextLayout::Build(text_, s, Rect{0, 0, width, 0}, measure_);
        preferredHeight_ = measure_.height;
        preferredHeightVersion_ = version_;
        preferredHeightWidth_ = width;
    }
    return preferredHeight_;
}

}  // namespace engine
