#pragma once
// LayoutNode: what the flex layout reads and writes of one element (its kept lengths, rectangle,
// dirty marks and measurements) and links to its children's nodes. Nodes come from one shared pool
// in the order elements are made, so a layout pass walks a compact run of memory instead of
// elements lying kilobytes apart.

#include <cstdint>
#include <limits>

#include "kit/ui/Geometry.h"
#include "kit/ui/Style.h"

namespace Kit::UI {

class Element;

enum class MeasureMode : uint8_t { Undefined, Exactly, AtMost };

// The lengths of the style the flex layout reads on every pass, in pixels, kept when the style
// changes (FlexLayout::KeepLengths): a percentage is resolved where it is read.
struct BoxLengths {
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    float margin[4] = {0, 0, 0, 0};     // left, top, right, bottom (auto counts 0)
    float padBorder[4] = {0, 0, 0, 0};  // padding plus border, same order
    // width, height, min-width, min-height, max-width, max-height; NaN for auto and none, the
    // number itself for a percentage.
    float size[6] = {kNone, kNone, kNone, kNone, kNone, kNone};
    uint16_t percent = 0;  // a bit per length above that is a percentage: margins, paddings, sizes
    // The flex properties, copied here so that the layout reads one record per element.
    float grow = 0, shrink = 1;
    float basis = kNone;      // flex-basis in pixels, or a percentage when basisPercent
    uint8_t autoMargins = 0;  // a bit per auto margin, same order
    bool basisPercent = false;
    bool minWidthAuto = true, minHeightAuto = true;
    bool overflowVisible = true;
    bool inFlow = true;   // displayed and not absolutely positioned
    bool hidden = false;  // display: none
    bool offset = false;  // has a relative offset (left, top, right or bottom)
    FlexDirection direction = FlexDirection::Column;
    Wrap wrap = Wrap::NoWrap;
    Justify justify = Justify::FlexStart;
    Align alignItems = Align::Stretch, alignSelf = Align::Auto, alignContent = Align::FlexStart;
};

struct LayoutNode {
    // The element needs laying out; a descendant does.
    enum DirtyFlags : uint8_t { Dirty = 1, ChildDirty = 2 };

    struct MeasureEntry {
        float w, h, ownerW, ownerH;
        MeasureMode wm, hm;
        Vec2 result;
        float contentH;  // the content's height under a height that did not bind (-inf: none read)
    };
    struct MeasureCache {
        MeasureEntry entries[4];
        uint8_t count = 0, next = 0;
        bool valid = false;
        int8_t heightFree = -1;  // whether an AtMost height sizes as Undefined here (-1: unknown)
    };

    explicit LayoutNode(Element* owner) : element(owner) {}

    // The element's physical children's nodes, in order (Element keeps them in step).
    LayoutNode* firstChild = nullptr;
    LayoutNode* next = nullptr;
    Element* element;
    RectF rect;  // the border box in the parent's space
    uint8_t dirty = Dirty;
    // The element's HasMeasure, asked at the first layout after the node is made or marked dirty
    // (-1: not asked yet; a constructor cannot ask its own subclass).
    int8_t measured = -1;
    BoxLengths box;
    MeasureCache cache;

    // From the shared pool; a node is given back by Release.
    static LayoutNode* Make(Element* owner);
    struct Release {
        void operator()(LayoutNode* node) const;
    };
};

}  // namespace Kit::UI
