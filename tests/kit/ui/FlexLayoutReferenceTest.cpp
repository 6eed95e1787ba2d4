// The flex layout against a plain reference kept here: the same rules written the direct way (no
// measurement cache, no kept lengths, no skipped subtrees, every box laid out afresh), run on
// random trees. Any change to the fast layout that moves one rectangle by one bit fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/core/Random.h"
#include "kit/ui/FlexLayout.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// ---- the reference layout ------------------------------------------------------------------

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// NaN means "not set" throughout the reference. Comparisons with NaN are false, so code that
// branches on a size has to ask here first.
bool Defined(float v) { return !std::isnan(v); }

// Four resolved side lengths in pixels, used for margins and for padding plus border. The brace
// initialisers below rely on the order left, top, right, bottom.
struct Edges {
    float l = 0, t = 0, r = 0, b = 0;
    float H() const { return l + r; }
    float V() const { return t + b; }
};

// For margins and padding, where something unset takes no room: auto, none and a percentage of an
// unknown length become 0. Five percent of 200 gives 10.
float Res(const Length& len, float ref) {
    if (len.unit == LengthUnit::Px) return len.value;
    if (len.unit == LengthUnit::Percent) return Defined(ref) ? ref * len.value / 100.0f : 0.0f;
    return 0.0f;
}
// For sizes and limits, where unset must stay apart from 0: auto, none and a percentage of an
// unknown length become NaN, and the caller falls back to measuring or skips the limit.
float Size(const Length& len, float ref) {
    if (len.unit == LengthUnit::Px) return len.value;
    if (len.unit == LengthUnit::Percent && Defined(ref)) return ref * len.value / 100.0f;
    return kNaN;
}
// Percentages refer to the width on the vertical sides as well. An auto margin counts as 0 here;
// Children hands it free space later through separate flags.
Edges Margin(const ComputedStyle& s, float refW) {
    return {Res(s.marginLeft, refW), Res(s.marginTop, refW), Res(s.marginRight, refW),
            Res(s.marginBottom, refW)};
}
// As with margins, percentages on top and bottom refer to the width. Borders are already plain
// numbers.
Edges PaddingBorder(const ComputedStyle& s, float refW) {
    return {Res(s.paddingLeft, refW) + s.borderLeftWidth, Res(s.paddingTop, refW) + s.borderTopWidth,
            Res(s.paddingRight, refW) + s.borderRightWidth, Res(s.paddingBottom, refW) + s.borderBottomWidth};
}
// The minimum is applied last and so beats a smaller maximum: 100 with minimum 80 and maximum 60
// becomes 60, then 80. Unset limits are skipped, and an unset value comes back unset.
float Clamp(float v, float mn, float mx) {
    if (Defined(mx) && v > mx) v = mx;
    if (Defined(mn) && v < mn) v = mn;
    return v;
}
bool IsRow(FlexDirection d) { return d == FlexDirection::Row || d == FlexDirection::RowReverse; }
bool IsReverse(FlexDirection d) {
    return d == FlexDirection::RowReverse || d == FlexDirection::ColumnReverse;
}
// Boxes that are hidden or absolutely placed take no part in lines, sums or content size.
bool InFlow(const Element& c) {
    return c.ResolvedTarget().display != Display::None && c.ResolvedTarget().position != Position::Absolute;
}
// Picks the physical side where an axis begins. Passing row and the direction's reverse flag gives
// the main axis; passing !row and the wrap-reverse flag gives the cross axis.
float StartOf(const Edges& e, bool row, bool rev) { return row ? (rev ? e.r : e.l) : (rev ? e.b : e.t); }
float EndOf(const Edges& e, bool row, bool rev) { return row ? (rev ? e.l : e.r) : (rev ? e.t : e.b); }
// Returns the unresolved margin, so that auto can still be recognised; once resolved it would look
// like 0.
const Length& StartOf(const ComputedStyle& s, bool row, bool rev) {
    return row ? (rev ? s.marginRight : s.marginLeft) : (rev ? s.marginBottom : s.marginTop);
}
const Length& EndOf(const ComputedStyle& s, bool row, bool rev) {
    return row ? (rev ? s.marginLeft : s.marginRight) : (rev ? s.marginTop : s.marginBottom);
}
// With 100 of space and a size of 40, the end gives 60 and the centre 30; other alignments give 0.
// An oversized item gets a negative offset and sticks out at the start.
float AlignOffset(Align a, float space, float size) {
    return a == Align::FlexEnd ? space - size : a == Align::Center ? (space - size) / 2 : 0;
}
const Length& MainSize(const ComputedStyle& s, bool row) { return row ? s.width : s.height; }
const Length& CrossSize(const ComputedStyle& s, bool row) { return row ? s.height : s.width; }

// Compute sizes one box, Children sizes and places the items inside it, and the two call each
// other down the tree. With perform false they only measure and write no rectangle; with perform
// true the results go into rects. Nothing is remembered between measurements, so the same subtree
// may be measured many times.
class Reference {
public:
    // Positions are relative to the parent's outer corner. A descendant of a hidden box gets no
    // entry, which the comparison relies on.
    std::unordered_map<const Element*, RectF> rects;

    // The root is forced to the given size at position 0, 0. The map is not emptied here, so each
    // comparison uses a new Reference.
    void Run(Element& root, float w, float h) {
        rects[&root] = {0, 0, 0, 0};
        Compute(root, w, h, w, MeasureMode::Exactly, h, MeasureMode::Exactly, true);
    }

private:
    // Working values of one in-flow child, expressed along the main and cross axes. base is the
    // size before flexing, hyp is base within its limits, main and cross are the results. minBox
    // is padding plus border along the main axis. minPending marks an automatic minimum that has
    // not been measured yet, and frozen an item the flex loop may no longer resize.
    struct Item {
        Element* e;
        Edges margin;
        float marginMain, marginCross, base, hyp, main, cross, minMain, maxMain, minCross, maxCross;
        float grow, shrink, minBox, measureCross;
        MeasureMode measureCrossMode;
        bool frozen, crossAuto, minPending, aMS, aME, aCS, aCE;
        Align align;
        bool CrossAuto() const { return aCS || aCE; }
    };
    // A half-open range of indices into items, with the line's extent and position on the cross
    // axis.
    struct Line {
        size_t begin, end;
        float crossSize = 0, crossPos = 0;
    };

