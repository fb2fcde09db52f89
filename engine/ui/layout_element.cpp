/*
 * Stores the layout overrides of an object and marks its rectangle for rebuild when one of them
 * really changes.
 */
#include "engine/ui/layout_element.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void LayoutElement::Changed() {
    // Without a RectTransform there is nothing to lay out, and the change is only stored.
    if (auto* rt = RectTransform::Of(&transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Each use defines one setter, so MinWidth with minWidth_ gives SetMinWidth. Setting an equal
// value returns early and causes no rebuild.
#define TT_LAYOUT_SETTER(Name, field)        \
    void LayoutElement::Set##Name(float v) { \
        if (v == (field)) return;            \
        (field) = v;                         \
        Changed();                           \
    }
TT_LAYOUT_SETTER(MinWidth, minWidth_)
TT_LAYOUT_SETTER(MinHeight, minHeight_)
TT_LAYOUT_SETTER(PreferredWidth, preferredWidth_)
TT_LAYOUT_SETTER(PreferredHeight, preferredHeight_)
TT_LAYOUT_SETTER(FlexibleWidth, flexibleWidth_)
TT_LAYOUT_SETTER(FlexibleHeight, flexibleHeight_)
#undef TT_LAYOUT_SETTER

void LayoutElement::SetIgnoreLayout(bool v) {
    if (v == ignoreLayout_) return;
    ignoreLayout_ = v;
    Changed();
}

}  // namespace engine
