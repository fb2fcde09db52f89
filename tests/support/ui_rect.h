// Builds UI elements by their centre and size, the way the UI and render tests lay out a screen.
#pragma once

#include <string>

#include "engine/ui/rect_transform.h"

namespace tt::test {

// An element of `size` centred at `centre` (canvas units from the parent's lower-left corner).
inline engine::RectTransform& UiRect(const std::string& name, engine::Transform& parent,
                                     engine::Vector2 centre, engine::Vector2 size) {
    engine::RectTransform& rt = engine::CreateUIObject(name, &parent);
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    return rt;
}

}  // namespace tt::test
