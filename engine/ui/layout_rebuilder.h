// Runs automatic layout over a subtree. The frame runs it for changed layouts by itself (before
// pointer events and before drawing); game code calls ForceRebuildLayoutImmediate when it must
// read a fitted size in the same frame it changed the content.
#pragma once

#include "engine/ui/rect_transform.h"

namespace engine {

class LayoutRebuilder {
public:
    // Lays out `root` and everything below it now: sizes first (children before parents), then
    // placement (parents before children), horizontally and then vertically. Disabled layout
    // components take no part.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Asks for a rebuild of the layout `rect` takes part in at the next update.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // The highest ancestor (or `rect` itself) whose placement is driven by enabled layout groups.
    static RectTransform* FindLayoutRoot(RectTransform& rect);
};

}  // namespace engine
