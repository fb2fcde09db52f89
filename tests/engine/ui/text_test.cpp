// Text measuring and layout with the DejaVu fonts: widths, wrapping, line breaks, alignment, UTF-8,
// and the fallback when a font file is missing.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using tt::test::UiRect;

using engine::Font;
using engine::Text;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextSettings;
using engine::Vector2;

// Measures text in two ways: Layout calls the layout builder directly with a font, a size and a
// width, while MakeText goes through a Text component on a canvas, which adds the box, alignment
// and overflow rules. Comparing the two shows that the component measures as the builder does.
// Most checks are relations, such as double size giving double width, rather than fixed pixel
// numbers, so they don't depend on exact glyph widths. Component layouts are read again after a
// setting changes, because the change must show in the next result.
class TextTest : public tt::test::UiFixture {
protected:
    Text& MakeText(const std::string& s, Vector2 size, int fontSize = 40) {
        auto& canvas = MakeCanvas("Canvas");
        auto& rt = UiRect("Label", canvas.transform(), {540, 960}, size);
        auto& text = rt.gameObject().AddComponent<Text>();
        text.SetFontSize(fontSize);
        text.SetText(s);
        return text;
    }
    // A width of 0 means no wrapping, so the text then breaks at its own line breaks alone. The
    // settings hold a bare font pointer, so the font has to stay alive during the build.
    static TextLayout Layout(const std::string& s, float fontSize, float width, bool bold = false) {
        TextSettings settings;
        settings.font = Font::Default(bold).get();
        settings.fontSize = fontSize;
        TextLayout out;
        TextLayout::Build(s, settings, engine::Rect{0, 0, width, 0}, out);
        return out;
    }
};

TEST_F(TextTest, DefaultFontsLoad) {
    ASSERT_TRUE(Font::Default(false)->valid()) << "fonts-dejavu-core must be installed";
    ASSERT_TRUE(Font::Default(true)->valid());
    EXPECT_FALSE(Font::Default(false)->data().empty()) << "the renderer bakes from these bytes";
    // Index 0 is the font's glyph for missing characters, so any other value means that the letter
    // was found.
    EXPECT_NE(Font::Default(false)->GlyphIndex('L'), 0);
    EXPECT_GT(Font::Default(false)->LineHeight(40), 40.0f);
}

TEST_F(TextTest, WidthGrowsWithFontSizeAndBoldIsWider) {
    const float w20 = Layout("LEVEL 1", 20, 0).width;
    const float w40 = Layout("LEVEL 1", 40, 0).width;
    const float w80 = Layout("LEVEL 1", 80, 0).width;
    EXPECT_GT(w20, 50.0f);
    EXPECT_NEAR(w40, 2 * w20, 0.5f) << "metrics scale with the size";
    EXPECT_NEAR(w80, 2 * w40, 1.0f);
    EXPECT_GT(Layout("LEVEL 1", 40, 0, true).width, w40);
    EXPECT_LT(Layout("LEVEL 1", 40, 0).width, Layout("LEVEL 11", 40, 0).width);

    auto& text = MakeText("LEVEL 1", {400, 100});
    // The component has to arrive at the builder's width for the same text, size and regular font.
    EXPECT_NEAR(text.preferredWidth(), w40, 1e-3f);
    text.SetFontSize(80);
    EXPECT_NEAR(text.preferredWidth(), w80, 1e-3f) << "a new size is measured again";
}

TEST_F(TextTest, NarrowerBoxWrapsIntoMoreLines) {
    const std::string paragraph =
        "The last one standing on the tiles wins the round, so keep moving and never stop.";
    const auto wide = Layout(paragraph, 40, 900);
    const auto narrow = Layout(paragraph, 40, 400);
    const auto none = Layout(paragraph, 40, 0);
    // The unwrapped layout is the baseline: the extra lines in the other two come from their
    // width.
    EXPECT_EQ(none.lines.size(), 1u);
    EXPECT_GE(wide.lines.size(), 2u);
    EXPECT_GT(narrow.lines.size(), wide.lines.size());
    for (const auto& line : narrow.lines) EXPECT_LE(line.width, 400.0f);
    for (const auto& line : wide.lines) EXPECT_LE(line.width, 900.0f);
    EXPECT_FLOAT_EQ(narrow.height, narrow.lineHeight * static_cast<float>(narrow.lines.size()));

    const auto longWord = Layout("Supercalifragilistic", 40, 100);
    EXPECT_GT(longWord.lines.size(), 2u) << "a word longer than the line breaks inside";
    // Breaking inside the word must still respect the width, so no piece may stick out.
    for (const auto& line : longWord.lines) EXPECT_LE(line.width, 100.0f);
}