    // Creates a zero rectangle on first use. References into an unordered_map survive later
    // insertions, so a caller may hold one while other boxes are added.
    RectF& R(const Element& e) { return rects[&e]; }

    // Returns the outer size, padding and border included. ownerW and ownerH are what percentages
    // refer to, while availW and availH with their modes say how much room there is. An unknown
    // side is found by measuring the content.
    Vec2 Compute(Element& e, float ownerW, float ownerH, float availW, MeasureMode wm, float availH,
                 MeasureMode hm, bool perform) {
        const ComputedStyle& s = e.ResolvedTarget();
        const Edges pb = PaddingBorder(s, ownerW);
        const float minW = Size(s.minWidth, ownerW), maxW = Size(s.maxWidth, ownerW);
        const float minH = Size(s.minHeight, ownerH), maxH = Size(s.maxHeight, ownerH);
        // A size imposed by the parent beats the box's own width or height, which is how flexed
        // and stretched results are forced on a child.
        float width = wm == MeasureMode::Exactly ? availW : Size(s.width, ownerW);
        float height = hm == MeasureMode::Exactly ? availH : Size(s.height, ownerH);
        // Padding and border are a floor even below the maximum: with a maximum of 10 and 24 of
        // padding and border, the box is 24 wide.
        if (Defined(width)) width = std::max(Clamp(width, minW, maxW), pb.H());
        if (Defined(height)) height = std::max(Clamp(height, minH, maxH), pb.V());
        if (!(Defined(width) && Defined(height))) {
            const float innerW = Defined(width) ? width - pb.H() : kNaN;
            const float innerH = Defined(height) ? height - pb.V() : kNaN;
            float offerW = innerW, offerH = innerH;
            MeasureMode offerWm = Defined(innerW) ? MeasureMode::Exactly : MeasureMode::Undefined;
            MeasureMode offerHm = Defined(innerH) ? MeasureMode::Exactly : MeasureMode::Undefined;
            // The box's own limits cut the offer before padding and border come off. With 200
            // available, a maximum of 150 and 20 of padding and border, the content is offered
            // 130.
            if (!Defined(innerW) && wm == MeasureMode::AtMost && Defined(availW)) {
                offerW = std::max(0.0f, Clamp(availW, minW, maxW) - pb.H());
                offerWm = MeasureMode::AtMost;
            } else if (!Defined(innerW) && Defined(maxW)) {
                // Without a usable limit from the caller, a maximum width still bounds the
                // content, so text wraps there. A maximum height makes no such offer; it is
                // applied after measuring.
                offerW = std::max(0.0f, maxW - pb.H());
                offerWm = MeasureMode::AtMost;
            }
            if (!Defined(innerH) && hm == MeasureMode::AtMost && Defined(availH)) {
                offerH = std::max(0.0f, Clamp(availH, minH, maxH) - pb.V());
                offerHm = MeasureMode::AtMost;
            }
            // Stays zero for a box with neither content nor children, whose size then comes from
            // padding, border and limits.
            Vec2 content{0, 0};
            if (e.HasMeasure())
                content = e.Measure(offerW, offerWm, offerH, offerHm);
            else if (!e.HierarchyChildren().empty())
                content = Children(e, innerW, innerH, offerW, offerWm, offerH, offerHm, false, pb.l, pb.t);
            if (!Defined(width)) {
                width = std::max(Clamp(content.x + pb.H(), minW, maxW), pb.H());
                // Measured content wider than the offer is cut back to it, but with visible
                // overflow not below its smallest content width. With 100 available, a width of
                // 180 and a floor of 120, the result is 120.
                if (wm == MeasureMode::AtMost && Defined(availW) && width > availW && e.HasMeasure()) {
                    const float floor = s.overflow == Overflow::Visible ? e.MinContentWidth() + pb.H() : 0.0f;
                    width = std::max({availW, pb.H(), std::min(width, floor)});
                }
            }
            if (!Defined(height)) height = std::max(Clamp(content.y + pb.V(), minH, maxH), pb.V());
        }
        // Children are laid out again now that both sides are known, because percentages and
        // stretching may come out differently than while measuring. The size is stored first,
        // since Absolute reads it from the map during that call.
        if (perform) {
            R(e).width = width;
            R(e).height = height;
            if (!e.HierarchyChildren().empty())
                Children(e, width - pb.H(), height - pb.V(), width - pb.H(), MeasureMode::Exactly,
                         height - pb.V(), MeasureMode::Exactly, true, pb.l, pb.t);
        }
        return {width, height};
    }

    // The narrowest width that still holds the content, used as the automatic minimum of row
    // items. Children of 40 and 60 need 100 side by side in a row that does not wrap, but 60 when
    // they wrap or stack.
    float MinContentWidth(Element& e, float ownerW) {
        const ComputedStyle& s = e.ResolvedTarget();
        const Edges pb = PaddingBorder(s, ownerW);
        float content = 0;
        if (e.HasMeasure()) {
            content = e.MinContentWidth();
        } else {
            const bool across = IsRow(s.flexDirection) && s.flexWrap == Wrap::NoWrap;
            const float own = Size(s.width, ownerW);
            // Children's percentages have a base only if this box sets its own width; otherwise
            // they count as unset.
            const float inner = Defined(own) ? std::max(0.0f, own - pb.H()) : kNaN;
            for (const auto& cp : e.HierarchyChildren()) {
                if (!InFlow(*cp)) continue;
                const ComputedStyle& cs = cp->ResolvedTarget();
                const float cw = Size(cs.width, inner);
                // A child with a width of its own counts with that width inside its limits, and
                // its content is not looked at.
                float c = Defined(cw)
                              ? std::max(Clamp(cw, Size(cs.minWidth, inner), Size(cs.maxWidth, inner)),
                                         PaddingBorder(cs, inner).H())
                              : MinContentWidth(*cp, inner);
                c += Margin(cs, inner).H();
                content = across ? content + c : std::max(content, c);
            }
        }
        // The box's own limits apply to the sum, and padding and border are again the floor.
        return std::max(Clamp(content + pb.H(), Size(s.minWidth, ownerW), Size(s.maxWidth, ownerW)), pb.H());
    }

