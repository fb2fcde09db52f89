/*
 * Turns the canvas registry's draw list into quads. Collect has the registry update itself, walks
 * the listed items in order and hands each graphic to DrawImage or DrawText, once for an active
 * shadow and once for the graphic itself. Both helpers work from screen positions and append to
 * the same batch, so the order of the calls is the paint order. A graphic that is neither an image
 * nor a text adds nothing.
 */
#include "engine/render/gles3/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/glyph_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"

namespace engine::gles3 {

namespace {
// Glyphs are baked at the size a letter covers on screen; the em size is about 1.2 of that.
constexpr float kEmToPixelHeight = 1.17f;

Vector3 V3(const Vector2& v) {
    return {v.x, v.y, 0.0f};
}

// The offset moves only the emitted positions. Size and shape come from the unshifted corners, so
// a shadow is cut exactly like its image.
void DrawImage(QuadBatch& out, const Image& image, const Vector2 corners[4], Vector2 offset,
               const Color& color, const UiPass::TextureFor& textureFor) {
    // Corners come lower-left, upper-left, upper-right, lower-right; the batch wants them
    // counter-clockwise from lower-left.
    const Vector3 quad[4] = {V3(corners[0] + offset), V3(corners[3] + offset), V3(corners[2] + offset),
                             V3(corners[1] + offset)};
    // Edge lengths rather than coordinate differences, so a rotated image keeps its true width and
    // height.
    const float pixelWidth = glm::length(corners[3] - corners[0]);
    const float pixelHeight = glm::length(corners[1] - corners[0]);
    const Rect r = image.rectTransform().rect();
    // Screen pixels per layout unit, taken from the width alone: a 200-unit rect covering 300
    // pixels gives 1.5, so a corner radius of 10 becomes 15. A rect without width uses 1 instead
    // of dividing by zero.
    const float scale = r.width > 0.0f ? pixelWidth / r.width : 1.0f;
    QuadShape shape;
    const Vector2 half(pixelWidth * 0.5f, pixelHeight * 0.5f);
    switch (image.shape()) {
        case ImageShape::Rectangle:
            break;
        case ImageShape::RoundedRectangle:
            shape.shaped = image.EffectiveCornerRadius() > 0.0f;
            // Capped at half the shorter side: a 100 by 40 pixel image gets a radius of 20 at
            // most.
            shape.radius = std::min(image.EffectiveCornerRadius() * scale, std::min(half.x, half.y));
            break;
        case ImageShape::Circle:
            shape.shaped = true;
            shape.radius = std::min(half.x, half.y);
            break;
        case ImageShape::Ring:
            shape.shaped = true;
            shape.radius = std::min(half.x, half.y);
            // At least one pixel, so a thin ring survives scaling down: thickness 2 at scale 0.25
            // would be 0.5.
            shape.ring = std::max(1.0f, image.ringThickness() * scale);
            break;
    }
    const Sprite* sprite = image.sprite();
    // A sprite without an atlas counts as no sprite and falls through to the solid fill.
    if (sprite != nullptr && sprite->atlas() != nullptr) {
        const Rect uv = sprite->uvRect();
        out.Add(quad, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height}, color, textureFor(*sprite->atlas()),
                true, false, shape, half);
        return;
    }
    // Both UV corners are the same white texel, so the quad shows its plain colour.
    const Vector2 white = GlyphAtlas::Shared().whiteUv();
    out.Add(quad, white, white, color, 0, false, false, shape, half);
}

void DrawText(QuadBatch& out, const Text& text, Vector2 offset, const Color& color) {
    const TextLayout& layout = text.layout();
    if (layout.glyphs.empty()) return;
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    const int font = text.bold() ? 1 : 0;
    // The size a letter has on screen picks the baked size.
    const Vector2 unitX = text.LocalToScreenPoint({1.0f, 0.0f}) - text.LocalToScreenPoint({0.0f, 0.0f});
    // The length of unitX is the on-screen scale, rotation included. Font size 24 at scale 2 gives
    // 48 / 1.17, about 41 pixels, for which the atlas picks its 56-pixel set. This affects only
    // the image sampled; the quad's size comes from the layout box.
    const float pixelHeight = layout.fontSize * glm::length(unitX) / kEmToPixelHeight;
    for (const TextGlyph& g : layout.glyphs) {
        if (g.box.width <= 0.0f || g.box.height <= 0.0f) continue;
        Vector2 uvMin, uvMax;
        // Characters without ink have no image and add no quad.
        if (!atlas.GlyphUv(font, pixelHeight, g.codepoint, uvMin, uvMax)) continue;
        const Vector3 quad[4] = {V3(text.LocalToScreenPoint({g.box.xMin(), g.box.yMin()}) + offset),
                                 V3(text.LocalToScreenPoint({g.box.xMax(), g.box.yMin()}) + offset),
                                 V3(text.LocalToScreenPoint({g.box.xMax(), g.box.yMax()}) + offset),
                                 V3(text.LocalToScreenPoint({g.box.xMin(), g.box.yMax()}) + offset)};
        out.Add(quad, uvMin, uvMax, color);
    }
}
}  // namespace

// The item list lives here between calls, and the header needs no UI types for it.
struct UiPass::State {
    std::vector<UIDrawItem> items;
};

UiPass::UiPass() : state_(std::make_unique<State>()) {}
// Defaulted here because unique_ptr needs the complete State to delete it.
UiPass::~UiPass() = default;

void UiPass::Collect(QuadBatch& out, int, int, const TextureFor& textureFor) {
    CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists();
    if (registry == nullptr) return;
    // Must come before the list is collected and before any corners or glyph layouts are read.
    registry->PerformUpdate();
    registry->CollectDrawList(state_->items);
    for (const UIDrawItem& item : state_->items) {
        const Graphic* graphic = item.graphic;
        const Color color = graphic->finalColor();
        const Shadow* shadow = graphic->gameObject().GetComponent<Shadow>();
        const bool withShadow = shadow != nullptr && shadow->isActiveAndEnabled();
        if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            Vector2 corners[4];
            image->GetScreenCorners(corners);
            if (withShadow)
                DrawImage(out, *image, corners, shadow->ScreenOffset(*image), shadow->FinalColor(*image),
                          textureFor);
            // Zero alpha skips only the graphic itself; its shadow has a colour of its own and is
            // added without this test.
            if (color.a > 0.0f) DrawImage(out, *image, corners, {0.0f, 0.0f}, color, textureFor);
        } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            if (withShadow) DrawText(out, *text, shadow->ScreenOffset(*text), shadow->FinalColor(*text));
            if (color.a > 0.0f) DrawText(out, *text, {0.0f, 0.0f}, color);
        }
    }
}

}  // namespace engine::gles3
