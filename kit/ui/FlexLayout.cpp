#include "kit/ui/FlexLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "kit/ui/Panel.h"

namespace Kit::UI {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
bool Defined(float v) { return !std::isnan(v); }

struct Edges {
    float l = 0, t = 0, r = 0, b = 0;
    float H() const { return l + r; }
    float V() const { return t + b; }
};

// Percent margins and padding resolve against the containing block's width, as in CSS.
float Res(const Length& len, float ref) {
    if (len.unit == LengthUnit::Px) return len.value;
    if (len.unit == LengthUnit::Percent) return Defined(ref) ? ref * len.value / 100.0f : 0.0f;
    return 0.0f;
}

// A definite size, or NaN for auto / a percentage of an indefinite size.
float Size(const Length& len, float ref) {
    if (len.unit == LengthUnit::Px) return len.value;
    if (len.unit == LengthUnit::Percent && Defined(ref)) return ref * len.value / 100.0f;
    return kNaN;
}

bool IsPercent(const Length& len) { return len.unit == LengthUnit::Percent; }

Edges Margin(const ComputedStyle& s, float refW) {
    return {Res(s.marginLeft, refW), Res(s.marginTop, refW), Res(s.marginRight, refW),
            Res(s.marginBottom, refW)};
}

Edges PaddingBorder(const ComputedStyle& s, float refW) {
    return {Res(s.paddingLeft, refW) + s.borderLeftWidth, Res(s.paddingTop, refW) + s.borderTopWidth,
            Res(s.paddingRight, refW) + s.borderRightWidth, Res(s.paddingBottom, refW) + s.borderBottomWidth};
}

// The kept lengths of an element (see BoxLengths in LayoutNode.h), percentages resolved against refW.
enum SizeIndex { kWidth, kHeight, kMinWidth, kMinHeight, kMaxWidth, kMaxHeight };
constexpr uint16_t kMarginPercent = 0x000F, kPaddingPercent = 0x00F0;
// Whether an element's own size reads its containing block's width (padding resolves against
// the width too) or height.
constexpr uint16_t kOwnerWidthPercent =
    kPaddingPercent | 1u << (8 + kWidth) | 1u << (8 + kMinWidth) | 1u << (8 + kMaxWidth);
constexpr uint16_t kOwnerHeightPercent =
    1u << (8 + kHeight) | 1u << (8 + kMinHeight) | 1u << (8 + kMaxHeight);

inline Edges MarginOf(const LayoutNode& n, float refW) {
    const auto& b = n.box;
    if (b.percent & kMarginPercent) return Margin(n.element->ResolvedTarget(), refW);
    return {b.margin[0], b.margin[1], b.margin[2], b.margin[3]};
}

inline Edges PaddingBorderOf(const LayoutNode& n, float refW) {
    const auto& b = n.box;
    if (b.percent & kPaddingPercent) return PaddingBorder(n.element->ResolvedTarget(), refW);
    return {b.padBorder[0], b.padBorder[1], b.padBorder[2], b.padBorder[3]};
}

const Length& SizeLength(const ComputedStyle& s, int i) {
    switch (i) {
        case kWidth:
            return s.width;
        case kHeight:
            return s.height;
        case kMinWidth:
            return s.minWidth;
        case kMinHeight:
            return s.minHeight;
        case kMaxWidth:
            return s.maxWidth;
        default:
            return s.maxHeight;
    }
}

// A percentage keeps its number in the record (see KeepLengths).
inline float SizeOf(const LayoutNode& n, int i, float ref) {
    const auto& b = n.box;
    if (!((b.percent >> (8 + i)) & 1u)) return b.size[i];
    return Defined(ref) ? ref * b.size[i] / 100.0f : kNaN;
}

float Clamp(float v, float mn, float mx) {
    if (Defined(mx) && v > mx) v = mx;
    if (Defined(mn) && v < mn) v = mn;
    return v;
}

bool IsRow(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool IsReverse(FlexDirection d) {
    return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse;
}

bool InFlow(const LayoutNode& c) { return c.box.inFlow; }

// Whether the element measures itself, asked of the element only when the node does not know.
bool Measured(LayoutNode& n) {
    if (n.measured < 0) n.measured = n.element->HasMeasure() ? 1 : 0;
    return n.measured > 0;
}

struct Item {
    LayoutNode* n;
    Edges margin;
    float marginMain, marginCross;
    float base, hyp, main, cross;
    float minMain, maxMain, minCross, maxCross;
    float grow, shrink;
    bool frozen;
    Align align;
    bool crossAuto;
    bool minPending;  // the automatic minimum is still to be measured
    float minBox;     // padding and borders along the main axis
    float measureCross;
    MeasureMode measureCrossMode;
    // Auto margins at the main start and end (in flow order) and the cross start and end.
    bool autoMainStart, autoMainEnd, autoCrossStart, autoCrossEnd;
    bool CrossMarginAuto() const { return autoCrossStart || autoCrossEnd; }
};

// Margins in flow order: the main axis's start is the right (bottom) edge when reversed, the
// cross axis's start the bottom (right) edge under wrap-reverse.
float StartOf(const Edges& e, bool row, bool reversed) {
    return row ? (reversed ? e.r : e.l) : (reversed ? e.b : e.t);
}
float EndOf(const Edges& e, bool row, bool reversed) {
    return row ? (reversed ? e.l : e.r) : (reversed ? e.t : e.b);
}

// Where a box of `size` sits in `space` by an alignment, from the start edge.
float AlignOffset(Align a, float space, float size) {
    switch (a) {
        case Align::FlexEnd:
            return space - size;
        case Align::Center:
            return (space - size) / 2;
        default:
            return 0;
    }
}

// A relatively positioned element moves by left/top (else right/bottom) from where the flow put it.
Vec2 RelativeOffset(const ComputedStyle& s, float refW, float refH) {
    Vec2 d{0, 0};
    const float l = Size(s.left, refW), r = Size(s.right, refW);
    const float t = Size(s.top, refH), b = Size(s.bottom, refH);
    if (Defined(l))
        d.x = l;
    else if (Defined(r))
        d.x = -r;
    if (Defined(t))
        d.y = t;
    else if (Defined(b))
        d.y = -b;
    return d;
}

struct Line {
    size_t begin, end;
    float sumOuter;  // the items' hypothetical outer sizes added up
    float crossSize = 0;
    float crossPos = 0;
};

// The item and line lists of each nesting level of LayoutChildren, kept from layout to layout so
// that a relayout allocates nothing once they have grown. Each level's lists have their own place,
// so a deeper level never moves the lists of the levels above it.
struct LevelLists {
    std::vector<Item> items;
    std::vector<Line> lines;
};
struct LayoutLists {
    std::vector<std::unique_ptr<LevelLists>> levels;
    size_t depth = 0;
};

class LayoutLevel {
public:
    LayoutLevel() : lists_(Lists()) {
        if (lists_.depth == lists_.levels.size()) lists_.levels.push_back(std::make_unique<LevelLists>());
        LevelLists& level = *lists_.levels[lists_.depth];
        items = &level.items;
        lines = &level.lines;
        ++lists_.depth;
        lines->clear();
    }
    ~LayoutLevel() { --lists_.depth; }
    LayoutLevel(const LayoutLevel&) = delete;
    LayoutLevel& operator=(const LayoutLevel&) = delete;

    // The next item, its storage reused as it is (the caller writes every member).
    Item& Next() {
        if (count == items->size()) items->emplace_back();
        return (*items)[count++];
    }

    std::vector<Item>* items;
    std::vector<Line>* lines;
    size_t count = 0;  // items in use

private:
    static LayoutLists& Lists() {
        static LayoutLists lists;
        return lists;
    }
    LayoutLists& lists_;
};

}  // namespace

void FlexLayout::KeepLengths(Element& e) {
    const ComputedStyle& s = e.computed_;
    BoxLengths& b = e.node_->box;
    b.percent = 0;
    const Length* margins[4] = {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom};
    const Length* paddings[4] = {&s.paddingLeft, &s.paddingTop, &s.paddingRight, &s.paddingBottom};
    const float borders[4] = {s.borderLeftWidth, s.borderTopWidth, s.borderRightWidth, s.borderBottomWidth};
    for (int i = 0; i < 4; ++i) {
        if (IsPercent(*margins[i])) b.percent |= static_cast<uint16_t>(1u << i);
        if (IsPercent(*paddings[i])) b.percent |= static_cast<uint16_t>(1u << (4 + i));
        b.margin[i] = Res(*margins[i], kNaN);
        b.padBorder[i] = Res(*paddings[i], kNaN) + borders[i];
    }
    for (int i = 0; i < 6; ++i) {
        const Length& len = SizeLength(s, i);
        if (IsPercent(len)) b.percent |= static_cast<uint16_t>(1u << (8 + i));
        b.size[i] = IsPercent(len) ? len.value : Size(len, kNaN);
    }
    b.grow = s.flexGrow;
    b.shrink = s.flexShrink;
    b.basisPercent = IsPercent(s.flexBasis);
    b.basis = s.flexBasis.IsDefinite() ? s.flexBasis.value : kNaN;
    b.autoMargins = 0;
    for (int i = 0; i < 4; ++i)
        if (margins[i]->IsAuto()) b.autoMargins |= static_cast<uint8_t>(1u << i);
    b.minWidthAuto = s.minWidth.IsAuto();
    b.minHeightAuto = s.minHeight.IsAuto();
    b.overflowVisible = s.overflow == Overflow::Visible;
    b.hidden = s.display == Display::None;
    b.inFlow = !b.hidden && s.position != Position::Absolute;
    b.offset = s.left.IsDefinite() || s.top.IsDefinite() || s.right.IsDefinite() || s.bottom.IsDefinite();
    b.direction = s.flexDirection;
    b.wrap = s.flexWrap;
    b.justify = s.justifyContent;
    b.alignItems = s.alignItems;
    b.alignSelf = s.alignSelf;
    b.alignContent = s.alignContent;
}

void FlexLayout::Run(Element& root, float width, float height, PanelStats& stats) {
    // Compute sets the root's size itself: a size written here first would make a clean root at
    // its new size look already placed, and its children would keep the old layout.
    Compute(*root.node_, width, height, width, MeasureMode::Exactly, height, MeasureMode::Exactly, true,
            stats);
}

inline Vec2 FlexLayout::Compute(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm,
                                float availH, MeasureMode hm, bool perform, PanelStats& stats) {
    if (!e.firstChild && !Measured(e))
        return ComputeEmpty(e, ownerW, ownerH, availW, wm, availH, hm, perform, stats);
    return ComputeBox(e, ownerW, ownerH, availW, wm, availH, hm, perform, stats);
}

// The sums ComputeBox makes for a box without content, in the same order (so to the same bit).
inline Vec2 FlexLayout::ComputeEmpty(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm,
                                     float availH, MeasureMode hm, bool perform, PanelStats& stats) {
    const Edges pb = PaddingBorderOf(e, ownerW);
    const float minW = SizeOf(e, kMinWidth, ownerW), maxW = SizeOf(e, kMaxWidth, ownerW);
    const float minH = SizeOf(e, kMinHeight, ownerH), maxH = SizeOf(e, kMaxHeight, ownerH);
    float width = wm == MeasureMode::Exactly ? availW : SizeOf(e, kWidth, ownerW);
    float height = hm == MeasureMode::Exactly ? availH : SizeOf(e, kHeight, ownerH);
    width = std::max(Clamp(Defined(width) ? width : 0.0f + pb.H(), minW, maxW), pb.H());
    height = std::max(Clamp(Defined(height) ? height : 0.0f + pb.V(), minH, maxH), pb.V());
    if (perform && Place(e, width, height, stats)) e.dirty = 0;
    return {width, height};
}

// Whether a laid-out box keeps its place: clean, at the size it had, and without padding that is a
// percentage of its owner's width (which may have changed). Otherwise it takes the new size.
inline bool FlexLayout::Place(LayoutNode& e, float width, float height, PanelStats& stats) {
    const bool clean = !e.dirty && !(e.box.percent & kPaddingPercent);
    if (clean && e.rect.width == width && e.rect.height == height) return false;
    ++stats.laidOut;
    e.rect.width = width;
    e.rect.height = height;
    return true;
}

Vec2 FlexLayout::ComputeBox(LayoutNode& e, float ownerW, float ownerH, float availW, MeasureMode wm,
                            float availH, MeasureMode hm, bool perform, PanelStats& stats) {
    const BoxLengths& box = e.box;
    // Cached measurement (not for a layout pass, which must place the children). The owner's size
    // is part of the key only where the element's own percentages read it: a box measured in a
    // column of unknown height, then of known height, is the same box.
    const bool measured = Measured(e);
    auto& cache = e.cache;
    const float keyW = !perform && (box.percent & kOwnerWidthPercent) ? ownerW : 0.0f;
    const float keyH = !perform && (box.percent & kOwnerHeightPercent) ? ownerH : 0.0f;
    if (!perform) {
        OpenCache(e);
        auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        for (uint8_t i = 0; i < cache.count; ++i) {
            const auto& c = cache.entries[i];
            if (c.wm != wm || !same(c.w, availW) || !same(c.ownerW, keyW) || !same(c.ownerH, keyH)) continue;
            if (c.hm == hm && same(c.h, availH)) return c.result;
            // A height that does not bind gives what no height gives.
            if (hm == MeasureMode::Exactly || c.hm == MeasureMode::Exactly) continue;
            if (HeightFree(e)) return c.result;
            if (hm == MeasureMode::AtMost && c.hm == MeasureMode::Undefined && !IsRow(box.direction) &&
                box.wrap == Wrap::NoWrap && c.contentH <= HeightOffered(e, ownerW, ownerH, availH))
                return c.result;
        }
    }
    const Edges pb = PaddingBorderOf(e, ownerW);
    const float minW = SizeOf(e, kMinWidth, ownerW), maxW = SizeOf(e, kMaxWidth, ownerW);
    const float minH = SizeOf(e, kMinHeight, ownerH), maxH = SizeOf(e, kMaxHeight, ownerH);
    float contentH = -std::numeric_limits<float>::infinity();
    float width = wm == MeasureMode::Exactly ? availW : SizeOf(e, kWidth, ownerW);
    float height = hm == MeasureMode::Exactly ? availH : SizeOf(e, kHeight, ownerH);
    if (Defined(width)) width = std::max(Clamp(width, minW, maxW), pb.H());
    if (Defined(height)) height = std::max(Clamp(height, minH, maxH), pb.V());

    if (!(Defined(width) && Defined(height))) {
        // Content size for what is not fixed.
        const float innerW = Defined(width) ? width - pb.H() : kNaN;
        const float innerH = Defined(height) ? height - pb.V() : kNaN;
        float offerW = innerW, offerH = innerH;
        MeasureMode offerWm = Defined(innerW) ? MeasureMode::Exactly : MeasureMode::Undefined;
        MeasureMode offerHm = Defined(innerH) ? MeasureMode::Exactly : MeasureMode::Undefined;
        if (!Defined(innerW) && wm == MeasureMode::AtMost && Defined(availW)) {
            offerW = std::max(0.0f, Clamp(availW, minW, maxW) - pb.H());
            offerWm = MeasureMode::AtMost;
        } else if (!Defined(innerW) && Defined(maxW)) {
            offerW = std::max(0.0f, maxW - pb.H());
            offerWm = MeasureMode::AtMost;
        }
        if (!Defined(innerH) && hm == MeasureMode::AtMost && Defined(availH)) {
            offerH = std::max(0.0f, Clamp(availH, minH, maxH) - pb.V());
            offerHm = MeasureMode::AtMost;
        }
        Vec2 content;
        if (measured) {
            ++stats.measured;
            content = e.element->Measure(offerW, offerWm, offerH, offerHm);
        } else if (e.firstChild) {
            content = LayoutChildren(e, innerW, innerH, offerW, offerWm, offerH, offerHm, false, stats, pb.l,
                                     pb.t, IsRow(box.direction) ? Defined(width) : Defined(height));
        }
        if (!Defined(width)) {
            width = std::max(Clamp(content.x + pb.H(), minW, maxW), pb.H());
            // A measured leaf offered less room than its text takes wraps to fit it, but never
            // below its widest word unless it hides its overflow (as CSS's fit-content width).
            if (wm == MeasureMode::AtMost && Defined(availW) && width > availW && measured) {
                const float floor = box.overflowVisible ? e.element->MinContentWidth() + pb.H() : 0.0f;
                width = std::max({availW, pb.H(), std::min(width, floor)});
            }
        }
        if (!Defined(height)) height = std::max(Clamp(content.y + pb.V(), minH, maxH), pb.V());
        if (offerHm != MeasureMode::Exactly) contentH = content.y;
    }
    const Vec2 result{width, height};
    if (perform) {
        // A clean subtree placed at the size it had keeps its children where they are.
        if (!Place(e, width, height, stats)) return result;
        if (e.firstChild)
            LayoutChildren(e, width - pb.H(), height - pb.V(), width - pb.H(), MeasureMode::Exactly,
                           height - pb.V(), MeasureMode::Exactly, true, stats, pb.l, pb.t, false);
        e.dirty = 0;
    } else {
        auto& entry = cache.entries[cache.next];
        entry = {availW, availH, keyW, keyH, wm, hm, result, contentH};
        cache.next = static_cast<uint8_t>((cache.next + 1) % 4);
        cache.count = static_cast<uint8_t>(std::min(4, cache.count + 1));
    }
    return result;
}

void FlexLayout::OpenCache(LayoutNode& e) {
    // Entries from before an invalidation are stale: start the cache afresh.
    auto& cache = e.cache;
    if (cache.valid) return;
    cache.count = cache.next = 0;
    cache.heightFree = -1;
    cache.valid = true;
}

// Whether e's measurement ignores a height that is only a limit: so for a leaf (measured ones
// promise it) and for a row whose items all ignore it, since a row passes its height on to its
// items only as their limit. A column's items fill its height, so a limit can break them.
bool FlexLayout::HeightFree(LayoutNode& e) {
    if (!e.firstChild || Measured(e)) return true;
    OpenCache(e);
    auto& cache = e.cache;
    if (cache.heightFree < 0) {
        bool free = true;
        const bool row = IsRow(e.box.direction);
        for (LayoutNode* child = e.firstChild; child; child = child->next) {
            LayoutNode& c = *child;
            if (!InFlow(c)) continue;
            if (!row || !HeightFree(c)) {
                free = false;
                break;
            }
        }
        cache.heightFree = free ? 1 : 0;
    }
    return cache.heightFree > 0;
}

// The inner height Compute offers e's content under an AtMost height (infinite: none).
float FlexLayout::HeightOffered(LayoutNode& e, float ownerW, float ownerH, float availH) {
    if (!Defined(availH)) return std::numeric_limits<float>::infinity();
    const Edges pb = PaddingBorderOf(e, ownerW);
    return std::max(0.0f,
                    Clamp(availH, SizeOf(e, kMinHeight, ownerH), SizeOf(e, kMaxHeight, ownerH)) - pb.V());
}

Vec2 FlexLayout::LayoutChildren(LayoutNode& e, float innerW, float innerH, float availInnerW, MeasureMode wm,
                                float availInnerH, MeasureMode hm, bool perform, PanelStats& stats,
                                float padLeft, float padTop, bool crossOnly) {
    const BoxLengths& box = e.box;
    const bool row = IsRow(box.direction);
    const float mainInner = row ? innerW : innerH;
    const float crossInner = row ? innerH : innerW;
    const float mainAvail = row ? availInnerW : availInnerH;
    const MeasureMode mainMode = row ? wm : hm;
    const float crossAvail = row ? availInnerH : availInnerW;
    const MeasureMode crossMode = row ? hm : wm;
    const bool wrap = box.wrap != Wrap::NoWrap;
    const bool reverse = IsReverse(box.direction);
    const bool wrapReverse = box.wrap == Wrap::WrapReverse;
    // Margin indexes (left, top, right, bottom) of the main and cross start edges in flow order.
    const int mainStart = row ? (reverse ? 2 : 0) : (reverse ? 3 : 1);
    const int crossStart = row ? (wrapReverse ? 3 : 1) : (wrapReverse ? 2 : 0);

    // The toolkit's minimum-size rule, CSS's automatic minimum size of flex items on both axes:
    // an item whose min-width (in a row) or min-height (in a column) is auto and that does not
    // hide its overflow never shrinks along the main axis below its content's minimum. That is
    // a text's widest word (its whole line with white-space: nowrap) and, for a container, its
    // items at their own minimums across a row (the widest of them down a column or a wrapping
    // row); in a column, the content's height at the item's width. An item given a smaller
    // width or height keeps that. Pictures have no content minimum and scale down. Anything
    // that must squeeze further says so with min-width/min-height: 0 or overflow: hidden (an
    // ellipsis title, a scroll view).
    auto resolveAutoMin = [&](Item& it) {
        it.minPending = false;
        LayoutNode& c = *it.n;
        float content = row ? MinContentWidth(c, innerW)
                            : ContentHeight(c, innerW, innerH, it.measureCross, it.measureCrossMode, stats);
        const float own = SizeOf(c, row ? kWidth : kHeight, mainInner);
        if (Defined(own)) content = std::min(content, own);
        if (Defined(it.maxMain)) content = std::min(content, it.maxMain);
        it.minMain = content;
    };

    // Only the content's cross size is asked for: the main axis can be left out when no item's cross
    // size hangs on its main size, as on one line of empty boxes and boxes with their own cross size.
    const bool singleLine = !wrap;
    // An item's cross size, its main size known (or not read, see crossOnly). Inlined into both its
    // loops: as a call it costs more than the work it does.
    auto crossOf = [&](const Item& it) __attribute__((always_inline)) {
        float cross = SizeOf(*it.n, row ? kHeight : kWidth, crossInner);
        if (!Defined(cross)) {
            if (it.align == Align::Stretch && !it.CrossMarginAuto() && singleLine && Defined(crossInner)) {
                cross = crossInner - it.marginCross;
            } else {
                float cw = row ? it.main : kNaN, ch = row ? kNaN : it.main;
                MeasureMode cwm = row ? MeasureMode::Exactly : MeasureMode::Undefined;
                MeasureMode chm = row ? MeasureMode::Undefined : MeasureMode::Exactly;
                const float space = Defined(crossInner) ? crossInner : crossAvail;
                const MeasureMode spaceMode = Defined(crossInner) ? MeasureMode::AtMost : crossMode;
                if (Defined(space) && spaceMode != MeasureMode::Undefined) {
                    (row ? ch : cw) = std::max(0.0f, space - it.marginCross);
                    (row ? chm : cwm) = MeasureMode::AtMost;
                }
                const Vec2 m = Compute(*it.n, innerW, innerH, cw, cwm, ch, chm, false, stats);
                cross = row ? m.y : m.x;
            }
        }
        const Edges cpb = PaddingBorderOf(*it.n, innerW);
        return std::max(Clamp(cross, it.minCross, it.maxCross), row ? cpb.V() : cpb.H());
    };

    // Only the content's cross size is asked for: the main axis can be left out when no item's cross
    // size hangs on its main size, as on one line of empty boxes and boxes with their own cross size.
    if (crossOnly && singleLine && !perform) {
        for (LayoutNode* c = e.firstChild; c && crossOnly; c = c->next)
            if (InFlow(*c) && !Defined(SizeOf(*c, row ? kHeight : kWidth, crossInner)))
                crossOnly = !c->firstChild && !Measured(*c);
        if (crossOnly) {
            float lineCross = 0;
            for (LayoutNode* c = e.firstChild; c; c = c->next) {
                if (!InFlow(*c)) continue;
                const BoxLengths& cb = c->box;
                Item it{};
                it.n = c;
                it.marginCross = row ? MarginOf(*c, innerW).V() : MarginOf(*c, innerW).H();
                it.minCross = SizeOf(*c, row ? kMinHeight : kMinWidth, crossInner);
                it.maxCross = SizeOf(*c, row ? kMaxHeight : kMaxWidth, crossInner);
                it.align = cb.alignSelf == Align::Auto ? box.alignItems : cb.alignSelf;
                it.autoCrossStart = (cb.autoMargins >> crossStart) & 1u;
                it.autoCrossEnd = (cb.autoMargins >> ((crossStart + 2) & 3)) & 1u;
                lineCross = std::max(lineCross, crossOf(it) + it.marginCross);
            }
            if (Defined(crossInner)) lineCross = crossInner;
            float contentCross = 0;
            contentCross += lineCross;
            return row ? Vec2{0, contentCross} : Vec2{contentCross, 0};
        }
    }
    LayoutLevel level;
    for (LayoutNode* child = e.firstChild; child; child = child->next) {
        LayoutNode& c = *child;
        const BoxLengths& cb = c.box;
        if (!cb.inFlow) {
            if (perform && cb.hidden) {
                c.rect = {0, 0, 0, 0};
                c.dirty = 0;
            }
            continue;
        }
        // Filled where it lies (every member is written before it is read): the measurements
        // below use the deeper levels' lists.
        Item& it = level.Next();
        it.n = &c;
        it.margin = MarginOf(c, innerW);
        it.marginMain = row ? it.margin.H() : it.margin.V();
        it.marginCross = row ? it.margin.V() : it.margin.H();
        it.minMain = SizeOf(c, row ? kMinWidth : kMinHeight, mainInner);
        it.maxMain = SizeOf(c, row ? kMaxWidth : kMaxHeight, mainInner);
        it.minCross = SizeOf(c, row ? kMinHeight : kMinWidth, crossInner);
        it.maxCross = SizeOf(c, row ? kMaxHeight : kMaxWidth, crossInner);
        it.grow = cb.grow;
        it.shrink = cb.shrink;
        it.align = cb.alignSelf == Align::Auto ? box.alignItems : cb.alignSelf;
        it.crossAuto = !Defined(SizeOf(c, row ? kHeight : kWidth, crossInner));
        if (cb.autoMargins) {
            it.autoMainStart = (cb.autoMargins >> mainStart) & 1u;
            it.autoMainEnd = (cb.autoMargins >> ((mainStart + 2) & 3)) & 1u;
            it.autoCrossStart = (cb.autoMargins >> crossStart) & 1u;
            it.autoCrossEnd = (cb.autoMargins >> ((crossStart + 2) & 3)) & 1u;
        } else {
            it.autoMainStart = it.autoMainEnd = it.autoCrossStart = it.autoCrossEnd = false;
        }
        // The cross space the item is measured in: its line's, exactly when it stretches.
        it.measureCross = kNaN;
        it.measureCrossMode = MeasureMode::Undefined;
        {
            const float crossSpace = Defined(crossInner) ? crossInner : crossAvail;
            const MeasureMode crossSpaceMode = Defined(crossInner) ? MeasureMode::Exactly : crossMode;
            if (Defined(crossSpace) && crossSpaceMode != MeasureMode::Undefined) {
                const bool stretch = it.align == Align::Stretch && it.crossAuto && !it.CrossMarginAuto() &&
                                     crossSpaceMode == MeasureMode::Exactly && !wrap;
                it.measureCross = std::max(0.0f, crossSpace - it.marginCross);
                it.measureCrossMode = stretch ? MeasureMode::Exactly : MeasureMode::AtMost;
            }
        }
        // Measures the content along the main axis.
        auto measureMain = [&] {
            float cw = row ? kNaN : it.measureCross, ch = row ? it.measureCross : kNaN;
            MeasureMode cwm = row ? MeasureMode::Undefined : it.measureCrossMode;
            MeasureMode chm = row ? it.measureCrossMode : MeasureMode::Undefined;
            if (row && Defined(mainAvail) && mainMode != MeasureMode::Undefined && Measured(c)) {
                // Text in a row wraps no wider than the row.
                cw = std::max(0.0f, mainAvail - it.marginMain);
                cwm = MeasureMode::AtMost;
            }
            const Vec2 m = Compute(c, innerW, innerH, cw, cwm, ch, chm, false, stats);
            return row ? m.x : m.y;
        };
        // Flex base size.
        float base = kNaN;
        if (!cb.basisPercent)
            base = cb.basis;
        else if (Defined(mainInner))
            base = mainInner * cb.basis / 100.0f;
        const float own = SizeOf(c, row ? kWidth : kHeight, mainInner);
        // A basis below the item's own size may be below its content's minimum too (flex: 1 1 0).
        const bool belowContent = Defined(base) && !(Defined(own) && base >= own);
        if (!Defined(base)) base = own;
        if (!Defined(base)) base = measureMain();
        const Edges cpb = PaddingBorderOf(c, innerW);
        it.minBox = row ? cpb.H() : cpb.V();
        it.base = base;
        it.minPending = (row ? cb.minWidthAuto : cb.minHeightAuto) && cb.overflowVisible;
        // Otherwise the minimum is at most the base size (an own size caps it, a size measured from
        // the content is no smaller), so it waits until the line has to shrink.
        if (it.minPending && belowContent) resolveAutoMin(it);
        it.hyp = std::max(Clamp(base, it.minMain, it.maxMain), it.minBox);
        it.main = it.hyp;
    }

    // Lines.
    Item* const items = level.items->data();
    std::vector<Line>& lines = *level.lines;
    const float lineLimit = Defined(mainInner) ? mainInner
                            : (mainMode == MeasureMode::AtMost && Defined(mainAvail))
                                ? mainAvail
                                : std::numeric_limits<float>::infinity();
    {
        size_t start = 0;
        float used = 0;
        for (size_t i = 0; i < level.count; ++i) {
            const float outer = items[i].hyp + items[i].marginMain;
            if (wrap && i > start && used + outer > lineLimit + 0.001f) {
                lines.push_back({start, i, used});
                start = i;
                used = 0;
            }
            used += outer;
        }
        lines.push_back({start, level.count, used});
    }

    // Flexible lengths per line.
    float contentMain = 0;
    for (Line& line : lines) {
        float sumOuter = line.sumOuter;
        float target = mainInner;
        if (!Defined(target) && mainMode == MeasureMode::AtMost && Defined(mainAvail) && sumOuter > mainAvail)
            target = mainAvail;  // shrink to fit the offered space
        if (Defined(target) && sumOuter >= target - 0.01f) {
            // A full line may shrink: its items need their minimums now.
            sumOuter = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                if (it.minPending) {
                    resolveAutoMin(it);
                    it.hyp = std::max(Clamp(it.base, it.minMain, it.maxMain), it.minBox);
                }
                sumOuter += it.hyp + it.marginMain;
            }
        }
        if (Defined(target)) {
            const bool growing = sumOuter < target;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                it.frozen = growing ? it.grow <= 0 : it.shrink <= 0;
                it.main = it.hyp;
            }
            for (int pass = 0; pass < 8; ++pass) {
                float free = target;
                float weights = 0;
                for (size_t i = line.begin; i < line.end; ++i) {
                    const Item& it = items[i];
                    free -= it.marginMain + (it.frozen ? it.main : it.base);
                    if (!it.frozen) weights += growing ? it.grow : it.shrink * it.base;
                }
                if (weights <= 0) break;
                float violation = 0;
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    // Grow factors summing below 1 take only their share of the free space.
                    const float size = growing ? it.base + free * it.grow / std::max(weights, 1.0f)
                                               : it.base + free * it.shrink * it.base / weights;
                    const float clamped = std::max(Clamp(size, it.minMain, it.maxMain), 0.0f);
                    violation += clamped - size;
                    it.main = clamped;
                }
                if (std::fabs(violation) < 0.001f) break;
                // Freeze the items that hit their limits in the direction of the total violation.
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    if (it.frozen) continue;
                    const float unclamped = it.main;
                    const bool atMin = Defined(it.minMain) && unclamped <= it.minMain + 0.0001f;
                    const bool atMax = Defined(it.maxMain) && unclamped >= it.maxMain - 0.0001f;
                    if ((violation > 0 && (atMin || it.main <= 0)) || (violation < 0 && atMax))
                        it.frozen = true;
                }
            }
        }
        float used = 0;
        for (size_t i = line.begin; i < line.end; ++i) used += items[i].main + items[i].marginMain;
        contentMain = std::max(contentMain, used);
    }

    // A wrapping row that broke into lines fills the room it was offered, as a browser sizes it to
    // its content up to that room.
    if (row && wrap && lines.size() > 1 && !Defined(mainInner) && std::isfinite(lineLimit))
        contentMain = std::max(contentMain, lineLimit);

    // Cross sizes.
    float contentCross = 0;
    for (Line& line : lines) {
        float lineCross = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            it.cross = crossOf(it);
            lineCross = std::max(lineCross, it.cross + it.marginCross);
        }
        if (singleLine && Defined(crossInner)) lineCross = crossInner;
        line.crossSize = lineCross;
        contentCross += lineCross;
    }
    // Stretched items of wrapped lines fill their line.
    if (!singleLine) {
        for (Line& line : lines)
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                if (it.align == Align::Stretch && it.crossAuto && !it.CrossMarginAuto())
                    it.cross =
                        std::max(Clamp(line.crossSize - it.marginCross, it.minCross, it.maxCross), 0.0f);
            }
    }

    if (perform) {
        const float usedMain = Defined(mainInner) ? mainInner : contentMain;
        const float usedCross = Defined(crossInner) ? crossInner : contentCross;
        // align-content
        float crossStart = 0;
        if (!singleLine) {
            const float free = usedCross - contentCross;
            const size_t n = lines.size();
            switch (box.alignContent) {
                case Align::FlexEnd:
                    crossStart = free;
                    break;
                case Align::Center:
                    crossStart = free / 2;
                    break;
                case Align::Stretch:
                    if (free > 0)
                        for (Line& l : lines) l.crossSize += free / static_cast<float>(n);
                    for (Line& line : lines)
                        for (size_t i = line.begin; i < line.end; ++i) {
                            Item& it = items[i];
                            if (it.align == Align::Stretch && it.crossAuto && !it.CrossMarginAuto())
                                it.cross = std::max(
                                    Clamp(line.crossSize - it.marginCross, it.minCross, it.maxCross), 0.0f);
                        }
                    break;
                default:
                    break;
            }
        }
        float cursor = crossStart;
        for (Line& line : lines) {
            line.crossPos = wrapReverse ? usedCross - cursor - line.crossSize : cursor;
            cursor += line.crossSize;
        }
        for (Line& line : lines) {
            float used = 0;
            int autoMargins = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                used += items[i].main + items[i].marginMain;
                autoMargins += items[i].autoMainStart + items[i].autoMainEnd;
            }
            const float free = usedMain - used;
            const size_t n = line.end - line.begin;
            // Free space goes to auto margins first; justify-content gets what they leave. The
            // spacing values fall back to the start when the items overflow.
            float pos = 0, gap = 0, autoShare = 0;
            if (autoMargins > 0) {
                if (free > 0) autoShare = free / static_cast<float>(autoMargins);
            } else {
                switch (box.justify) {
                    case Justify::FlexStart:
                        break;
                    case Justify::FlexEnd:
                        pos = free;
                        break;
                    case Justify::Center:
                        pos = free / 2;
                        break;
                    case Justify::SpaceBetween:
                        if (n > 1 && free > 0) gap = free / static_cast<float>(n - 1);
                        break;
                    case Justify::SpaceAround:
                        if (free > 0) {
                            gap = free / static_cast<float>(n);
                            pos = gap / 2;
                        }
                        break;
                    case Justify::SpaceEvenly:
                        if (free > 0) {
                            gap = free / static_cast<float>(n + 1);
                            pos = gap;
                        }
                        break;
                }
            }
            const float refW = innerW, refH = innerH;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                // Main axis, in flow order from the start edge, mirrored when reversed.
                const float mStart = StartOf(it.margin, row, reverse) + (it.autoMainStart ? autoShare : 0);
                const float mEnd = EndOf(it.margin, row, reverse) + (it.autoMainEnd ? autoShare : 0);
                float mainPos = pos + mStart;
                if (reverse) mainPos = usedMain - mainPos - it.main;
                pos += mStart + it.main + mEnd + gap;
                // Cross axis, from the line's start edge (its far edge under wrap-reverse).
                const float crossFree = line.crossSize - it.cross - it.marginCross;
                float crossOff = StartOf(it.margin, !row, wrapReverse);
                if (it.CrossMarginAuto()) {
                    if (crossFree > 0)
                        crossOff += it.autoCrossStart && it.autoCrossEnd ? crossFree / 2
                                    : it.autoCrossStart                  ? crossFree
                                                                         : 0;
                } else {
                    crossOff += AlignOffset(it.align, crossFree, 0);
                }
                const float crossPos = wrapReverse ? line.crossPos + line.crossSize - crossOff - it.cross
                                                   : line.crossPos + crossOff;
                const float w = row ? it.main : it.cross;
                const float h = row ? it.cross : it.main;
                const Vec2 shift = it.n->box.offset
                                       ? RelativeOffset(it.n->element->ResolvedTarget(), refW, refH)
                                       : Vec2{0, 0};
                it.n->rect.x = padLeft + (row ? mainPos : crossPos) + shift.x;
                it.n->rect.y = padTop + (row ? crossPos : mainPos) + shift.y;
                Compute(*it.n, innerW, innerH, w, MeasureMode::Exactly, h, MeasureMode::Exactly, true, stats);
            }
        }
        for (LayoutNode* child = e.firstChild; child; child = child->next)
            if (!child->box.hidden && !child->box.inFlow) LayoutAbsolute(e, *child, stats);
    }
    return row ? Vec2{contentMain, contentCross} : Vec2{contentCross, contentMain};
}