TEST_F(TextTest, LineBreaksAlignmentAndTruncation) {
    const auto twoLines = Layout("GET\n50", 40, 0);
    ASSERT_EQ(twoLines.lines.size(), 2u);
    EXPECT_EQ(twoLines.glyphs.size(), 5u) << "the line break is not a glyph";
    // The y axis points up, so the first line has the larger baseline.
    EXPECT_NEAR(twoLines.lines[0].baseline - twoLines.lines[1].baseline, twoLines.lineHeight, 1e-3f);

    auto& text = MakeText("GET\n50", {400, 400});
    text.SetAlignment(TextAnchor::MiddleCenter);
    const auto& layout = text.layout();
    const engine::Rect r = text.rectTransform().rect();
    for (const auto& line : layout.lines) EXPECT_NEAR(line.left + line.width * 0.5f, r.center().x, 1e-3f);
    const float top = layout.lines[0].baseline + text.activeFont().Ascent(40);
    // Descent is negative, so adding it gives the lower edge of the last line.
    const float bottom = layout.lines[1].baseline + text.activeFont().Descent(40);
    EXPECT_NEAR((top + bottom) * 0.5f, r.center().y, 1.0f) << "the block is centred vertically";

    text.SetAlignment(TextAnchor::UpperRight);
    EXPECT_NEAR(text.layout().lines[0].left + text.layout().lines[0].width, r.xMax(), 1e-3f);

    // One and a half line heights hold the first line whole but not the second, which is why one
    // line is left until overflow is allowed.
    text.rectTransform().SetSizeDelta({400, text.layout().lineHeight * 1.5f});
    EXPECT_EQ(text.layout().lines.size(), 1u) << "lines below the box are dropped";
    text.SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
    EXPECT_EQ(text.layout().lines.size(), 2u);
}

TEST_F(TextTest, Utf8IsDecodedAndMalformedBytesDoNotBreakLayout) {
    const auto umlaut = Layout("Zoë", 40, 0);
    ASSERT_EQ(umlaut.glyphs.size(), 3u);
    EXPECT_EQ(umlaut.glyphs[2].codepoint, 0xEBu);
    EXPECT_NE(umlaut.glyphs[2].glyphIndex, 0);
    // "Z" and "o" take one byte each, so the two-byte "ë" starts at byte 2. The index counts
    // bytes, not characters.
    EXPECT_EQ(umlaut.glyphs[2].byteIndex, 2u);

    // The literal is split because a hex escape takes in every hex digit after it, and "B" is one.
    // The byte C3 announces a second byte that doesn't follow, and FF never occurs in UTF-8.
    const auto broken = Layout(std::string("A\xC3") + "B\xFF", 40, 0);
    ASSERT_EQ(broken.glyphs.size(), 4u);
    EXPECT_EQ(broken.glyphs[1].codepoint, 0xFFFDu);
    // The broken sequence must not swallow the valid letter after it: each bad byte becomes one
    // replacement character and "B" survives.
    EXPECT_EQ(broken.glyphs[2].codepoint, static_cast<std::uint32_t>('B'));
    EXPECT_EQ(broken.glyphs[3].codepoint, 0xFFFDu);
}

TEST_F(TextTest, MissingFontFileFallsBackWithOneError) {
    auto font = Font::LoadFromFile("/no/such/font.ttf");
    EXPECT_FALSE(font->valid());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "/no/such/font.ttf"), 1);
    EXPECT_FLOAT_EQ(font->Advance('A', 40), 40 * Font::kFallbackAdvance);

    auto& text = MakeText("LEVEL 1", {400, 100});
    text.SetFont(font);
    // Without metrics each character gets the same advance, the space included, so the seven
    // characters give seven equal steps.
    EXPECT_FLOAT_EQ(text.preferredWidth(), 7 * 40 * Font::kFallbackAdvance - 0.0f);
    EXPECT_EQ(text.layout().glyphs.size(), 7u);
    // Counts errors of any text, so the one from loading must still be the only one after
    // measuring and layout.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "using the font logs nothing more";
}

}  // namespace
