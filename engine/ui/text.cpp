#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
bool IsSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

// Measure: one glyph per character with its advance; origin.x holds the kerning against the
// previous character of the same line until Break places the glyph. A line break stays as a glyph
// with codepoint '\n'; carriage returns are dropped.
void Measure(const std::string& text, const Font& font, float size, std::vector<TextGlyph>& glyphs) {
    std::uint32_t previous = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const std::uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\r') continue;
        TextGlyph g;
        g.codepoint = cp;
        g.byteIndex = start;
        if (cp == '\n') {
            previous = 0;
        } else {
            g.glyphIndex = font.GlyphIndex(cp);
            g.advance = font.Advance(cp, size);
            g.origin = {previous != 0 ? font.Kerning(previous, cp, size) : 0.0f, 0.0f};
            previous = cp;
        }
        glyphs.push_back(g);
    }
}

// Break: lines at each '\n' (whose glyphs it removes) and, when `wrap`, before the first glyph that
// does not fit in `maxWidth`: after the line's last space, the word after it moving to the next
// line, or inside a word that has no space before it. Leaves every glyph's pen x relative to the
// start of its line.
void Break(std::vector<TextGlyph>& glyphs, bool wrap, float maxWidth, std::vector<TextLine>& lines) {
    TextLine line;
    float pen = 0.0f;
    int lastSpace = -1;  // glyph index of the last space on the current line
    int count = 0;       // glyphs placed so far; the ones read are at or after this index
    auto finishLine = [&](int endGlyph) {
        line.glyphCount = endGlyph - line.firstGlyph;
        float w = 0.0f;
        for (int g = line.firstGlyph; g < endGlyph; ++g) {
            const TextGlyph& tg = glyphs[static_cast<size_t>(g)];
            if (!IsSpace(tg.codepoint)) w = tg.origin.x + tg.advance;
        }
        line.width = w;
        lines.push_back(line);
        line = TextLine{};
        line.firstGlyph = endGlyph;
    };
    for (const TextGlyph& read : glyphs) {
        TextGlyph g = read;
        if (g.codepoint == '\n') {
            finishLine(count);
            pen = 0.0f;
            lastSpace = -1;
            continue;
        }
        const float kern = g.origin.x;
        float x = pen + kern;
        if (wrap && !IsSpace(g.codepoint) && x + g.advance > maxWidth && count > line.firstGlyph) {
            if (lastSpace >= line.firstGlyph) {
                // Break after the last space; the word after it moves to the next line.
                finishLine(lastSpace + 1);
                const float shift =
                    lastSpace + 1 < count ? glyphs[static_cast<size_t>(lastSpace) + 1].origin.x : pen;
                for (int m = lastSpace + 1; m < count; ++m) {
                    TextGlyph& moved = glyphs[static_cast<size_t>(m)];
                    moved.origin.x -= shift;
                    moved.line = static_cast<int>(lines.size());
                }
                pen -= shift;
                x = pen + kern;
            } else {
                finishLine(count);
                x = 0.0f;
            }
            lastSpace = -1;
        }
        g.origin = {x, 0.0f};
        g.line = static_cast<int>(lines.size());
        if (IsSpace(g.codepoint)) lastSpace = count;
        glyphs[static_cast<size_t>(count++)] = g;
        pen = x + g.advance;
    }
    glyphs.resize(static_cast<size_t>(count));
    finishLine(count);
}

// Emit: drops the lines below the rectangle when truncating, then places the lines in it by the
// alignment and gives each glyph its ink box.
void Emit(const TextSettings& s, const Rect& rect, TextLayout& out) {
    const Font& font = *out.font;
    const float size = out.fontSize;
    size_t keep = out.lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate && rect.height > 0.0f && out.lineHeight > 0.0f) {
        const auto fit = static_cast<size_t>((rect.height + 0.001f) / out.lineHeight);
        keep = std::min(keep, fit);
    }
    if (keep < out.lines.size()) {
        const int endGlyph = keep == 0 ? 0 : out.lines[keep - 1].firstGlyph + out.lines[keep - 1].glyphCount;
        out.glyphs.resize(static_cast<size_t>(endGlyph));
        out.lines.resize(keep);
    }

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
}  // namespace

void TextLayout::Build(const std::string& text, const TextSettings& s, const Rect& rect, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.width = out.height = 0.0f;
    const Font& font = s.font != nullptr ? *s.font : *Font::Default();
    out.font = &font;
    out.fontSize = s.fontSize;
    out.lineHeight = font.LineHeight(s.fontSize) * s.lineSpacing;
    Measure(text, font, s.fontSize, out.glyphs);
    Break(out.glyphs, s.horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0.0f, rect.width,
          out.lines);
    Emit(s, rect, out);
}

void Text::Changed() {
    ++version_;
    SetLayoutDirty();
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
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