    // The counterpart of MinContentWidth for columns. It takes a width because the height of the
    // content depends on where it wraps.
    float ContentHeight(Element& e, float ownerW, float ownerH, float width, MeasureMode wm) {
        const ComputedStyle& s = e.ResolvedTarget();
        const Edges pb = PaddingBorder(s, ownerW);
        float w = Size(s.width, ownerW);
        // A width set on the box itself replaces the offered one and is then exact.
        if (Defined(w)) {
            wm = MeasureMode::Exactly;
        } else {
            w = width;
            if (!Defined(w)) wm = MeasureMode::Undefined;
        }
        if (Defined(w)) w = Clamp(w, Size(s.minWidth, ownerW), Size(s.maxWidth, ownerW));
        const float innerW = Defined(w) ? std::max(0.0f, w - pb.H()) : kNaN;
        if (e.HasMeasure()) return e.MinContentHeight(innerW) + pb.V();
        // With no height or maximum height to cut the result, the usual measurement already gives
        // the content height. Otherwise the children are measured directly with an open height, so
        // that neither of the two hides how tall the content really is.
        if (!Defined(Size(s.height, ownerH)) && !Defined(Size(s.maxHeight, ownerH)))
            return Compute(e, ownerW, ownerH, w, wm, kNaN, MeasureMode::Undefined, false).y;
        const Vec2 content = Children(e, wm == MeasureMode::Exactly ? innerW : kNaN, kNaN, innerW, wm, kNaN,
                                      MeasureMode::Undefined, false, 0, 0);
        return content.y + pb.V();
    }

    // Places one absolute child after the parent's own size is stored. Its offsets and percentages
    // refer to the parent's box inside the borders but including the padding.
    void Absolute(Element& e, Element& c) {
        const ComputedStyle& ps = e.ResolvedTarget();
        const ComputedStyle& cs = c.ResolvedTarget();
        const RectF& box = R(e);
        const float cbW = box.width - ps.borderLeftWidth - ps.borderRightWidth;
        const float cbH = box.height - ps.borderTopWidth - ps.borderBottomWidth;
        const Edges m = Margin(cs, cbW);
        const float l = Size(cs.left, cbW), r = Size(cs.right, cbW);
        const float t = Size(cs.top, cbH), b = Size(cs.bottom, cbH);
        float w = Size(cs.width, cbW), h = Size(cs.height, cbH);
        // Two opposite offsets fix an unset size: 200 of space with left 10, right 20 and no
        // margins gives 170. Offsets that overlap give 0, not a negative size.
        if (!Defined(w) && Defined(l) && Defined(r)) w = std::max(0.0f, cbW - l - r - m.H());
        if (!Defined(h) && Defined(t) && Defined(b)) h = std::max(0.0f, cbH - t - b - m.V());
        // Only the unknown side is measured; a known one is passed as exact so that the content
        // wraps to it.
        if (!Defined(w) || !Defined(h)) {
            const Vec2 size =
                Compute(c, cbW, cbH, w, Defined(w) ? MeasureMode::Exactly : MeasureMode::Undefined, h,
                        Defined(h) ? MeasureMode::Exactly : MeasureMode::Undefined, false);
            w = size.x;
            h = size.y;
        }
        const bool row = IsRow(ps.flexDirection);
        const Edges pb = PaddingBorder(ps, cbW);
        const float contentW = box.width - pb.H(), contentH = box.height - pb.V();
        // Position on an axis where neither offset is set: the child is aligned in the content box
        // as though it were the only item there.
        auto staticPos = [&](bool horizontal) {
            const bool mainAxis = horizontal == row;
            const float space = horizontal ? contentW : contentH;
            const float size = horizontal ? w + m.H() : h + m.V();
            float off = 0;
            bool fromEnd;
            if (mainAxis) {
                if (ps.justifyContent == Justify::FlexEnd) off = space - size;
                // With a single item, space around and space evenly amount to centring. Space
                // between leaves it at the start, so it is not listed.
                if (ps.justifyContent == Justify::Center || ps.justifyContent == Justify::SpaceAround ||
                    ps.justifyContent == Justify::SpaceEvenly)
                    off = (space - size) / 2;
                fromEnd = IsReverse(ps.flexDirection);
            } else {
                off = AlignOffset(cs.alignSelf == Align::Auto ? ps.alignItems : cs.alignSelf, space, size);
                fromEnd = ps.flexWrap == Wrap::WrapReverse;
            }
            // A reversed axis mirrors the result: with 100 of space, size 30 and offset 0, the
            // child lands at 70.
            if (fromEnd) off = space - size - off;
            return (horizontal ? pb.l + m.l : pb.t + m.t) + off;
        };
        // Left beats right when both are set. An offset from the right edge needs the child's
        // width, so the size has to be settled before this point.
        const float x = Defined(l)   ? ps.borderLeftWidth + l + m.l
                        : Defined(r) ? box.width - ps.borderRightWidth - r - m.r - w
                                     : staticPos(true);
        const float y = Defined(t)   ? ps.borderTopWidth + t + m.t
                        : Defined(b) ? box.height - ps.borderBottomWidth - b - m.b - h
                                     : staticPos(false);
        R(c).x = x;
        R(c).y = y;
        Compute(c, cbW, cbH, w, MeasureMode::Exactly, h, MeasureMode::Exactly, true);
    }

