/*
 * Lists a label in its world's render registry from attachment to destruction, and measures its
 * text only when the kept width no longer applies.
 */
#include "engine/render/text_label_3d.h"

#include "engine/core/game_object.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/render_registry.h"

namespace engine {

TextLabel3D::TextLabel3D() = default;

TextLabel3D::~TextLabel3D() {
    // A label that was never attached has no registry to leave.
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->labels, this, registryIndex_);
}

void TextLabel3D::OnAttached() {
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->labels, this, registryIndex_);
}

bool TextLabel3D::isVisible() const {
    return enabled_ && opacity_ > 0.0f && !text_.empty() && !IsDestroyPending() &&
           gameObject().activeInHierarchy();
}

float TextLabel3D::MeasuredWidth(float pixelHeight) const {
    // The setters of text and boldness clear widthKept_; the height is compared here, and only the
    // last one is kept.
    if (!widthKept_ || !math::SameBits(pixelHeight, widthPixelHeight_)) {
        width_ = GlyphAtlas::Shared().MeasureWidth(text_, bold_ ? 1 : 0, pixelHeight);
        widthPixelHeight_ = pixelHeight;
        widthKept_ = true;
    }
    return width_;
}

}  // namespace engine
