// Reads the layout sizes an object reports through its layout elements: the highest priority with
// an opinion wins, the largest value among equals. Preferred is never below minimum.
#pragma once

#include "engine/ui/rect_transform.h"

namespace engine {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    // True when a LayoutElement on the object asks to be left out of its group's layout.
    static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