    // Runs the flex steps in order: collect items, break lines, flex main sizes, find cross sizes,
    // then place. innerW and innerH are NaN when the container's size is still unknown, and the
    // avail values may then bound it. Returns the content size; with perform false it stops before
    // placing anything.
    Vec2 Children(Element& e, float innerW, float innerH, float availInnerW, MeasureMode wm,
                  float availInnerH, MeasureMode hm, bool perform, float padLeft, float padTop) {
        const ComputedStyle& s = e.ResolvedTarget();
        const bool row = IsRow(s.flexDirection);
        const float mainInner = row ? innerW : innerH, crossInner = row ? innerH : innerW;
        const float mainAvail = row ? availInnerW : availInnerH, crossAvail = row ? availInnerH : availInnerW;
        const MeasureMode mainMode = row ? wm : hm, crossMode = row ? hm : wm;
        const bool wrap = s.flexWrap != Wrap::NoWrap, reverse = IsReverse(s.flexDirection);
        const bool wrapReverse = s.flexWrap == Wrap::WrapReverse;

        // The automatic minimum is the content size, but no more than the item's own size or
        // maximum: content of 80 in an item 50 wide gives 50. Clearing minPending first means an
        // item is measured for this at most once per call.
        auto resolveAutoMin = [&](Item& it) {
            it.minPending = false;
            float content = row ? MinContentWidth(*it.e, innerW)
                                : ContentHeight(*it.e, innerW, innerH, it.measureCross, it.measureCrossMode);
            const float own = Size(MainSize(it.e->ResolvedTarget(), row), mainInner);
            if (Defined(own)) content = std::min(content, own);
            if (Defined(it.maxMain)) content = std::min(content, it.maxMain);
            it.minMain = content;
        };

        std::vector<Item> items;
        for (const auto& cp : e.HierarchyChildren()) {
            Element& c = *cp;
            const ComputedStyle& cs = c.ResolvedTarget();
            if (!InFlow(c)) {
                // A hidden child is given an empty rectangle, while its descendants are not
                // visited. Absolute children are skipped here and placed at the very end.
                if (perform && cs.display == Display::None) R(c) = {0, 0, 0, 0};
                continue;
            }
            Item it{};
            it.e = &c;
            it.margin = Margin(cs, innerW);
            it.marginMain = row ? it.margin.H() : it.margin.V();
            it.marginCross = row ? it.margin.V() : it.margin.H();
            it.minMain = Size(row ? cs.minWidth : cs.minHeight, mainInner);
            it.maxMain = Size(row ? cs.maxWidth : cs.maxHeight, mainInner);
            it.minCross = Size(row ? cs.minHeight : cs.minWidth, crossInner);
            it.maxCross = Size(row ? cs.maxHeight : cs.maxWidth, crossInner);
            it.grow = cs.flexGrow;
            it.shrink = cs.flexShrink;
            it.align = cs.alignSelf == Align::Auto ? s.alignItems : cs.alignSelf;
            // A percentage of an unknown cross size is treated like auto.
            it.crossAuto = !Defined(Size(CrossSize(cs, row), crossInner));
            it.aMS = StartOf(cs, row, reverse).IsAuto();
            it.aME = EndOf(cs, row, reverse).IsAuto();
            // The auto flags come from the unresolved margins. On the cross axis wrap-reverse, not
            // the flex direction, swaps start and end.
            it.aCS = StartOf(cs, !row, wrapReverse).IsAuto();
            it.aCE = EndOf(cs, !row, wrapReverse).IsAuto();
            it.measureCross = kNaN;
            it.measureCrossMode = MeasureMode::Undefined;
            const float crossSpace = Defined(crossInner) ? crossInner : crossAvail;
            const MeasureMode crossSpaceMode = Defined(crossInner) ? MeasureMode::Exactly : crossMode;
            if (Defined(crossSpace) && crossSpaceMode != MeasureMode::Undefined) {
                // An item that will be stretched is measured at its final cross size, so its main
                // size already fits it. This needs a known cross size, a single line and no auto
                // margin across; other items get the space as an upper limit.
                const bool stretch = it.align == Align::Stretch && it.crossAuto && !it.CrossAuto() &&
                                     crossSpaceMode == MeasureMode::Exactly && !wrap;
                it.measureCross = std::max(0.0f, crossSpace - it.marginCross);
                it.measureCrossMode = stretch ? MeasureMode::Exactly : MeasureMode::AtMost;
            }
            float base = kNaN;
            if (cs.flexBasis.IsDefinite()) base = Size(cs.flexBasis, mainInner);
            const float own = Size(MainSize(cs, row), mainInner);
            // True when the flex basis may lie below the automatic minimum, as with basis 0 and
            // auto width. If the basis is at least the item's own size this cannot happen, because
            // the minimum is capped by that size.
            const bool belowContent = Defined(base) && !(Defined(own) && base >= own);
            if (!Defined(base)) base = own;
            if (!Defined(base)) {
                float cw = row ? kNaN : it.measureCross, ch = row ? it.measureCross : kNaN;
                MeasureMode cwm = row ? MeasureMode::Undefined : it.measureCrossMode;
                MeasureMode chm = row ? it.measureCrossMode : MeasureMode::Undefined;
                // A measured leaf in a row is offered the container's width less its margins, so
                // long text can wrap before its base is taken.
                if (row && Defined(mainAvail) && mainMode != MeasureMode::Undefined && c.HasMeasure()) {
                    cw = std::max(0.0f, mainAvail - it.marginMain);
                    cwm = MeasureMode::AtMost;
                }
                const Vec2 m = Compute(c, innerW, innerH, cw, cwm, ch, chm, false);
                base = row ? m.x : m.y;
            }
            const Edges cpb = PaddingBorder(cs, innerW);
            it.minBox = row ? cpb.H() : cpb.V();
            it.base = base;
            // An item that hides its overflow has no automatic minimum and may shrink below its
            // content.
            it.minPending = (row ? cs.minWidth : cs.minHeight).IsAuto() && cs.overflow == Overflow::Visible;
            // Line breaking uses hyp, so a minimum that can raise it has to be known here. The
            // others wait until their line turns out to be full.
            if (it.minPending && belowContent) resolveAutoMin(it);
            it.hyp = std::max(Clamp(base, it.minMain, it.maxMain), it.minBox);
            it.main = it.hyp;
            items.push_back(it);
        }

        std::vector<Line> lines;
        // With no limit at all the line is endless, and even a wrapping container keeps its items
        // on one line.
        const float lineLimit = Defined(mainInner) ? mainInner
                                : (mainMode == MeasureMode::AtMost && Defined(mainAvail))
                                    ? mainAvail
                                    : std::numeric_limits<float>::infinity();
        {
            size_t start = 0;
            float used = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const float outer = items[i].hyp + items[i].marginMain;
                // The index test lets an oversized item have a line to itself without leaving an
                // empty line before it. The tolerance absorbs rounding: with a limit of 100, items
                // of 60 and 40 share a line and a following 30 starts the next.
                if (wrap && i > start && used + outer > lineLimit + 0.001f) {
                    lines.push_back({start, i});
                    start = i;
                    used = 0;
                }
                used += outer;
            }
            // Added even when there are no items, so lines has at least one entry and can be
            // divided by later.
            lines.push_back({start, items.size()});
        }

