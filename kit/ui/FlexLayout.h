#pragma once
// FlexLayout: CSS flexbox (direction, wrap, grow, shrink, basis, justify, align-items, -self,
// -content, margins (auto too), padding, borders, min and max sizes with the automatic minimum
// size of flex items, px and %, relative offsets) plus absolute positioning.
// Sizes are border boxes; an element's layout rectangle is relative to its parent's border box.

#include "kit/ui/Element.h"

namespace Kit::UI {

struct PanelStats;

class FlexLayout {
public:
    // Lays out root at exactly width x height (and everything under it that needs it).
    static void Run(Element& root, float width, float height, PanelStats& stats);

    // Keeps the lengths of e's new computed style that the layout reads on every pass (the style
    // pass calls it whenever it changes the style).
    static void KeepLengths(Element& e);

private:
    // The border-box size of e for the offered space (NaN: none offered). Percentages resolve
    // against ownerW/ownerH (the containing block's inner size; NaN when indefinite). A layout pass
    // (perform) places e's children too.
    static Vec2 Compute(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm, float availH,
                        MeasureMode hm, bool perform, PanelStats& stats);
    // Compute for an empty box that does not measure itself, and for every other box.
    static Vec2 ComputeEmpty(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm,
                             float availH, MeasureMode hm, bool perform, PanelStats& stats);
    static Vec2 ComputeBox(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm,
                           float availH, MeasureMode hm, bool perform, PanelStats& stats);
    // Gives a laid-out box its size; false when it keeps its place (its children too).
    static bool Place(LayoutNode& e, float width, float height, PanelStats& stats);
    // The measurement cache: opened afresh after an invalidation; whether a height limit matters.
    static void OpenCache(LayoutNode& e);
    static bool HeightFree(LayoutNode& e);
    static float HeightOffered(LayoutNode& e, float ownerW, float ownerH, float availH);
    // Sizes (and with perform, places) e's children; returns their content size. crossOnly: the
    // caller reads only the content's size across e's main axis.
    static Vec2 LayoutChildren(LayoutNode& e, float innerW, float innerH, float availInnerW, MeasureMode wm,
                               float availInnerH, MeasureMode hm, bool perform, PanelStats& stats,
                               float padLeft, float padTop, bool crossOnly);
    static void LayoutAbsolute(LayoutNode& e, LayoutNode& child, PanelStats& stats);
    // What a flex item's content lets it shrink to, its own size on that axis ignored: the
    // min-content width, and the content's height at a width.
    static float MinContentWidth(LayoutNode& e, float ownerW);
    static float ContentHeight(LayoutNode& e, float ownerW, float ownerH, float width, MeasureMode wm,
                               PanelStats& stats);
};

}  // namespace Kit::UI
