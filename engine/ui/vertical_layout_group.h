// Children one above the other, top to bottom.
#pragma once

#include "engine/ui/horizontal_or_vertical_layout_group.h"

namespace engine {

// Hands each layout pass to the shared base, with axis 0 for horizontal and 1 for vertical; the
// flag stays true on both.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    // The LayoutGroup step runs before the axis 0 calculation, and the vertical pass does not
    // repeat it.
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace engine