        float contentMain = 0;
        for (Line& line : lines) {
            float sumOuter = 0;
            for (size_t i = line.begin; i < line.end; ++i) sumOuter += items[i].hyp + items[i].marginMain;
            float target = mainInner;
            // A container of unknown size flexes its items only if they exceed the room it was
            // offered. Otherwise target stays NaN and they keep hyp.
            if (!Defined(target) && mainMode == MeasureMode::AtMost && Defined(mainAvail) &&
                sumOuter > mainAvail)
                target = mainAvail;
            // An automatic minimum matters when items may have to shrink, so it is measured for
            // full or nearly full lines only. The sum is taken again because a minimum can raise
            // an item.
            if (Defined(target) && sumOuter >= target - 0.01f) {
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
                // Decided once per line from the limited sizes; the passes below do not switch
                // between growing and shrinking.
                const bool growing = sumOuter < target;
                for (size_t i = line.begin; i < line.end; ++i) {
                    // Items without a share in this direction keep hyp from the start.
                    items[i].frozen = growing ? items[i].grow <= 0 : items[i].shrink <= 0;
                    items[i].main = items[i].hyp;
                }
                for (int pass = 0; pass < 8; ++pass) {
                    // Free space is counted afresh in each pass: frozen items take their final
                    // size, the others their base.
                    float free = target, weights = 0;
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
                        // Grow factors that sum to less than 1 leave space unused: a lone factor
                        // of 0.5 takes 50 of 100. Shrinking is weighted by base size, so with
                        // bases of 100 and 200, equal factors and 60 too much, the items lose 20
                        // and 40.
                        const float size = growing ? it.base + free * it.grow / std::max(weights, 1.0f)
                                                   : it.base + free * it.shrink * it.base / weights;
                        const float clamped = std::max(Clamp(size, it.minMain, it.maxMain), 0.0f);
                        // The net effect of the limits: above zero when minimums added more than
                        // maximums cut away, below zero in the opposite case.
                        violation += clamped - size;
                        it.main = clamped;
                    }
                    // When the limits changed nothing on balance, the sizes already fill the
                    // target.
                    if (std::fabs(violation) < 0.001f) break;
                    for (size_t i = line.begin; i < line.end; ++i) {
                        Item& it = items[i];
                        if (it.frozen) continue;
                        // Freezes the items held by the limit that dominated, then shares again.
                        // Two items with base 100 and grow 1 in 300 both want 150; a maximum of
                        // 120 on the first gives a violation of -30 and freezes it, and the second
                        // then gets 180.
                        const bool atMin = Defined(it.minMain) && it.main <= it.minMain + 0.0001f;
                        const bool atMax = Defined(it.maxMain) && it.main >= it.maxMain - 0.0001f;
                        if ((violation > 0 && (atMin || it.main <= 0)) || (violation < 0 && atMax))
                            it.frozen = true;
                    }
                }
            }
            float used = 0;
            for (size_t i = line.begin; i < line.end; ++i) used += items[i].main + items[i].marginMain;
            // The container is as long as its longest line.
            contentMain = std::max(contentMain, used);
        }
        // A row that wrapped inside an offered width reports that whole width: lines of 150 and
        // 120 in an offer of 200 give 200.
        if (row && wrap && lines.size() > 1 && !Defined(mainInner) && std::isfinite(lineLimit))
            contentMain = std::max(contentMain, lineLimit);

        const bool singleLine = !wrap;
        float contentCross = 0;
        for (Line& line : lines) {
            float lineCross = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& it = items[i];
                float cross = Size(CrossSize(it.e->ResolvedTarget(), row), crossInner);
                if (!Defined(cross)) {
                    // On a single line with a known cross size, stretching needs no measurement.
                    if (it.align == Align::Stretch && !it.CrossAuto() && singleLine && Defined(crossInner)) {
                        cross = crossInner - it.marginCross;
                    } else {
                        // Measured with the settled main size as exact, since text in a row gets
                        // its height from its final width.
                        float cw = row ? it.main : kNaN, ch = row ? kNaN : it.main;
                        MeasureMode cwm = row ? MeasureMode::Exactly : MeasureMode::Undefined;
                        MeasureMode chm = row ? MeasureMode::Undefined : MeasureMode::Exactly;
                        const float space = Defined(crossInner) ? crossInner : crossAvail;
                        const MeasureMode spaceMode = Defined(crossInner) ? MeasureMode::AtMost : crossMode;
                        // The references pick the cross side of the pair, so one branch serves
                        // rows and columns.
                        if (Defined(space) && spaceMode != MeasureMode::Undefined) {
                            (row ? ch : cw) = std::max(0.0f, space - it.marginCross);
                            (row ? chm : cwm) = MeasureMode::AtMost;
                        }
                        const Vec2 m = Compute(*it.e, innerW, innerH, cw, cwm, ch, chm, false);
                        cross = row ? m.y : m.x;
                    }
                }
                const Edges cpb = PaddingBorder(it.e->ResolvedTarget(), innerW);
                it.cross = std::max(Clamp(cross, it.minCross, it.maxCross), row ? cpb.V() : cpb.H());
                lineCross = std::max(lineCross, it.cross + it.marginCross);
            }
            // A single line spans the container's whole cross size, even if its items need less or
            // more.
            if (singleLine && Defined(crossInner)) lineCross = crossInner;
            line.crossSize = lineCross;
            contentCross += lineCross;
        }
        // Stretches items to the cross size of their own line. It starts from the line each time,
        // so it can run again after the lines have grown.
        auto stretchInLines = [&] {
            for (Line& line : lines)
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    if (it.align == Align::Stretch && it.crossAuto && !it.CrossAuto())
                        it.cross =
                            std::max(Clamp(line.crossSize - it.marginCross, it.minCross, it.maxCross), 0.0f);
                }
        };
        if (!singleLine) stretchInLines();

        if (perform) {
            const float usedMain = Defined(mainInner) ? mainInner : contentMain;
            const float usedCross = Defined(crossInner) ? crossInner : contentCross;
            float crossStart = 0;
            if (!singleLine) {
                // Negative when the lines do not fit. End and centre then start before the edge,
                // while stretch leaves the lines as they are.
                const float free = usedCross - contentCross;
                if (s.alignContent == Align::FlexEnd) crossStart = free;
                if (s.alignContent == Align::Center) crossStart = free / 2;
                if (s.alignContent == Align::Stretch) {
                    // Spare room is split evenly: two lines with 40 to spare grow by 20 each, and
                    // their items have to be stretched anew.
                    if (free > 0)
                        for (Line& l : lines) l.crossSize += free / static_cast<float>(lines.size());
                    stretchInLines();
                }
            }
            float cursor = crossStart;
            for (Line& line : lines) {
                // Wrap-reverse stacks the lines from the far edge by mirroring each position; the
                // cursor itself still runs forward.
                line.crossPos = wrapReverse ? usedCross - cursor - line.crossSize : cursor;
                cursor += line.crossSize;
            }
            for (Line& line : lines) {
                float used = 0;
                int autoMargins = 0;
                for (size_t i = line.begin; i < line.end; ++i) {
                    used += items[i].main + items[i].marginMain;
                    autoMargins += items[i].aMS + items[i].aME;
                }
                const float free = usedMain - used;
                const size_t n = line.end - line.begin;
                float pos = 0, gap = 0, autoShare = 0;
                // Auto margins come before justifyContent: with at least one on the line they
                // share the free space and the other branches are skipped. On an overfull line
                // they stay 0.
                if (autoMargins > 0) {
                    if (free > 0) autoShare = free / static_cast<float>(autoMargins);
                } else if (s.justifyContent == Justify::FlexEnd) {
                    pos = free;
                } else if (s.justifyContent == Justify::Center) {
                    pos = free / 2;
                } else if (s.justifyContent == Justify::SpaceBetween) {
                    // With 60 free and three items, space between puts 30 in each gap. Space
                    // around gives gaps of 20 and 10 at the ends, space evenly gives 15
                    // everywhere. None of them spreads negative space, unlike end and centre
                    // above.
                    if (n > 1 && free > 0) gap = free / static_cast<float>(n - 1);
                } else if (s.justifyContent == Justify::SpaceAround) {
                    if (free > 0) gap = free / static_cast<float>(n), pos = gap / 2;
                } else if (s.justifyContent == Justify::SpaceEvenly) {
                    if (free > 0) gap = free / static_cast<float>(n + 1), pos = gap;
                }
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& it = items[i];
                    // The resolved margin of an auto side is 0, so adding the share is enough.
                    const float mStart = StartOf(it.margin, row, reverse) + (it.aMS ? autoShare : 0);
                    const float mEnd = EndOf(it.margin, row, reverse) + (it.aME ? autoShare : 0);
                    float mainPos = pos + mStart;
                    // Reverse directions are laid out forward and mirrored here: an item of 30 at
                    // 0 in a container of 100 goes to 70. The running position must not be
                    // mirrored, or the following items would shift.
                    if (reverse) mainPos = usedMain - mainPos - it.main;
                    pos += mStart + it.main + mEnd + gap;
                    const float crossFree = line.crossSize - it.cross - it.marginCross;
                    float crossOff = StartOf(it.margin, !row, wrapReverse);
                    if (it.CrossAuto()) {
                        // Auto margins on both sides centre the item, one at the start pushes it
                        // to the end, and one at the end leaves it at the start. An item too large
                        // for its line gets none.
                        if (crossFree > 0)
                            crossOff += it.aCS && it.aCE ? crossFree / 2 : it.aCS ? crossFree : 0;
                    } else {
                        // The item's size is already taken out of crossFree, hence 0 as the size.
                        crossOff += AlignOffset(it.align, crossFree, 0);
                    }
                    const float crossPos = wrapReverse ? line.crossPos + line.crossSize - crossOff - it.cross
                                                       : line.crossPos + crossOff;
                    // A relative box moves by left/top, else right/bottom.
                    const ComputedStyle& cs = it.e->ResolvedTarget();
                    // The shift goes into the stored rectangle only. The running position ignores
                    // it, so the siblings stay where they were.
                    Vec2 shift{0, 0};
                    const float l = Size(cs.left, innerW), r = Size(cs.right, innerW);
                    const float t = Size(cs.top, innerH), b = Size(cs.bottom, innerH);
                    shift.x = Defined(l) ? l : Defined(r) ? -r : 0;
                    shift.y = Defined(t) ? t : Defined(b) ? -b : 0;
                    // Padding plus border moves the item from content coordinates to the parent's
                    // outer corner.
                    R(*it.e).x = padLeft + (row ? mainPos : crossPos) + shift.x;
                    R(*it.e).y = padTop + (row ? crossPos : mainPos) + shift.y;
                    // Both sides are exact, so the child takes the sizes decided above, within its
                    // own limits, and lays out its subtree.
                    Compute(*it.e, innerW, innerH, row ? it.main : it.cross, MeasureMode::Exactly,
                            row ? it.cross : it.main, MeasureMode::Exactly, true);
                }
            }
            // Placed last and in child order. They depend on the parent's size but not on the
            // flowing items, and do not add to the content size.
            for (const auto& cp : e.HierarchyChildren())
                if (cp->ResolvedTarget().display != Display::None &&
                    cp->ResolvedTarget().position == Position::Absolute)
                    Absolute(e, *cp);
        }
        return row ? Vec2{contentMain, contentCross} : Vec2{contentCross, contentMain};
    }
};