void FlexLayout::LayoutAbsolute(LayoutNode& e, LayoutNode& c, PanelStats& stats) {
    const ComputedStyle& ps = e.element->ResolvedTarget();
    const ComputedStyle& cs = c.element->ResolvedTarget();
    // The containing block is the parent's padding box.
    const float cbW = e.rect.width - ps.borderLeftWidth - ps.borderRightWidth;
    const float cbH = e.rect.height - ps.borderTopWidth - ps.borderBottomWidth;
    const Edges m = Margin(cs, cbW);
    const float l = Size(cs.left, cbW), r = Size(cs.right, cbW);
    const float t = Size(cs.top, cbH), b = Size(cs.bottom, cbH);
    float w = Size(cs.width, cbW), h = Size(cs.height, cbH);
    if (!Defined(w) && Defined(l) && Defined(r)) w = std::max(0.0f, cbW - l - r - m.H());
    if (!Defined(h) && Defined(t) && Defined(b)) h = std::max(0.0f, cbH - t - b - m.V());
    if (!Defined(w) || !Defined(h)) {
        const Vec2 size =
            Compute(c, cbW, cbH, w, Defined(w) ? MeasureMode::Exactly : MeasureMode::Undefined, h,
                    Defined(h) ? MeasureMode::Exactly : MeasureMode::Undefined, false, stats);
        w = size.x;
        h = size.y;
    }
    // Without insets on an axis the child sits where it would as the container's only flex item:
    // in the content box, by justify-content along the main axis and align-self across it.
    const bool row = IsRow(ps.flexDirection);
    const Edges pb = PaddingBorder(ps, cbW);
    const float contentW = e.rect.width - pb.H(), contentH = e.rect.height - pb.V();
    auto staticPos = [&](bool horizontal) {
        const bool mainAxis = horizontal == row;
        const float space = horizontal ? contentW : contentH;
        const float size = (horizontal ? w + m.H() : h + m.V());
        float off = 0;
        bool fromEnd = false;
        if (mainAxis) {
            switch (ps.justifyContent) {
                case Justify::FlexEnd:
                    off = space - size;
                    break;
                case Justify::Center:
                case Justify::SpaceAround:
                case Justify::SpaceEvenly:
                    off = (space - size) / 2;
                    break;
                default:
                    break;
            }
            fromEnd = IsReverse(ps.flexDirection);
        } else {
            const Align a = cs.alignSelf == Align::Auto ? ps.alignItems : cs.alignSelf;
            off = AlignOffset(a, space, size);
            fromEnd = ps.flexWrap == Wrap::WrapReverse;
        }
        if (fromEnd) off = space - size - off;
        return (horizontal ? pb.l + m.l : pb.t + m.t) + off;
    };
    float x, y;
    if (Defined(l))
        x = ps.borderLeftWidth + l + m.l;
    else if (Defined(r))
        x = e.rect.width - ps.borderRightWidth - r - m.r - w;
    else
        x = staticPos(true);
    if (Defined(t))
        y = ps.borderTopWidth + t + m.t;
    else if (Defined(b))
        y = e.rect.height - ps.borderBottomWidth - b - m.b - h;
    else
        y = staticPos(false);
    c.rect.x = x;
    c.rect.y = y;
    Compute(c, cbW, cbH, w, MeasureMode::Exactly, h, MeasureMode::Exactly, true, stats);
}

