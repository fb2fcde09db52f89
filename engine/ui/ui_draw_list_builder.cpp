/*
 * Each draw item from the canvas registry is turned into quads by the concrete type of its
 * graphic. Images and raw images become one quad, while a text becomes one quad per visible glyph
 * of its cached layout. Positions are already in screen space when they enter the list, so sizes,
 * corner radii and ring widths are converted from rectangle units to pixels on the way. The
 * registry has to finish its update before the items are collected, and quads are appended in
 * paint order.
 */
#include "engine/ui/ui_draw_list_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/glyph_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// Glyphs are baked at the size a letter covers on screen; the em size is about 1.2 of that.
constexpr float kEmToPixelHeight = 1.17f;

// Appends one quad for the image. The caller passes the screen corners in, so the shadow pass and
// the main pass share them and differ only in offset and colour.
void DrawImage(UiDrawList& out, const Image& image, const Vector2 corners[4], Vector2 offset,
               const Color& color) {
    UiQuad& quad = out.quads.emplace_back();
    // Corners come lower-left, upper-left, upper-right, lower-right; the list wants them
    // counter-clockwise from lower-left.
    quad.corners[0] = corners[0] + offset;
    quad.corners[1] = corners[3] + offset;
    quad.corners[2] = corners[2] + offset;
    quad.corners[3] = corners[1] + offset;
    quad.color = color;
    // Edge lengths rather than coordinate differences, so a rotated image still gets its true
    // width and height in pixels.
    const float pixelWidth = glm::length(corners[3] - corners[0]);
    const float pixelHeight = glm::length(corners[1] - corners[0]);
    const Rect r = image.rectTransform().rect();
    // Pixels per rectangle unit, taken from the width alone. A rectangle without width falls back
    // to 1 instead of dividing by zero.
    const float scale = r.width > 0.0f ? pixelWidth / r.width : 1.0f;
    const Vector2 half(pixelWidth * 0.5f, pixelHeight * 0.5f);
    quad.halfSize = half;
    switch (image.shape()) {
        case ImageShape::Rectangle:
            break;
        case ImageShape::RoundedRectangle:
            // A radius of zero leaves the quad unshaped, the same as a plain rectangle.
            quad.shaped = image.EffectiveCornerRadius() > 0.0f;
            // The radius is capped at half the shorter side. For a 100 by 10 rectangle shown at
            // 200 by 20 pixels the scale is 2, so a radius of 8 becomes 16 and is then cut to 10.
            quad.radius = std::min(image.EffectiveCornerRadius() * scale, std::min(half.x, half.y));
            // At least one pixel, so a thin outline does not vanish when the canvas is scaled
            // down.
            if (quad.shaped && image.outlineOnly()) quad.ring = std::max(1.0f, image.ringThickness() * scale);
            break;
        case ImageShape::Circle:
            quad.shaped = true;
            quad.radius = std::min(half.x, half.y);
            break;
        case ImageShape::Ring:
            quad.shaped = true;
            quad.radius = std::min(half.x, half.y);
            quad.ring = std::max(1.0f, image.ringThickness() * scale);
            break;
    }
    const Sprite* sprite = image.sprite();
    if (sprite != nullptr && sprite->atlas() != nullptr) {
        const Rect uv = sprite->uvRect();
        quad.uvMin = {uv.x, uv.y};
        quad.uvMax = {uv.x + uv.width, uv.y + uv.height};
        quad.image = sprite->atlas();
        return;
    }
    // Both UV corners sit on the same white point of the glyph atlas, so the whole quad samples
    // one value and shows its plain colour.
    quad.uvMin = quad.uvMax = GlyphAtlas::Shared().whiteUv();
}