// ---- random trees ----------------------------------------------------------------------------

class TreeMaker {
public:
    // The same seed replays the same draws, so a failing seed can be run again alone. Adding or
    // reordering draws changes the trees that follow.
    explicit TreeMaker(uint64_t seed) : rng_(seed) {}

    // Gives 0 to n - 1, so n must be above 0.
    int Pick(int n) { return static_cast<int>(rng_.NextUInt64() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Both ends are included. About three in ten values end in .5, which brings fractions into the
    // sums where a different order of operations could show.
    float Px(int lo, int hi) {
        return static_cast<float>(lo + Pick(hi - lo + 1)) + (Chance(30) ? 0.5f : 0.0f);
    }

    // A size: mostly auto, else pixels or a percentage.
    Length SizeLength(int lo, int hi) {
        const int k = Pick(10);
        if (k < 5) return Length::Auto();
        if (k < 8) return Length::Px(Px(lo, hi));
        return Length::Percent(static_cast<float>(10 + Pick(91)));
    }
    // Limits are rarer than sizes: 70 percent none, 20 percent pixels, 10 percent a percentage.
    Length LimitLength(int lo, int hi) {
        const int k = Pick(10);
        if (k < 7) return Length::None();
        if (k < 9) return Length::Px(Px(lo, hi));
        return Length::Percent(static_cast<float>(10 + Pick(91)));
    }
    // Half the margins are 0. The rest also covers negative, auto and percentage margins, each of
    // which takes its own path in the layout.
    Length MarginLength() {
        const int k = Pick(12);
        if (k < 6) return Length::Px(0);
        if (k < 9) return Length::Px(Px(1, 8));
        if (k < 10) return Length::Px(-Px(1, 5));
        if (k < 11) return Length::Auto();
        return Length::Percent(static_cast<float>(1 + Pick(5)));
    }
    Length PaddingLength() {
        const int k = Pick(10);
        if (k < 5) return Length::Px(0);
        if (k < 9) return Length::Px(Px(1, 6));
        return Length::Percent(static_cast<float>(1 + Pick(4)));
    }

    // Draws a full set of properties, though many are set only by chance. On a box that was styled
    // before, those not drawn keep their earlier value, so restyling adds up over the rounds. With
    // absoluteAllowed false this call neither takes the box out of the flow nor hides it.
    void Styled(StyleDeclarations& s, bool absoluteAllowed) {
        s.flexDirection = static_cast<FlexDirection>(Pick(4));
        // The casts depend on the number and order of the enumerators. A range starting at 1
        // leaves out the first value, and a newly added one is not drawn until the range is
        // widened.
        if (Chance(35)) s.flexWrap = static_cast<Wrap>(1 + Pick(2));
        s.justifyContent = static_cast<Justify>(Pick(6));
        s.alignItems = static_cast<Align>(1 + Pick(4));
        if (Chance(30)) s.alignSelf = static_cast<Align>(Pick(5));
        if (Chance(30)) s.alignContent = static_cast<Align>(1 + Pick(4));
        s.width = SizeLength(10, 220);
        s.height = SizeLength(10, 160);
        // Mostly auto, to exercise the automatic minimum. An explicit 0 switches it off and lets
        // the item shrink below its content.
        s.minWidth = Chance(75) ? Length::Auto() : Chance(50) ? Length::Px(0) : SizeLength(5, 120);
        s.minHeight = Chance(75) ? Length::Auto() : Chance(50) ? Length::Px(0) : SizeLength(5, 90);
        s.maxWidth = LimitLength(40, 300);
        s.maxHeight = LimitLength(30, 200);
        s.marginLeft = MarginLength(), s.marginTop = MarginLength();
        s.marginRight = MarginLength(), s.marginBottom = MarginLength();
        s.paddingLeft = PaddingLength(), s.paddingTop = PaddingLength();
        s.paddingRight = PaddingLength(), s.paddingBottom = PaddingLength();
        if (Chance(25)) s.SetBorderWidth(static_cast<float>(1 + Pick(3)));
        if (Chance(40)) s.flexGrow = static_cast<float>(Pick(4)) * 0.5f;
        if (Chance(30)) s.flexShrink = static_cast<float>(Pick(3));
        if (Chance(35)) {
            const int k = Pick(3);
            s.flexBasis = k == 0   ? Length::Px(0)
                          : k == 1 ? Length::Px(Px(5, 150))
                                   : Length::Percent(20 + Pick(60));
        }
        if (Chance(10)) s.overflow = Overflow::Hidden;
        if (Chance(8)) {
            // Offsets on a box that stays in the flow, to test the relative shift.
            s.top = Chance(50) ? Length::Px(Px(-5, 5)) : Length::Percent(5);
            if (Chance(50)) s.right = Length::Px(Px(0, 6));
        }
        if (absoluteAllowed && Chance(8)) {
            s.position = Position::Absolute;
            const Length none = Length::Auto();
            // Each side is drawn on its own, so both, one or neither of two opposite offsets
            // occur, matching the three ways Absolute finds a position.
            s.SetInset(Chance(50) ? Length::Px(Px(0, 20)) : none, Chance(50) ? Length::Px(Px(0, 20)) : none,
                       Chance(50) ? Length::Percent(10) : none, Chance(30) ? Length::Px(Px(0, 9)) : none);
        }
        if (absoluteAllowed && Chance(4)) s.display = Display::None;
    }

    // Adds up to 6 children to the top box and up to 5 to deeper ones, and stops after four
    // levels. all receives each box before its descendants; the index in a failure message refers
    // to that order.
    void Fill(Element& parent, int depth, std::vector<Element*>& all) {
        const int n = depth >= 4 ? 0 : Pick(depth == 0 ? 7 : 6);
        for (int i = 0; i < n; ++i) {
            Element* e;
            if (Chance(18)) {
                static const char* const kTexts[] = {
                    "Play",   "Card one",      "A line of text that may be cut",
                    "12,345", "今日赛马 开始", "Win big tonight at the table"};
                // Labels are leaves with measured text, which brings wrapping and smallest content
                // width into play. They get no children.
                auto* label = parent.AddNew<Label>(kTexts[Pick(6)]);
                e = label;
                Styled(label->Style(), true);
                label->Style().fontSize = static_cast<float>(10 + Pick(12));
                if (Chance(25)) label->Style().whiteSpace = WhiteSpace::NoWrap;
                all.push_back(e);
                continue;
            }
            e = parent.AddNew<Element>();
            Styled(e->Style(), true);
            all.push_back(e);
            Fill(*e, depth + 1, all);
        }
    }

    // The tree changes shape: a box goes to the front or the back of its parent, moves under
    // another box, goes away, or a new box comes in somewhere. `all` follows (all[0] stays the top).
    void Reshape(std::vector<Element*>& all) {
        // Draws until it meets a box that is not a label. This ends because all[0] is a plain
        // element and is never taken out.
        auto container = [&] {
            for (;;) {
                Element* t = all[static_cast<size_t>(Pick(static_cast<int>(all.size())))];
                if (!dynamic_cast<Label*>(t)) return t;
            }
        };
        // With only the top box left, adding is the one change possible, and e stays null because
        // that branch does not use it.
        const int kind = all.size() < 2 ? 4 : Pick(5);
        Element* e =
            all.size() < 2 ? nullptr : all[1 + static_cast<size_t>(Pick(static_cast<int>(all.size()) - 1))];
        if (kind == 0) {
            e->BringToFront();
        } else if (kind == 1) {
            e->SendToBack();
        } else if (kind == 2) {
            Element* t = container();
            // Moving a box under itself or a descendant would close a loop, so this draw changes
            // nothing.
            if (t == e || e->IsAncestorOf(t)) return;
            e->Reparent(t, Pick(t->ChildCount() + 1));
        } else if (kind == 3) {
            // Collects the whole subtree by walking the list while it grows. The outer loop uses
            // an index because push_back may move the storage.
            std::vector<Element*> gone{e};
            for (size_t i = 0; i < gone.size(); ++i)
                for (const auto& c : gone[i]->HierarchyChildren()) gone.push_back(c.get());
            // The pointers have to leave all before the removal, because the returned owner is
            // dropped at once and the subtree destroyed with it.
            std::erase_if(all,
                          [&](Element* x) { return std::find(gone.begin(), gone.end(), x) != gone.end(); });
            e->RemoveFromHierarchy();
        } else {
            Element* t = container();
            auto box = std::make_unique<Element>();
            Styled(box->Style(), true);
            all.push_back(t->Insert(Pick(t->ChildCount() + 1), std::move(box)));
        }
    }

private:
    Kit::RandomStream rng_;
};

// Expects a panel that has just been updated, and compares the rectangles it stored with those of
// a new Reference run at the same root size.
void ExpectSameAsReference(Panel& panel, const std::vector<Element*>& all, float w, float h,
                           const std::string& what) {
    Reference ref;
    ref.Run(panel.Root(), w, h);
    for (size_t i = 0; i < all.size(); ++i) {
        // Boxes inside a hidden one are not laid out.
        const auto found = ref.rects.find(all[i]);
        if (found == ref.rects.end()) continue;
        const RectF got = all[i]->Layout();
        const RectF want = found->second;
        // Bit for bit: the same arithmetic in the same order.
        const bool same = std::memcmp(&got, &want, sizeof(RectF)) == 0;
        EXPECT_TRUE(same) << what << ", box " << i << ": got (" << got.x << ", " << got.y << ", " << got.width
                          << ", " << got.height << "), want (" << want.x << ", " << want.y << ", "
                          << want.width << ", " << want.height << ")";
        // One wrong box usually shifts many others, so the first difference is enough.
        if (!same) return;
    }
}

TEST(FlexLayoutReferenceTest, RandomTreesMatchThePlainLayoutBitForBit) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        TreeMaker maker(seed);
        Panel panel;
        const float w = maker.Px(200, 900), h = maker.Px(150, 700);
        panel.SetScreenSize(w, h);
        std::vector<Element*> all;
        Element* top = panel.Root().AddNew<Element>();
        maker.Styled(top->Style(), false);
        all.push_back(top);
        maker.Fill(*top, 0, all);
        panel.Update();
        const Vec2 size = panel.Size();
        // The reference uses the size the panel reports after its update, not the requested screen
        // size. The seed in the message identifies the tree.
        ExpectSameAsReference(panel, all, size.x, size.y, "seed " + std::to_string(seed));
    }
}