float FlexLayout::MinContentWidth(LayoutNode& e, float ownerW) {
    const Edges pb = PaddingBorderOf(e, ownerW);
    float content = 0;
    if (Measured(e)) {
        content = e.element->MinContentWidth();
    } else {
        const bool across = IsRow(e.box.direction) && e.box.wrap == Wrap::NoWrap;
        const float own = SizeOf(e, kWidth, ownerW);
        const float inner = Defined(own) ? std::max(0.0f, own - pb.H()) : kNaN;
        for (LayoutNode* child = e.firstChild; child; child = child->next) {
            LayoutNode& c = *child;
            if (!InFlow(c)) continue;
            const float cw = SizeOf(c, kWidth, inner);
            float contribution =
                Defined(cw) ? std::max(Clamp(cw, SizeOf(c, kMinWidth, inner), SizeOf(c, kMaxWidth, inner)),
                                       PaddingBorderOf(c, inner).H())
                            : MinContentWidth(c, inner);
            contribution += MarginOf(c, inner).H();
            content = across ? content + contribution : std::max(content, contribution);
        }
    }
    return std::max(Clamp(content + pb.H(), SizeOf(e, kMinWidth, ownerW), SizeOf(e, kMaxWidth, ownerW)),
                    pb.H());
}

float FlexLayout::ContentHeight(LayoutNode& e, float ownerW, float ownerH, float width, MeasureMode wm,
                                PanelStats& stats) {
    const Edges pb = PaddingBorderOf(e, ownerW);
    float w = SizeOf(e, kWidth, ownerW);
    if (Defined(w)) {
        wm = MeasureMode::Exactly;
    } else {
        w = width;
        if (!Defined(w)) wm = MeasureMode::Undefined;
    }
    if (Defined(w)) w = Clamp(w, SizeOf(e, kMinWidth, ownerW), SizeOf(e, kMaxWidth, ownerW));
    const float innerW = Defined(w) ? std::max(0.0f, w - pb.H()) : kNaN;
    if (Measured(e)) return e.element->MinContentHeight(innerW) + pb.V();
    if (!Defined(SizeOf(e, kHeight, ownerH)) && !Defined(SizeOf(e, kMaxHeight, ownerH)))
        return Compute(e, ownerW, ownerH, w, wm, kNaN, MeasureMode::Undefined, false, stats).y;
    const Vec2 content = LayoutChildren(e, wm == MeasureMode::Exactly ? innerW : kNaN, kNaN, innerW, wm, kNaN,
                                        MeasureMode::Undefined, false, stats, 0, 0, false);
    return content.y + pb.V();
}

}  // namespace Kit::UI