// Appends a quad for each glyph that has ink and an atlas entry. Calling layout() may rebuild the
// text's cached layout first.
void DrawText(UiDrawList& out, const Text& text, Vector2 offset, const Color& color) {
    const TextLayout& layout = text.layout();
    if (layout.glyphs.empty()) return;
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    const int font = text.bold() ? 1 : 0;
    // The size a letter has on screen picks the baked size.
    const Vector2 unitX = text.LocalToScreenPoint({1.0f, 0.0f}) - text.LocalToScreenPoint({0.0f, 0.0f});
    // Subtracting two mapped points cancels the translation, and the length ignores rotation,
    // which leaves only the scale. Font size 14 at scale 2 gives 28 / 1.17, about 23.9 pixels.
    const float pixelHeight = layout.fontSize * glm::length(unitX) / kEmToPixelHeight;
    for (const TextGlyph& g : layout.glyphs) {
        if (g.box.width <= 0.0f || g.box.height <= 0.0f) continue;
        Vector2 uvMin, uvMax;
        // Tested before the quad is added, so a glyph without atlas coordinates leaves no
        // half-filled entry in the list.
        if (!atlas.GlyphUv(font, pixelHeight, g.codepoint, uvMin, uvMax)) continue;
        UiQuad& quad = out.quads.emplace_back();
        // Each corner is mapped on its own, so rotation and scale carry over to the glyph. The
        // offset is added after the mapping and therefore stays in screen pixels.
        quad.corners[0] = text.LocalToScreenPoint({g.box.xMin(), g.box.yMin()}) + offset;
        quad.corners[1] = text.LocalToScreenPoint({g.box.xMax(), g.box.yMin()}) + offset;
        quad.corners[2] = text.LocalToScreenPoint({g.box.xMax(), g.box.yMax()}) + offset;
        quad.corners[3] = text.LocalToScreenPoint({g.box.xMin(), g.box.yMax()}) + offset;
        quad.uvMin = uvMin;
        quad.uvMax = uvMax;
        quad.color = color;
    }
}
}  // namespace

void UiDrawListBuilder::Build(UiDrawList& out) {
    out.quads.clear();
    CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists();
    if (registry == nullptr) return;
    // Must come before collecting, because the corners and text layouts read below depend on the
    // rectangles this pass settles.
    registry->PerformUpdate();
    // Kept per thread so its storage can be reused between builds. Nothing here empties it, so
    // CollectDrawList has to replace the old contents.
    static thread_local std::vector<UIDrawItem> items;
    registry->CollectDrawList(items);
    for (const UIDrawItem& item : items) {
        const Graphic* graphic = item.graphic;
        const Color color = graphic->finalColor();
        const Shadow* shadow = graphic->gameObject().GetComponent<Shadow>();
        const bool withShadow = shadow != nullptr && shadow->isActiveAndEnabled();
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            Vector2 corners[4];
            image->GetScreenCorners(corners);
            if (withShadow)
                DrawImage(out, *image, corners, shadow->ScreenOffset(*image), shadow->FinalColor(*image));
            // The alpha test covers only the graphic itself; its shadow has a colour of its own
            // and was added above regardless.
            if (color.a > 0.0f) DrawImage(out, *image, corners, {0.0f, 0.0f}, color);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(graphic)) {
            // With no texture there is nothing to sample, so the item is skipped instead of
            // falling back to the white point as images do.
            if (raw->texture() == nullptr || color.a <= 0.0f) continue;
            Vector2 corners[4];
            raw->GetScreenCorners(corners);
            UiQuad& quad = out.quads.emplace_back();
            // Lower-left, upper-left, upper-right, lower-right, to counter-clockwise from lower-left.
            quad.corners[0] = corners[0];
            quad.corners[1] = corners[3];
            quad.corners[2] = corners[2];
            quad.corners[3] = corners[1];
            quad.uvMin = {0.0f, 0.0f};
            quad.uvMax = {1.0f, 1.0f};
            quad.color = color;
            quad.image = raw->texture();
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (withShadow) DrawText(out, *text, shadow->ScreenOffset(*text), shadow->FinalColor(*text));
            if (color.a > 0.0f) DrawText(out, *text, {0.0f, 0.0f}, color);
        }
    }
}

}  // namespace engine