// A relayout after changes lays out only what they touch; it must come out as a fresh layout would.
TEST(FlexLayoutReferenceTest, RelayoutAfterChangesMatchesAFreshLayout) {
    // One panel lives through four rounds of changes, so lengths or measurements kept too long
    // from an earlier round show up as a difference. The seeds do not overlap with those of the
    // test above.
    for (uint64_t seed = 100; seed < 130; ++seed) {
        TreeMaker maker(seed);
        Panel panel;
        panel.SetScreenSize(maker.Px(300, 800), maker.Px(200, 600));
        std::vector<Element*> all;
        Element* top = panel.Root().AddNew<Element>();
        maker.Styled(top->Style(), false);
        all.push_back(top);
        maker.Fill(*top, 0, all);
        panel.Update();
        for (int round = 0; round < 4; ++round) {
            const std::string what = "seed " + std::to_string(seed) + " round " + std::to_string(round);
            const int kind = maker.Pick(5);
            if (kind == 0) {
                // A few boxes restyled.
                for (int k = 0; k < 3; ++k) {
                    Element* e = all[static_cast<size_t>(maker.Pick(static_cast<int>(all.size())))];
                    // The top box is skipped because this call may hide a box or make it absolute.
                    if (e != top) maker.Styled(e->Style(), true);
                }
            } else if (kind == 1) {
                // Everything marked, nothing changed.
                for (Element* e : all) e->MarkLayoutDirty();
            } else if (kind == 2) {
                // One box's size changes.
                Element* e = all[static_cast<size_t>(maker.Pick(static_cast<int>(all.size())))];
                e->Style().width = Length::Px(maker.Px(10, 200));
                e->Style().height = maker.Chance(50) ? Length::Auto() : Length::Px(maker.Px(10, 120));
            } else if (kind == 3) {
                // The boxes keep their styles; only the room they share and the base of their
                // percentages change.
                panel.SetScreenSize(maker.Px(300, 800), maker.Px(200, 600));
            } else {
                // Three changes of shape are gathered before a single update, so one relayout has
                // to cope with them together.
                for (int k = 0; k < 3; ++k) maker.Reshape(all);
            }
            panel.Update();
            const Vec2 size = panel.Size();
            ExpectSameAsReference(panel, all, size.x, size.y, what);
        }
    }
}

}  // namespace
